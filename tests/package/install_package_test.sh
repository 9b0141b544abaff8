#!/usr/bin/env bash
# Builds the Debian package from the build folder, unpacks it into a scratch root
# and runs the installed vantrel-cli from there; reads the installed manual pages,
# the copyright file, the changelog and the bash completion as a user's system
# would.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/make_package.sh" "$1"
fail() { echo "$*"; exit 1; }

dpkg-deb --info "$package" | grep -E 'Depends:.*libqt6widgets6' >/dev/null || {
  echo "the package does not depend on Qt's widgets library:"
  dpkg-deb --info "$package"
  exit 1
}
for file in usr/bin/vantrel usr/bin/vantrel-cli usr/share/applications/vantrel.desktop \
  usr/share/icons/hicolor/scalable/apps/vantrel.svg usr/share/mime/packages/vantrel-points.xml \
  usr/share/doc/vantrel/copyright usr/share/doc/vantrel/changelog.gz \
  usr/share/man/man1/vantrel.1.gz usr/share/man/man1/vantrel-cli.1.gz \
  usr/share/bash-completion/completions/vantrel-cli; do
  [[ -e "$root/$file" ]] || fail "missing in the package: $file (the manual pages need help2man, which scripts/setup.sh installs; configure the build again after installing it)"
done
cli=$root/usr/bin/vantrel-cli
"$cli" --help | grep -q -- "--gcode" || fail "the installed vantrel-cli --help does not list --gcode"

# The changelog's latest entry is the package's version, and the copyright file
# names the licence with the pointer to Debian's copy of it.
version=$(dpkg-deb --field "$package" Version)
zcat "$root/usr/share/doc/vantrel/changelog.gz" >"$scratch/changelog"
changelog_version=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
[[ $changelog_version == "$version" ]] ||
  fail "the changelog's latest entry is $changelog_version, the package's version $version (add an entry to data/changelog)"
copyright=$root/usr/share/doc/vantrel/copyright
grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file does not name GPL-3+"
grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || fail "the copyright file does not point to the GPL's text"

# The manual pages read without a warning from man, name the version, and list
# every option the installed program's --help lists, the exit statuses and the
# points file.
if command -v man >/dev/null; then
  for program in vantrel vantrel-cli; do
    page=$root/usr/share/man/man1/$program.1.gz
    # Wide enough that no option is hyphenated at a line end.
    MANWIDTH=250 man --warnings -P cat -l "$page" >"$scratch/$program.txt" 2>"$scratch/$program.err" ||
      fail "man -l $program.1.gz failed: $(cat "$scratch/$program.err")"
    [[ ! -s $scratch/$program.err ]] || fail "man warns on $program.1.gz: $(cat "$scratch/$program.err")"
    grep -q "$program $version" "$scratch/$program.txt" || fail "$program(1) does not name version $version"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES COPYRIGHT "SEE ALSO"; do
      grep -qx "$section" "$scratch/$program.txt" || fail "$program(1) has no $section section"
    done
    grep -qF '*.scb' "$scratch/$program.txt" || fail "$program(1) does not name the points file, *.scb"
  done
  options=$("$cli" --help | grep -oE '^ +(-h,)?--[a-z0-9-]+' | sed -E 's/^ +(-h,)?//')
  [[ $(wc -l <<<"$options") -ge 20 ]] || fail "vantrel-cli --help lists too few options: $options"
  for option in $options; do
    grep -qE -- "^ +(-h, ?)?$option( |$)" "$scratch/vantrel-cli.txt" ||
      fail "vantrel-cli(1) does not list $option in its OPTIONS"
  done
  for status in 0 1 2 3; do
    sed -n '/^EXIT STATUS$/,/^[A-Z]/p' "$scratch/vantrel-cli.txt" | grep -qE "^ +$status +[^ ]" ||
      fail "vantrel-cli(1) does not explain exit status $status"
  done
else
  echo "man is missing: the manual pages are not read (scripts/setup.sh installs man-db)"
fi

# bash-completion finds the completion under the command's name and loads it
# from the package's folder when vantrel-cli is first completed.
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
  loaded=$(XDG_DATA_DIRS=$root/usr/share BASH_COMPLETION_USER_DIR=$scratch/none bash --norc -c '
    source /usr/share/bash-completion/bash_completion
    __load_completion vantrel-cli && complete -p vantrel-cli')
  [[ $loaded == *"-F _vantrel_cli vantrel-cli"* ]] ||
    fail "bash-completion does not load the installed completion of vantrel-cli: $loaded"
fi
echo "package $(basename "$package") installs and runs"
