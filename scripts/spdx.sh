#!/usr/bin/env bash
# Puts the licence line
#
#   // SPDX-License-Identifier: GPL-3.0-or-later
#
# first in every C++ file of the project (*.h and *.cpp under src, app, tests,
# bench and fuzz) that does not start with it. A file that has it is left as it
# is, so a second run changes nothing.
#
#   bash scripts/spdx.sh           adds the line where it is missing
#   bash scripts/spdx.sh --check   changes nothing; lists the files that do not
#                                  start with the line and exits non-zero when
#                                  there are any
set -euo pipefail

check=0
case ${1:-} in
  "") ;;
  --check) check=1 ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
licence_line='// SPDX-License-Identifier: GPL-3.0-or-later'

# The files git knows, or every C++ file of the folders when this is not a git
# checkout (as scripts/format.sh takes them).
folders=(src app tests bench fuzz)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- "${folders[@]/%//*.cpp}" "${folders[@]/%//*.h}")
else
  mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
fi
((${#files[@]} > 0)) || { echo "no C++ files found" >&2; exit 1; }

missing=()
for file in "${files[@]}"; do
  [[ -f $file ]] || continue
  first=
  IFS= read -r first <"$file" || true
  [[ ${first%$'\r'} == "$licence_line" ]] || missing+=("$file")
done

if ((check)); then
  if ((${#missing[@]} == 0)); then
    echo "All ${#files[@]} C++ files start with the licence line."
    exit 0
  fi
  echo "Without the licence line \"$licence_line\" (${#missing[@]} of ${#files[@]} files; bash scripts/spdx.sh adds it):"
  printf '  %s\n' "${missing[@]}"
  exit 1
fi

for file in "${missing[@]}"; do
  # Written back into the same file, which keeps its mode and links.
  content=$(cat "$file"; echo x)
  printf '%s\n%s' "$licence_line" "${content%x}" >"$file"
done
echo "Added the licence line to ${#missing[@]} of ${#files[@]} C++ files."
