#!/usr/bin/env bash
# Sets Vantrel up (packages, build) and runs the whole test suite: first the
# suite built with the address and undefined-behaviour sanitizers, then every
# fuzz target for VANTREL_FUZZ_SECONDS seconds (60 unless set), then the suite
# under a locale whose decimal mark is a comma, and last the suite itself. Stops
# at the first part that fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VANTREL_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"

echo "== The test suite with the address and undefined-behaviour sanitizers"
"$root/scripts/sanitize.sh"

echo "== The fuzz targets"
"$root/scripts/fuzz.sh" "${VANTREL_FUZZ_SECONDS:-60}"

echo "== The test suite under LC_ALL=de_DE.UTF-8 (decimal comma)"
if ! locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$'; then
  echo "the locale de_DE.UTF-8 is missing; scripts/setup.sh generates it" >&2
  exit 1
fi
LC_ALL=de_DE.UTF-8 ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

echo "== The test suite"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
