#!/usr/bin/env bash
# Formats every C++ file of the project (src, app, tests, bench, fuzz) with
# clang-format and the .clang-format at the root.
#
#   bash scripts/format.sh           rewrites the files that need it
#   bash scripts/format.sh --check   changes nothing; lists the files that are not
#                                    formatted, with the lines clang-format would
#                                    change, and exits non-zero when there are any
set -euo pipefail

check=0
case ${1:-} in
  "") ;;
  --check) check=1 ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
clang_format=${CLANG_FORMAT:-clang-format}
command -v "$clang_format" >/dev/null || {
  echo "$clang_format is missing; scripts/setup.sh installs it" >&2
  exit 1
}

# The files git knows, or every C++ file outside the build folders when this is
# not a git checkout.
folders=(src app tests bench fuzz)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- "${folders[@]/%//*.cpp}" "${folders[@]/%//*.h}")
else
  mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
fi
((${#files[@]} > 0)) || { echo "no C++ files found" >&2; exit 1; }

if ((!check)); then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 8 "$clang_format" -i
  exit 0
fi

# One file a process, side by side; a file whose formatted text differs is shown
# as a diff.
unformatted=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -I{} \
  sh -c '"$1" --style=file "$2" | cmp -s - "$2" || echo "$2"' sh "$clang_format" {} | sort)
if [[ -z $unformatted ]]; then
  echo "All ${#files[@]} C++ files are formatted."
  exit 0
fi
while IFS= read -r file; do
  "$clang_format" --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" - || true
done <<<"$unformatted"
echo "Not formatted ($(wc -l <<<"$unformatted") of ${#files[@]} files; bash scripts/format.sh formats them):"
sed 's/^/  /' <<<"$unformatted"
exit 1
