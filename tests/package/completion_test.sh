#!/usr/bin/env bash
# The bash completion of vantrel-cli, sourced into a plain bash and, where it is
# installed, into bash-completion, completing words as bash would hand them over
# (COMP_WORDS, COMP_CWORD), in a shell with the options of an interactive one.
#   completion_test.sh COMPLETION_FILE VANTREL_CLI
set -euo pipefail
completion=$1
cli=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

bash -n "$completion"
mkdir -p "$scratch/files/parts"
touch "$scratch/files/part.scb" "$scratch/files/part.nc" "$scratch/files/other.txt"

# A program with an option the real one may not have, to show that the words an
# option takes come from its --help.
cat >"$scratch/fake-cli" <<'FAKE'
#!/bin/sh
cat <<'HELP'
Usage: fake-cli [OPTIONS]

Options:
  -h,--help                   Print this help and exit
  --corners TEXT:{sharp,round}
                              How the tool goes round an outside corner
  --points FILE Excludes: --entry
                              Open this points file as the job
HELP
FAKE
chmod +x "$scratch/fake-cli"

run_cases() {
  cd "$scratch/files"
  local failures=0
  # expect "WANTED REPLIES" WORD...: completes the last word.
  expect() {
    local wanted=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _vantrel_cli
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort | tr '\n' ' ')
    if [[ "$got" != "$wanted" ]]; then
      echo "[$mode] completing \"${COMP_WORDS[*]:1}\": got \"$got\", wanted \"$wanted\""
      failures=$((failures + 1))
    fi
  }
  expect "--units " "$cli" --un
  expect "--pass-depth --plot --plunge-feed --points --printout " "$cli" --p
  expect "in mm " "$cli" --units ""
  expect "mm " "$cli" --units m
  expect "left right " "$cli" --diameter 6 --side ""
  expect "right " "$cli" --side = r
  expect "part.nc part.scb parts " "$cli" --gcode par
  expect "part.nc part.scb parts " "$cli" --units mm --points par
  expect "" "$cli" --diameter ""
  expect "round sharp " "$scratch/fake-cli" --corners ""
  # After a flag or a value, and at an empty word, the options; each once.
  local all
  all=$("$cli" --help | grep -oE '^ +(-h,)?--[a-z0-9-]+' | sed -E 's/^ +(-h,)?//' | LC_ALL=C sort | tr '\n' ' ')
  [[ $all == *--gcode*--points*--units* ]] || { echo "vantrel-cli --help lists no options: $all"; return 1; }
  expect "$all" "$cli" --check ""
  expect "$all" "$cli" --diameter 6 ""
  return $((failures > 0))
}

status=0
(
  set +euo pipefail
  mode="plain bash"
  source "$completion"
  [[ $(complete -p vantrel-cli) == *"-F _vantrel_cli vantrel-cli"* ]] || { echo "vantrel-cli is not registered"; exit 1; }
  run_cases
) || status=1
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
  (
    set +euo pipefail
    mode="bash-completion"
    source /usr/share/bash-completion/bash_completion
    source "$completion"
    run_cases
  ) || status=1
else
  echo "bash-completion is not installed: the completion was tried in a plain bash only"
fi
((status == 0)) && echo "the completion of vantrel-cli completes options, files and words"
exit "$status"
