#!/usr/bin/env bash
# Builds the Debian package from the build folder and runs lintian on it at its
# default level: any error or warning fails, and so does any other line but
# lintian's own notes (it notes, for one, that it runs as root). Skipped (77)
# where lintian is not installed; scripts/setup.sh installs it.
set -euo pipefail
command -v lintian >/dev/null || { echo "lintian is not installed: skipped"; exit 77; }
source "$(dirname "${BASH_SOURCE[0]}")/make_package.sh" "$1"

status=0
lintian --fail-on error,warning "$package" >"$scratch/lintian.txt" 2>&1 || status=$?
unexpected=$(grep -vE '^(N: |running with root privileges is not recommended!$|$)' "$scratch/lintian.txt" || true)
if ((status != 0)) || [[ -n $unexpected ]]; then
  echo "lintian on $(basename "$package") (exit status $status):"
  cat "$scratch/lintian.txt"
  exit 1
fi
echo "lintian finds nothing in $(basename "$package")"
