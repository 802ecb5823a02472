#!/usr/bin/env bash
# Installs the Debian packages the viewer, its tests and its benchmark need, where missing.
set -euo pipefail

packages=(
  cmake make g++ gcc pkg-config
  qt6-base-dev libqt6opengl6-dev
  libgl-dev libglu1-mesa-dev freeglut3-dev libx11-dev libgl1-mesa-dri
  fonts-liberation2 fonts-dejavu-core fontconfig libfreetype-dev libfontconfig-dev
  libgtest-dev
  xvfb xauth
  openbox x11-utils xdotool
  desktop-file-utils appstream dpkg-dev file lintian man-db groff-base strace
  shared-mime-info xdg-utils
  qt6-translations-l10n locales
  clang libclang-rt-14-dev clang-format
  dbus-bin dbus-daemon at-spi2-core libatspi2.0-dev
)

# The tests read and write German numbers under de_DE.UTF-8 as well as under C; a fresh
# Debian has the locale's data but has not compiled it.
locales_wanted=(de_DE.UTF-8)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
missing_locales=()
for l in "${locales_wanted[@]}"; do
  # locale -a writes "de_DE.utf8"
  locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}" || missing_locales+=("$l")
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Run as root or install sudo to install: ${missing[*]} ${missing_locales[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
for l in "${missing_locales[@]}"; do
  echo "Generating the locale $l"
  grep -qx "$l UTF-8" /etc/locale.gen 2>/dev/null ||
    echo "$l UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
done
[ ${#missing_locales[@]} -eq 0 ] || "${sudo_cmd[@]}" locale-gen >/dev/null
