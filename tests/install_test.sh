#!/usr/bin/env bash
# The viewer installed as a desktop program: a staging install holds exactly the expected
# files and its desktop entry and metainfo validate; the Debian package builds, takes its
# library dependencies from the binaries, installs with apt, the installed snapshot tool
# renders an example from the PATH, and the package is removed again.
# Usage: install_test.sh BUILD_DIR        Exit 77 (skipped) where packages cannot be installed.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
installed_here=no
cleanup() {
  if [ "$installed_here" = yes ]; then "${sudo_cmd[@]}" apt-get remove -y -qq kavelmor >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
sudo_cmd=()

echo "== staging install"
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
expected="usr/bin/kavelmor
usr/bin/kavelmor-snapshot
usr/share/applications/org.kavelmor.Kavelmor.desktop
usr/share/icons/hicolor/scalable/apps/org.kavelmor.Kavelmor.svg
usr/share/metainfo/org.kavelmor.Kavelmor.metainfo.xml"
actual=$(cd "$work/stage" && find . -type f -o -type l | sed 's#^\./##' | sort)
if [ "$actual" != "$expected" ]; then
  echo "the staging install holds other files than expected:"; diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
desktop-file-validate "$work/stage/usr/share/applications/org.kavelmor.Kavelmor.desktop"
appstreamcli validate --no-net "$work/stage/usr/share/metainfo/org.kavelmor.Kavelmor.metainfo.xml"
grep -qx 'Categories=Education;Graphics;' "$work/stage/usr/share/applications/org.kavelmor.Kavelmor.desktop"
# (Outputs are read whole before they are matched: grep -q stops reading at its first
# match, and under pipefail the writer's broken pipe would fail the test at random.)
version=$("$work/stage/usr/bin/kavelmor" --version)
[[ "$version" == "kavelmor "[0-9]* ]] || { echo "kavelmor --version printed '$version'"; exit 1; }

echo "== Debian package"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/kavelmor_*.deb)
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
# Found by dpkg-shlibdeps in the binaries; no hand-written list names these.
for library in 'libqt6widgets6 (>=' 'libqt6gui6 (>=' 'libfreetype6 (>=' 'libglut3.12 (>=' 'libglu1-mesa' 'libx11-6'; do
  [[ "$depends" == *"$library"* ]] || { echo "the package does not depend on $library"; exit 1; }
done
contents=$(dpkg-deb --contents "$deb")
[[ "$contents" == *./usr/share/applications/org.kavelmor.Kavelmor.desktop* ]] || { echo "no desktop entry in the package"; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  if sudo -n true 2>/dev/null; then sudo_cmd=(sudo -n); else echo "skipped: installing the package needs root or sudo"; exit 77; fi
fi
status=$(dpkg-query -W -f='${Status}' kavelmor 2>/dev/null || true)
if [ "$status" = "install ok installed" ]; then
  echo "skipped: a kavelmor package is installed on this machine already, and is left alone"
  exit 77
fi

echo "== installed with apt"
export DEBIAN_FRONTEND=noninteractive
installed_here=yes
"${sudo_cmd[@]}" apt-get install -y -qq "$deb" >/dev/null
hash -r
[ "$(command -v kavelmor-snapshot)" = /usr/bin/kavelmor-snapshot ]
[ "$(command -v kavelmor)" = /usr/bin/kavelmor ]
(cd "$work" && kavelmor-snapshot --example 7.6 --size 200x120 --out spot.png)
[ "$(head -c 8 "$work/spot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "no PNG written"; exit 1; }
version=$(kavelmor --version)
[[ "$version" == "kavelmor "[0-9]* ]] || { echo "the installed kavelmor --version printed '$version'"; exit 1; }

echo "== removed"
"${sudo_cmd[@]}" apt-get remove -y -qq kavelmor >/dev/null
installed_here=no
hash -r
[ ! -e /usr/bin/kavelmor-snapshot ] && [ ! -e /usr/share/applications/org.kavelmor.Kavelmor.desktop ]
echo "all good"
