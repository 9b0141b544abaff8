#!/usr/bin/env bash
# Sets Vantrel up and runs every test, as CI does. After the packages, these
# steps run side by side, each as soon as what it needs is there:
#
#   format      the format check (scripts/format.sh --check)
#   build       the Release build into build/
#   suite       the test suite                                   (after build)
#   locale      the suite under LC_ALL=de_DE.UTF-8, decimal comma (after build)
#   sanitizers  the suite built with the address and undefined-behaviour
#               sanitizers into build-asan/ (scripts/sanitize.sh)
#   fuzz        the fuzz targets built into build-fuzz/, each run over its seeds
#               and then for VANTREL_FUZZ_SECONDS seconds (60 unless set)
#               (scripts/fuzz.sh)
#
# Each step writes its output to build-logs/STEP.log. The
# first step to fail stops the others; the command then shows the end of its log
# and exits non-zero. The Debian package test runs in the plain suite only.
#
# The last line printed is the plain suite's ctest summary ("100% tests passed,
# 0 tests failed out of N") when every step passed, and "N passed, N failed"
# (steps) when one failed.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VANTREL_BUILD_DIR:-$root/build}
logs=${VANTREL_TEST_LOGS:-$root/build-logs}
fuzz_seconds=${VANTREL_FUZZ_SECONDS:-60}
cores=$(nproc 2>/dev/null || echo 2)
export VANTREL_BUILD_DIR=$build

mkdir -p "$logs"
rm -f "$logs"/*.log

steps=(setup format build suite locale sanitizers fuzz)
declare -A title=(
  [setup]="packages and locale"
  [format]="format check"
  [build]="Release build into build/"
  [suite]="test suite"
  [locale]="test suite under LC_ALL=de_DE.UTF-8"
  [sanitizers]="test suite with the address and undefined-behaviour sanitizers"
  [fuzz]="fuzz targets, seeds and $fuzz_seconds s each"
)
# What each step waits for.
declare -A needs=(
  [format]=setup [build]=setup [suite]=build [locale]=build [sanitizers]=setup [fuzz]=setup
)

step_setup() { "$root/scripts/setup.sh" --no-build; }
step_format() { "$root/scripts/format.sh" --check; }
step_build() { "$root/scripts/setup.sh" --no-packages; }
step_suite() { ctest --test-dir "$build" --output-on-failure -j "$cores"; }
step_locale() {
  if ! locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$'; then
    echo "the locale de_DE.UTF-8 is missing; scripts/setup.sh generates it"
    return 1
  fi
  LC_ALL=de_DE.UTF-8 ctest --test-dir "$build" --output-on-failure -j "$cores" -LE package
}
step_sanitizers() { "$root/scripts/sanitize.sh"; }
step_fuzz() { "$root/scripts/fuzz.sh" "$fuzz_seconds"; }

declare -A state pid started took
declare -A step_of_pid
for step in "${steps[@]}"; do state[$step]=waiting; done

clock() { printf '[%4d s]' "$SECONDS"; }

# Each step runs in a process group of its own (job control), so that stopping
# it stops everything it started: ninja's compilers, ctest's tests, the fuzzers.
# The steps stay in this session, so that the scheduler shares the cores among
# their processes (a session of its own would take an equal share of the machine
# however many processes it runs). The builds start their longest compilations
# first; giving one build a lower priority would hold those back.
set -m
start() {
  local step=$1
  state[$step]=running
  started[$step]=$SECONDS
  echo "$(clock) $step: ${title[$step]}"
  bash -c "$(declare -p root build cores fuzz_seconds; declare -f "step_$step"); step_$step" \
    >"$logs/$step.log" 2>&1 </dev/null &
  pid[$step]=$!
  step_of_pid[$!]=$step
}

# Every process started from process PID, found through /proc: ninja starts
# each compilation in a process group of its own, which stopping the step's
# group does not reach.
descendants() {
  local stat line rest pid ppid
  local -A children=()
  for stat in /proc/[0-9]*/stat; do
    read -r line <"$stat" 2>/dev/null || continue
    pid=${line%% *}
    rest=${line##*) }
    read -r _ ppid _ <<<"$rest"
    children[$ppid]+=" $pid"
  done
  local queue=("$1") next
  while ((${#queue[@]} > 0)); do
    next=${queue[0]}
    queue=("${queue[@]:1}")
    for pid in ${children[$next]:-}; do
      echo "$pid"
      queue+=("$pid")
    done
  done
}

stop_running() {
  local step
  for step in "${steps[@]}"; do
    if [[ ${state[$step]} == running ]]; then
      kill -TERM -- "-${pid[$step]}" $(descendants "${pid[$step]}") 2>/dev/null
      state[$step]=stopped
    fi
  done
  for step in "${steps[@]}"; do
    if [[ ${state[$step]} == stopped ]]; then wait "${pid[$step]}" 2>/dev/null; fi
  done
}
trap 'echo; echo "Interrupted"; stop_running; exit 130' INT TERM

count() {
  local wanted=$1 n=0 step
  for step in "${steps[@]}"; do [[ ${state[$step]} == "$wanted" ]] && n=$((n + 1)); done
  echo "$n"
}

summary() {
  local step
  echo
  echo "== Steps"
  for step in "${steps[@]}"; do
    printf '  %-11s %-8s %5s  %s\n' "$step" "${state[$step]}" \
      "${took[$step]:+${took[$step]} s}" "${title[$step]}"
  done
  for step in suite locale sanitizers; do
    local line
    line=$(grep -E '^[0-9]+% tests passed' "$logs/$step.log" 2>/dev/null | tail -1)
    [[ -n $line ]] && printf '  %-11s %s\n' "$step:" "$line"
  done
  grep -E '^  [a-z_]+ +([0-9]+ executions|FINDING|a seed FAILS)' "$logs/fuzz.log" 2>/dev/null |
    sed 's/^  /  fuzz: /'
  echo "Logs: $logs/"
}

for step in "${steps[@]}"; do
  [[ -n ${needs[$step]:-} ]] || start "$step"
done
while (($(count running) > 0)); do
  finished=
  wait -n -p finished
  status=$?
  [[ -n $finished && -n ${step_of_pid[$finished]:-} ]] || continue
  step=${step_of_pid[$finished]}
  took[$step]=$((SECONDS - started[$step]))
  if ((status != 0)); then
    state[$step]=FAILED
    echo "$(clock) $step FAILED after ${took[$step]} s"
    stop_running
    echo
    echo "== $step FAILED (${title[$step]}); the end of $logs/$step.log:"
    tail -n 60 "$logs/$step.log"
    summary
    echo "$(count passed) passed, $(count FAILED) failed"
    exit 1
  fi
  state[$step]=passed
  echo "$(clock) $step passed in ${took[$step]} s"
  for next in "${steps[@]}"; do
    if [[ ${state[$next]} == waiting && ${needs[$next]:-} == "$step" ]]; then start "$next"; fi
  done
done

summary
echo "All ${#steps[@]} steps passed in $SECONDS s."
grep -E '^[0-9]+% tests passed' "$logs/suite.log" | tail -1
