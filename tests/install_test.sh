#!/usr/bin/env bash
# The viewer installed as a desktop program: a staging install holds exactly the expected
# files, its desktop entry and metainfo validate, and its manual pages render without a
# warning and name every option; the Debian package builds, takes its library
# dependencies from the binaries, passes lintian, installs with apt, its desktop entry
# starts what it installed, the installed snapshot tool renders an example from the PATH,
# and the package is removed again.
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
usr/share/doc/kavelmor/changelog.gz
usr/share/doc/kavelmor/copyright
usr/share/icons/hicolor/scalable/apps/org.kavelmor.Kavelmor.svg
usr/share/man/man1/kavelmor-snapshot.1.gz
usr/share/man/man1/kavelmor.1.gz
usr/share/metainfo/org.kavelmor.Kavelmor.metainfo.xml
usr/share/mime/packages/org.kavelmor.Kavelmor.xml"
actual=$(cd "$work/stage" && find . -type f -o -type l | sed 's#^\./##' | sort)
if [ "$actual" != "$expected" ]; then
  echo "the staging install holds other files than expected:"; diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
desktop-file-validate "$work/stage/usr/share/applications/org.kavelmor.Kavelmor.desktop"
appstreamcli validate --no-net "$work/stage/usr/share/metainfo/org.kavelmor.Kavelmor.metainfo.xml"
grep -qx 'Categories=Education;Graphics;' "$work/stage/usr/share/applications/org.kavelmor.Kavelmor.desktop"
grep -qx 'MimeType=application/x-kavelmor-experiment;' "$work/stage/usr/share/applications/org.kavelmor.Kavelmor.desktop"
grep -qx 'Exec=kavelmor %f' "$work/stage/usr/share/applications/org.kavelmor.Kavelmor.desktop"
grep -q '<mediatype>application/x-kavelmor-experiment</mediatype>' \
  "$work/stage/usr/share/metainfo/org.kavelmor.Kavelmor.metainfo.xml"

echo "== the experiment's file type"
# In a root of its own (a copy of the staging install, with the caches the package's
# triggers make): the desktop finds the type by its name and opens it with the viewer.
root="$work/root"
cp -a "$work/stage" "$root"
mime_xml="$root/usr/share/mime/packages/org.kavelmor.Kavelmor.xml"
for lang in '' 'xml:lang="de"'; do
  grep -qE "<comment${lang:+ $lang}>[^<]+</comment>" "$mime_xml" || { echo "the MIME type has no comment ${lang:-in English}"; exit 1; }
done
# (An empty file is text/plain to GLib whatever its name: the file holds an experiment.)
printf '{\n  "format": "kavelmor-experiment",\n  "version": 1,\n  "example": "7.6"\n}\n' >"$work/x.kavelmor"
mkdir -p "$work/home/config" "$work/home/data"
in_root=(env HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_CONFIG_DIRS="$work/home/config"
         XDG_DATA_HOME="$work/home/data" XDG_DATA_DIRS="$root/usr/share" XDG_CURRENT_DESKTOP=GNOME)
