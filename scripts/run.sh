#!/usr/bin/env bash
# Sets Vantrel up (packages, build) and starts the desktop program.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
exec "${VANTREL_BUILD_DIR:-$root/build}/bin/vantrel" "$@"
