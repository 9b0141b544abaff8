#!/usr/bin/env bash
# Builds the test programs, window tests included, with the address and
# undefined-behaviour sanitizers into build-asan/ and runs the whole test suite
# there but for the Debian package test (the package is built from build/; the
# plain suite runs that test). Any sanitizer report (a bad read or write, a leak,
# undefined behaviour) stops its test, so the run fails. The build is clang's,
# as the fuzz targets' is: its sanitizers check the same things as GCC's and it
# builds them in about two thirds of GCC's time, so the step no longer holds up
# the test command. -O1 with line tables (-g1) keeps the build and the run quick
# and the reports' stacks named to the line; assertions stay on. Needs what
# scripts/setup.sh installs (clang, libclang-rt-14-dev).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VANTREL_ASAN_BUILD_DIR:-$root/build-asan}

# Reports stop the program (the build already refuses to recover from undefined
# behaviour); leaks are reported at exit and fail the test as well. The same
# settings hold while the build lists the tests, which runs the test programs.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# The configuration is CMakePresets.json's "sanitize"; the folder may be another.
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" --preset sanitize -B "$build"
fi
cmake --build "$build" --target vantrel_test_programs
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -LE package