# (It says what it cannot read, and then goes on: its output is a failure here.)
mime_errors=$("${in_root[@]}" update-mime-database "$root/usr/share/mime" 2>&1)
[ -z "$mime_errors" ] || { echo "update-mime-database: $mime_errors"; exit 1; }
"${in_root[@]}" update-desktop-database "$root/usr/share/applications"
filetype=$("${in_root[@]}" xdg-mime query filetype "$work/x.kavelmor")
[ "$filetype" = application/x-kavelmor-experiment ] || { echo "xdg-mime query filetype x.kavelmor: '$filetype'"; exit 1; }
default=$("${in_root[@]}" xdg-mime query default application/x-kavelmor-experiment)
[ "$default" = org.kavelmor.Kavelmor.desktop ] || { echo "xdg-mime query default: '$default'"; exit 1; }
# (Outputs are read whole before they are matched: grep -q stops reading at its first
# match, and under pipefail the writer's broken pipe would fail the test at random.)
version=$("$work/stage/usr/bin/kavelmor" --version)
[[ "$version" == "kavelmor "[0-9]* ]] || { echo "kavelmor --version printed '$version'"; exit 1; }
number=${version#kavelmor }
# One number: --version, the changelog's newest entry and the metainfo's release.
changelog_top=$(zcat "$work/stage/usr/share/doc/kavelmor/changelog.gz" | head -n 1)
[ "$changelog_top" = "kavelmor ($number) unstable; urgency=medium" ] || { echo "changelog begins '$changelog_top', not version $number"; exit 1; }
metainfo=$(cat "$work/stage/usr/share/metainfo/org.kavelmor.Kavelmor.metainfo.xml")
[[ "$metainfo" == *"<release version=\"$number\""* ]] || { echo "the metainfo's release is not $number"; exit 1; }

echo "== manual pages"
for program in kavelmor kavelmor-snapshot; do
  page="$work/stage/usr/share/man/man1/$program.1.gz"
  warnings=$( { LC_ALL=C MANWIDTH=80 man --warnings=w -l "$page" >/dev/null; } 2>&1 )
  warnings+=$( { zcat "$page" | groff -ww -man -z; } 2>&1 )
  [ -z "$warnings" ] || { echo "$program(1) renders with warnings:"; echo "$warnings"; exit 1; }
  text=$(LC_ALL=C MANWIDTH=80 man -l "$page" | col -b)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT EXAMPLES; do
    grep -qx "$section" <<<"$text" || { echo "$program(1) has no section $section"; exit 1; }
  done
  # Every option the program's --help names is in its page (the compiler's, in the command
  # that builds the C program, are not its own).
  help=$("$work/stage/usr/bin/$program" --help | grep -v -- '-std=')
  options=$(grep -oE '(^|[^a-zA-Z0-9-])--?[a-z][a-z-]*' <<<"$help" | grep -oE -- '--?[a-z][a-z-]*' | sort -u)
  [ -n "$options" ] || { echo "$program --help names no option"; exit 1; }
  for option in $options; do
    grep -qE -- "(^|[^a-zA-Z0-9-])$option([^a-zA-Z0-9-]|\$)" <<<"$text" || { echo "$program(1) does not name $option"; exit 1; }
  done
  for variable in LC_ALL QT_SCALE_FACTOR; do
    [[ "$text" == *"$variable"* ]] || { echo "$program(1) does not name $variable"; exit 1; }
  done
done

echo "== Debian package"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/kavelmor_*.deb)
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
# Found by dpkg-shlibdeps in the binaries; no hand-written list names these.
for library in 'libqt6widgets6 (>=' 'libqt6gui6 (>=' 'libfreetype6 (>=' 'libglut3.12 (>=' 'libglu1-mesa' 'libx11-6'; do
  [[ "$depends" == *"$library"* ]] || { echo "the package does not depend on $library"; exit 1; }
done
[ "$(dpkg-deb --field "$deb" Version)" = "$number" ] || { echo "the package's version is not $number"; exit 1; }
contents=$(dpkg-deb --contents "$deb")
for file in applications/org.kavelmor.Kavelmor.desktop doc/kavelmor/copyright doc/kavelmor/changelog.gz \
            man/man1/kavelmor.1.gz man/man1/kavelmor-snapshot.1.gz; do
  [[ "$contents" == *" ./usr/share/$file"* ]] || { echo "the package has no /usr/share/$file"; exit 1; }
done
echo "== lintian"
# lintian's own complaints (it could not unpack, a check died) go to its error output and
# end it with a status of its own: both are shown, not thrown away.
status=0
tags=$(lintian --fail-on none "$deb" 2>"$work/lintian.err") || status=$?
if [ "$status" -ne 0 ]; then
  echo "lintian failed with status $status:"; cat "$work/lintian.err"; echo "$tags"; exit 1
fi
[ -z "$tags" ] || { echo "lintian finds:"; echo "$tags"; cat "$work/lintian.err"; exit 1; }

