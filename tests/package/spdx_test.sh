#!/usr/bin/env bash
# scripts/spdx.sh on a scratch tree, as a plain folder and as a git checkout: it
# puts the licence line first in the C++ files that lack it and nowhere else,
# keeps the rest of each file byte for byte, changes nothing on a second run, and
# its --check lists exactly the files without the line.
#   spdx_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*"; exit 1; }
line='// SPDX-License-Identifier: GPL-3.0-or-later'

make_tree() {
  local tree=$1
  mkdir -p "$tree"/{scripts,src/job,app,tests,bench,fuzz,docs}
  cp "$source_dir/scripts/spdx.sh" "$tree/scripts/"
  printf '// The job.\n#pragma once\n' >"$tree/src/job/job.h"
  printf '%s\n#include "job/job.h"\n' "$line" >"$tree/app/main.cpp"
  printf '#include <gtest/gtest.h>\n%s\n' "$line" >"$tree/tests/later_test.cpp"
  printf 'int main() {}' >"$tree/bench/no_line_end.cpp"
  : >"$tree/fuzz/empty.h"
  printf 'not C++\n' >"$tree/src/notes.txt"
  printf 'int outside;\n' >"$tree/docs/example.cpp"
  chmod 640 "$tree/src/job/job.h"
}

check_tree() {
  local tree=$1 kind=$2 status=0 listed
  cp -r "$tree" "$scratch/before"
  listed=$(cd "$tree" && bash scripts/spdx.sh --check) || status=$?
  ((status == 1)) || fail "[$kind] --check exits $status with files lacking the line"
  listed=$(grep '^  ' <<<"$listed" | sed 's/^  //' | sort | tr '\n' ' ')
  [[ $listed == "bench/no_line_end.cpp fuzz/empty.h src/job/job.h tests/later_test.cpp " ]] ||
    fail "[$kind] --check lists \"$listed\""
  diff -r "$scratch/before" "$tree" >/dev/null || fail "[$kind] --check changed files"

  (cd "$tree" && bash scripts/spdx.sh >/dev/null)
  for file in bench/no_line_end.cpp fuzz/empty.h src/job/job.h tests/later_test.cpp; do
    [[ $(head -n 1 "$tree/$file") == "$line" ]] || fail "[$kind] $file does not start with the line"
    cmp -s <(tail -n +2 "$tree/$file") "$scratch/before/$file" || fail "[$kind] $file changed after the line"
  done
  for file in app/main.cpp src/notes.txt docs/example.cpp; do
    cmp -s "$tree/$file" "$scratch/before/$file" || fail "[$kind] $file was changed"
  done
  [[ $(stat -c %a "$tree/src/job/job.h") == 640 ]] || fail "[$kind] the file's mode changed"

  cp -r "$tree" "$scratch/once"
  (cd "$tree" && bash scripts/spdx.sh >/dev/null)
  diff -r "$scratch/once" "$tree" >/dev/null || fail "[$kind] a second run changed files"
  (cd "$tree" && bash scripts/spdx.sh --check >/dev/null) || fail "[$kind] --check fails after the run"
  rm -rf "$scratch/before" "$scratch/once"
}

make_tree "$scratch/plain"
check_tree "$scratch/plain" "plain folder"

if command -v git >/dev/null; then
  make_tree "$scratch/git"
  (cd "$scratch/git" && git init -q && git add -A)
  check_tree "$scratch/git" "git checkout"
fi
echo "scripts/spdx.sh adds the licence line once, where it is missing"
