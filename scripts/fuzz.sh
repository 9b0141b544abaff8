#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, address and undefined-behaviour
# sanitizers) into their own build folder, runs each target once over its seeds
# in fuzz/corpus/<target>/ and then fuzzes each for SECONDS seconds (default 60),
# all targets at once when the machine has the cores. Exits non-zero when any
# target finds a fault: a failed check, a sanitizer report, a crash, a hang or
# runaway memory; a seed that fails stops the run before the fuzzing. The input
# that did it is kept under build-fuzz/findings/<target>/ with the command that
# replays it.
#
#   bash scripts/fuzz.sh 60
#
# Each target starts from its seeds and keeps what it learns in
# build-fuzz/corpus/<target>/, so later runs on the same machine go on from
# there. Needs clang and libclang-rt-14-dev (scripts/setup.sh installs them).
set -euo pipefail

seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: $0 [SECONDS]  (seconds per target, default 60)" >&2
  exit 2
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VANTREL_FUZZ_BUILD_DIR:-$root/build-fuzz}
targets=(entry_outputs points_file strict_number drawing dxf_import contour_lines contour_offset)

# The configuration is CMakePresets.json's "fuzz" (through fuzz/CMakePresets.json);
# the folder may be another.
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root/fuzz" --preset fuzz -B "$build" >/dev/null
fi
cmake --build "$build"

# Per input: a hang beyond 20 s or more than 2 GB is a finding. Entry texts of up
# to 8 KB hold more than the 200 points a job takes.
limits=(-timeout=20 -rss_limit_mb=2048)
options=("${limits[@]}" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Each target once over every one of its seeds, all targets at once, so that a
# seed that fails (most often a fault found before that has come back) shows in
# seconds rather than after the fuzzing. The exit status goes to a file, as
# background jobs report theirs only once.
run_seeds() {
  local target=$1 result=0
  mkdir -p "$build/findings/$target"
  "$build/${target}_fuzzer" "${limits[@]}" -artifact_prefix="$build/findings/$target/" \
    "$root/fuzz/corpus/$target"/* >"$build/$target.seeds.log" 2>&1 || result=$?
  echo "$result" >"$build/$target.seeds.status"
}
for target in "${targets[@]}"; do
  rm -f "$build/$target.seeds.status"
  run_seeds "$target" &
done
wait
seeds_status=0
for target in "${targets[@]}"; do
  result=$(cat "$build/$target.seeds.status" 2>/dev/null || echo 1)
  ((result == 0)) && continue
  seeds_status=1
  log="$build/$target.seeds.log"
  printf '  %-14s a seed FAILS (exit %d)\n' "$target" "$result"
  grep -E '^(==[0-9]+==ERROR|SUMMARY|Running: )|runtime error' "$log" | tail -5 | sed 's/^/      /'
  echo "      log: $log"
done
if ((seeds_status != 0)); then
  echo "A seed fails: fix the fault it finds, then run the fuzzers."
  exit 1
fi
echo "Every seed of the ${#targets[@]} targets passes"

cores=$(nproc 2>/dev/null || echo 2)
# Runs one target; its exit status goes to a file, as background jobs report
# theirs only once.
run_target() {
  local target=$1 result=0
  local corpus="$build/corpus/$target" findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  "$build/${target}_fuzzer" "${options[@]}" -artifact_prefix="$findings/" \
    "$corpus" "$root/fuzz/corpus/$target" >"$build/$target.log" 2>&1 || result=$?
  echo "$result" >"$build/$target.status"
}

echo "Fuzzing ${#targets[@]} targets for $seconds s each, up to $cores at a time"
status=0
running=0
for target in "${targets[@]}"; do
  if ((running >= cores)); then
    wait -n || true
    running=$((running - 1))
  fi
  rm -f "$build/$target.status"
  run_target "$target" &
  running=$((running + 1))
done
wait

for target in "${targets[@]}"; do
  result=$(cat "$build/$target.status" 2>/dev/null || echo 1)
  log="$build/$target.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
  if ((result == 0)); then
    printf '  %-14s %10s executions, %s, no finding\n' "$target" "${runs:-?}" "${coverage:-cov: ?}"
  else
    status=1
    printf '  %-14s FINDING (exit %d) after %s executions\n' "$target" "$result" "${runs:-?}"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|[A-Za-z0-9 ]+: )|runtime error' "$log" | grep -v '^INFO' | head -5 | sed 's/^/      /'
    for artifact in "$build/findings/$target"/*; do
      [[ -e $artifact ]] || continue
      echo "      replay: $build/${target}_fuzzer $artifact"
    done
    echo "      log: $log"
  fi
done

if ((status != 0)); then
  echo "The fuzzers found faults. Fix them, then add each replayed input to fuzz/corpus/<target>/."
fi
exit $status