# Each package named by hand in Depends (what no binary names) provides a file the viewer
# loads at run time.
hand_written=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_DEPENDS "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$hand_written" ] || { echo "no hand-written Depends found in CPackConfig.cmake"; exit 1; }
declare -A loads=(
  [libgl1-mesa-dri]=/dri/swrast_dri.so         # Mesa's software driver
  [fonts-liberation2]=/LiberationSans-Regular.ttf  # the face behind "Arial"
  [fonts-dejavu-core]=/DejaVuSans.ttf          # the panes' face
  [qt6-translations-l10n]=/qtbase_de.qm        # Qt's own German texts
)
# And the other way: each of those files comes with a package that Depends names, so that
# dropping one from Depends fails here, not on a student's machine.
for name in "${!loads[@]}"; do
  [[ ",${hand_written// /}," == *",$name,"* ]] || { echo "the viewer loads ${loads[$name]} from $name, and Depends does not name it"; exit 1; }
done
for name in ${hand_written//,/ }; do
  wanted=${loads[$name]:-}
  [ -n "$wanted" ] || { echo "Depends names $name, and the test does not know what the viewer loads from it"; exit 1; }
  files=$(dpkg -L "$name" 2>/dev/null || true)
  [[ "$files" == *"$wanted"* ]] || { echo "$name does not provide $wanted"; exit 1; }
done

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
# What it opens at run time beside its libraries (a font, a translation, a GL driver)
# belongs to a package that Depends names, by hand or found in the binaries. (Where the
# machine does not let strace follow a process, as some containers, only the picture.)
if strace -qq -e trace=openat -o /dev/null true 2>/dev/null; then
  (cd "$work" && LIBGL_ALWAYS_SOFTWARE=1 strace -f -qq -e trace=openat -o "$work/opened" \
     kavelmor-snapshot --example 7.6 --size 200x120 --out spot.png)
  opened=$(grep -v ENOENT "$work/opened" | grep -oE '"[^"]*(\.ttf|\.otf|\.qm|_dri\.so)"' | tr -d '"' | sort -u)
  [ -n "$opened" ] || { echo "strace saw no font or driver opened"; exit 1; }
  for file in $opened; do
    owner=$(dpkg -S "$(readlink -f "$file")" 2>/dev/null | head -n 1 | cut -d: -f1 || true)
    [ -n "$owner" ] || continue
    [[ ", $depends," == *", $owner"[,\ ]* ]] || { echo "kavelmor-snapshot opened $file of $owner, which Depends does not name"; exit 1; }
  done
else
  echo "strace cannot follow a process here: what the tool opens is not checked"
  (cd "$work" && kavelmor-snapshot --example 7.6 --size 200x120 --out spot.png)
fi
[ "$(head -c 8 "$work/spot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "no PNG written"; exit 1; }
version=$(kavelmor --version)
[[ "$version" == "kavelmor "[0-9]* ]] || { echo "the installed kavelmor --version printed '$version'"; exit 1; }
# The desktop entry's Exec starts the installed viewer, and its Icon is installed.
entry=$(cat /usr/share/applications/org.kavelmor.Kavelmor.desktop)
exec_line=$(sed -n 's/^Exec=//p' <<<"$entry" | sed 's/ %[fFuUick]//g')
icon=$(sed -n 's/^Icon=//p' <<<"$entry")
[ "$(command -v "${exec_line%% *}")" = /usr/bin/kavelmor ] || { echo "Exec=$exec_line is not the installed viewer"; exit 1; }
ls /usr/share/icons/hicolor/*/apps/"$icon".* >/dev/null 2>&1 || { echo "no icon $icon installed"; exit 1; }
if [ -n "${DISPLAY:-}" ]; then
  # Started as the desktop starts it, it keeps running until it is closed.
  status=0
  (cd "$work" && timeout 5 $exec_line >"$work/exec.log" 2>&1) || status=$?
  [ "$status" = 124 ] || { echo "Exec=$exec_line ended with status $status:"; cat "$work/exec.log"; exit 1; }
fi

echo "== removed"
"${sudo_cmd[@]}" apt-get remove -y -qq kavelmor >/dev/null
installed_here=no
hash -r
[ ! -e /usr/bin/kavelmor-snapshot ] && [ ! -e /usr/share/applications/org.kavelmor.Kavelmor.desktop ]
echo "all good"
