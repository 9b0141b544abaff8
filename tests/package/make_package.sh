# Sourced by the package tests: builds the Debian package from the build folder
# $1 into a scratch folder that goes away when the test ends, and unpacks it.
# Sets scratch, package (the .deb) and root (where it is unpacked).
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || {
  cat "$scratch/cpack.log"
  exit 1
}
package=$(ls "$scratch"/out/*.deb)
root=$scratch/root
dpkg-deb -x "$package" "$root"
