#!/usr/bin/env bash
# Builds the Debian package from the build folder, unpacks it into a scratch root
# and runs the installed vantrel-cli from there.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || {
  cat "$scratch/cpack.log"
  exit 1
}
package=$(ls "$scratch"/out/*.deb)
dpkg-deb --info "$package" | grep -E 'Depends:.*libqt6widgets6' >/dev/null || {
  echo "the package does not depend on Qt's widgets library:"
  dpkg-deb --info "$package"
  exit 1
}
dpkg-deb -x "$package" "$scratch/root"
for file in usr/bin/vantrel usr/bin/vantrel-cli usr/share/applications/vantrel.desktop \
  usr/share/icons/hicolor/scalable/apps/vantrel.svg usr/share/mime/packages/vantrel-points.xml; do
  [[ -e "$scratch/root/$file" ]] || { echo "missing in the package: $file"; exit 1; }
done
"$scratch/root/usr/bin/vantrel-cli" --help | grep -q -- "--gcode"
echo "package $(basename "$package") installs and runs"
