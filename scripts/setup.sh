#!/usr/bin/env bash
# Installs the Debian 12 packages Imagiscopia needs to build, test and run,
# skipping those already present. Uses sudo when not running as root.
set -euo pipefail

# fonts-wqy-microhei draws the few texts the program shows in Chinese;
# opencv-data holds the stock Haar and LBP cascades (/usr/share/opencv4);
# libx11-dev brings the X keyboard extension the lock-key panes read; xvfb
# and openbox give the tests of tests/x11 an X server and a window manager of
# their own, read through libxcb1-dev.
packages=(
  build-essential cmake ninja-build ccache lld pkg-config
  qt6-base-dev qt6-l10n-tools libgl-dev libegl-dev libx11-dev libxcb1-dev xvfb openbox
  libopencv-dev libopencv-contrib-dev opencv-data
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-wqy-microhei locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A comma-decimal locale, so the tests can show that numbers in files do not
# depend on the user's locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "note: could not generate the de_DE.UTF-8 locale"
fi
