#!/usr/bin/env bash
# Both programs answer --version and --help without a display: the desktop program
# answers them before it touches the window system.
#   version_test.sh BIN_DIR VERSION
set -euo pipefail
bin=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*"; exit 1; }

# No display of any kind and no Qt platform: a program that opened a window here
# would stop with Qt's "could not connect to display".
headless() {
  timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR "$@"
}

for program in vantrel vantrel-cli; do
  status=0
  headless "$bin/$program" --version >"$scratch/out" 2>"$scratch/err" || status=$?
  ((status == 0)) || fail "$program --version: exit status $status; $(cat "$scratch/err")"
  [[ $(head -n 1 "$scratch/out") == "$program $version" ]] ||
    fail "$program --version printed \"$(head -n 1 "$scratch/out")\", not \"$program $version\""
  grep -q 'GPL version 3 or later' "$scratch/out" || fail "$program --version does not name the licence"

  status=0
  headless "$bin/$program" --help >"$scratch/out" 2>"$scratch/err" || status=$?
  ((status == 0)) || fail "$program --help: exit status $status; $(cat "$scratch/err")"
  grep -q -- '--version' "$scratch/out" || fail "$program --help does not list --version"
done

headless "$bin/vantrel" --help >"$scratch/out"
[[ $(head -n 1 "$scratch/out") == "Usage: vantrel [FILE]" ]] ||
  fail "vantrel --help starts with \"$(head -n 1 "$scratch/out")\", not its usage"
grep -qF '*.scb' "$scratch/out" || fail "vantrel --help does not say what FILE is"
# -h is the short form, and --version counts wherever it stands.
headless "$bin/vantrel" -h | cmp -s - "$scratch/out" || fail "vantrel -h differs from vantrel --help"
[[ $(headless "$bin/vantrel" part.scb --version | head -n 1) == "vantrel $version" ]] ||
  fail "vantrel part.scb --version does not print the version"
echo "vantrel and vantrel-cli $version answer --version and --help without a display"
