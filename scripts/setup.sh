#!/usr/bin/env bash
# Installs the Debian packages Vantrel needs (only those missing), then configures
# and builds it into build/. Quick when nothing changed.
#
#   bash scripts/setup.sh                everything the test command needs (test
#                                        libraries, clang, locales, ...); builds all
#   bash scripts/setup.sh --programs     only what the two programs need; a new
#                                        build/ leaves the tests out, and only the
#                                        programs are built
#   bash scripts/setup.sh --no-build     everything the test command needs; no build
#   bash scripts/setup.sh --no-packages  no packages or locale; configures and
#                                        builds as the full set-up does
set -euo pipefail

programs_only=0
install_packages=1
build_it=1
for argument in "$@"; do
  case $argument in
    --programs) programs_only=1 ;;
    --no-build) build_it=0 ;;
    --no-packages) install_packages=0 ;;
    *) echo "usage: $0 [--programs] [--no-build | --no-packages]" >&2; exit 2 ;;
  esac
done

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VANTREL_BUILD_DIR:-$root/build}

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi

install_missing() {
  local package missing=()
  # One query for all of them: a package dpkg does not know is left out of its
  # answer, and counts as missing like one that is not installed.
  local -A installed=()
  while read -r package status; do
    [[ $status == ii ]] && installed[$package]=1
  done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "$@" 2>/dev/null || true)
  for package in "$@"; do
    [[ -n ${installed[$package]:-} ]] || missing+=("$package")
  done
  ((${#missing[@]} > 0)) || return 0
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The tests also run under a locale whose decimal mark is a comma, de_DE.UTF-8.
# It is enabled in /etc/locale.gen, so that a later locale-gen keeps it.
generate_comma_locale() {
  locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$' && return 0
  echo "Generating the locale de_DE.UTF-8"
  if grep -qE '^# *de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    "${sudo[@]}" sed -i -E 's/^# *(de_DE\.UTF-8 UTF-8)/\1/' /etc/locale.gen
  elif ! grep -qE '^de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo "de_DE.UTF-8 UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo[@]}" locale-gen
}

if ((install_packages)); then
  # Building and running the programs.
  packages=(
    cmake ninja-build g++ pkg-config
    libcli11-dev qt6-base-dev qt6-svg-dev libdxflib-dev fonts-liberation2
  )
  if ((!programs_only)); then
    # The test suite and the benchmarks; the Debian package and its tests
    # (dpkg-shlibdeps, the manual pages made by help2man and read by man, lintian,
    # bash-completion); the printer and screenshot tests; the fuzz targets; the
    # comma locale; the format check; LinuxCNC's interpreter rs274, which reads
    # the programs back; ezdxf, whose audit checks the exported drawings.
    packages+=(
      libgtest-dev libgmock-dev libbenchmark-dev
      dpkg-dev help2man man-db lintian bash-completion
      poppler-utils xvfb xauth
      clang libclang-rt-14-dev locales clang-format
      linuxcnc-uspace libgeos-dev python3-ezdxf
    )
    # The user guide's screenshots: a window manager on the virtual display, key
    # and mouse input, and the screen grab.
    packages+=(openbox xdotool imagemagick)
  fi
  install_missing "${packages[@]}"
  if ((!programs_only)); then generate_comma_locale; fi
fi

((build_it)) || exit 0

# A new build folder for the programs alone needs neither GoogleTest nor Google
# Benchmark; one that has the tests keeps them. The full set-up turns them on.
tests_setting=$(sed -n 's/^VANTREL_TESTS:BOOL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
# The configuration is CMakePresets.json's "release"; the folder may be another.
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" --preset release -B "$build" \
    -DVANTREL_TESTS=$( ((programs_only)) && echo OFF || echo ON)
elif ((!programs_only)) && [[ $tests_setting == OFF ]]; then
  cmake "$build" -DVANTREL_TESTS=ON
fi
if ((programs_only)); then
  cmake --build "$build" --target vantrel vantrel-cli
else
  cmake --build "$build"
fi
