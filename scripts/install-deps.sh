#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Does nothing when all of them are present already.
set -euo pipefail

PACKAGES=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-qpa-plugins
  qt6-multimedia-dev libqt6opengl6-dev
  # Qt's own texts (message box buttons, file dialogs) in Chinese
  qt6-translations-l10n
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # libraries of the stack
  libmsgpack-cxx-dev libboost-dev libjsoncpp-dev libminizip-dev zlib1g-dev libssl-dev openssl
  libgloox-dev freeglut3-dev libglew-dev libglu1-mesa-dev libgl1-mesa-dev libgl1-mesa-dri libx11-dev
  libassimp-dev libtinyxml2-dev libcurl4-openssl-dev libudev-dev
  # test hosts and peers
  xvfb xauth x11-utils iproute2 util-linux umockdev libumockdev-dev
  # a private message bus for the accessibility test
  dbus-daemon
  # synthetic pointer and key input for tests (XTest)
  libxtst-dev
  adb fastboot prosody lua-sec
  python3 python3-msgpack python3-cryptography
  # fonts with Latin and CJK glyphs
  fonts-dejavu-core fonts-noto-cjk
  # "Arial" of the library's fonts resolves to its metric-compatible face
  fonts-liberation2
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
