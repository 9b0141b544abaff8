#!/usr/bin/env bash
# Runs the monkey test of the main window for longer than the test suite does:
# EVENTS random operator events (default 20000) from each seed in SEEDS (default
# 1-16; numbers and ranges such as "1,5,9-12"), several seeds at a time. Builds
# vantrel_ui_tests first. Exits non-zero when any seed fails; each seed's output,
# with the events that led to a failure and the command that replays it, is kept
# in <build>/monkey/seed-<n>.log.
#
#   bash scripts/monkey.sh 20000
#   bash scripts/monkey.sh 412 7                      # replay seed 7 up to event 412
#   VANTREL_MONKEY_LOG=1 bash scripts/monkey.sh 412 7 # and show every event
#
# A single seed runs in the foreground with its output on the terminal.
set -euo pipefail

usage() {
  echo "usage: $0 [EVENTS] [SEEDS]  (events per seed, default 20000; seeds such as 1-16 or 3,7)" >&2
  exit 2
}

events=${1:-20000}
seeds=${2:-1-16}
[[ $events =~ ^[0-9]+$ ]] && ((events >= 1)) || usage

seed_list=()
IFS=',' read -ra items <<<"$seeds"
for item in "${items[@]}"; do
  if [[ $item =~ ^([0-9]+)-([0-9]+)$ ]]; then
    for ((seed = BASH_REMATCH[1]; seed <= BASH_REMATCH[2]; seed++)); do seed_list+=("$seed"); done
  elif [[ $item =~ ^[0-9]+$ ]]; then
    seed_list+=("$item")
  else
    usage
  fi
done
((${#seed_list[@]} > 0)) || usage

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VANTREL_BUILD_DIR:-$root/build}
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
elif grep -q '^VANTREL_TESTS:BOOL=OFF' "$build/CMakeCache.txt"; then
  # A build folder set up by scripts/run.sh has no tests yet.
  cmake "$build" -DVANTREL_TESTS=ON
fi
cmake --build "$build" --target vantrel_ui_tests

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Qt wants its runtime folder private to the user.
export XDG_RUNTIME_DIR="$build/xdg-runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export VANTREL_MONKEY_EVENTS=$events
logs="$build/monkey"
mkdir -p "$logs"
tests="$build/bin/vantrel_ui_tests"

# Runs one seed; its exit status goes to a file, as background jobs report theirs
# only once.
run_seed() {
  local seed=$1
  local status=0
  VANTREL_MONKEY_SEEDS=$seed "$tests" --gtest_filter="Seeds/MonkeyTest.*/Seed$seed" \
    >"$logs/seed-$seed.log" 2>&1 || status=$?
  echo "$status" >"$logs/seed-$seed.status"
}

echo "Monkey: $events events from each of ${#seed_list[@]} seeds ($seeds)"
start=$SECONDS
if ((${#seed_list[@]} == 1)); then
  seed=${seed_list[0]}
  status=0
  VANTREL_MONKEY_SEEDS=$seed "$tests" --gtest_filter="Seeds/MonkeyTest.*/Seed$seed" 2>&1 |
    tee "$logs/seed-$seed.log" || status=$?
  echo "Seed $seed: $( ((status == 0)) && echo passed || echo FAILED) in $((SECONDS - start)) s"
  exit "$status"
fi

cores=$(nproc 2>/dev/null || echo 2)
running=0
for seed in "${seed_list[@]}"; do
  rm -f "$logs/seed-$seed.status"
  run_seed "$seed" &
  if ((++running >= cores)); then
    wait -n || true
    ((running--))
  fi
done
wait

failed=()
for seed in "${seed_list[@]}"; do
  if [[ $(cat "$logs/seed-$seed.status" 2>/dev/null || echo 1) != 0 ]]; then failed+=("$seed"); fi
done
echo "Ran ${#seed_list[@]} seeds in $((SECONDS - start)) s"
if ((${#failed[@]} > 0)); then
  for seed in "${failed[@]}"; do
    echo "Seed $seed FAILED: $logs/seed-$seed.log"
    grep -a -m1 -A2 "replay with" "$logs/seed-$seed.log" || tail -n 20 "$logs/seed-$seed.log"
  done
  exit 1
fi
echo "All seeds passed"
