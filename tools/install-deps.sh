#!/bin/sh
# Installs the Debian packages the build and the tests need; does nothing
# when they are all there.
set -eu

packages="cmake make g++ pkg-config qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-core
  clang libclang-rt-14-dev
  dbus dbus-x11 at-spi2-core python3-pyatspi
  sigrok-cli gcovr libxdamage-dev
  desktop-file-utils appstream dpkg-dev file"

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
