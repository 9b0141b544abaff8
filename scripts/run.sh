#!/usr/bin/env bash
# Sets Vantrel up (the packages and build of the programs, without the tests) and
# starts the desktop program.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" --programs
exec "${VANTREL_BUILD_DIR:-$root/build}/bin/vantrel" "$@"
