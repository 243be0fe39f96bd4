#!/bin/sh
# Installs the Debian packages that the named groups need; does nothing when
# they are all there. Groups: run (build and open the panel), test (every
# Linux test, and what make test also does: the fuzzers, the benchmarks'
# build; the installed-layout test builds the Debian package too), fuzz,
# bench, coverage, package (the Debian package), windows (the cross-built
# Windows programs and their tests under Wine).
set -eu

run="cmake make g++ pkg-config qt6-base-dev qt6-svg-dev libgl-dev fonts-dejavu-core"
fuzz="cmake make clang libclang-rt-14-dev"
bench="xvfb xauth libxdamage-dev hyperfine gtkwave"
test="libgtest-dev xvfb xauth xdotool x11-utils imagemagick clang-format
  dbus dbus-x11 at-spi2-core python3-pyatspi
  sigrok-cli desktop-file-utils appstream shared-mime-info libglib2.0-bin iverilog"
coverage="gcovr"
package="dpkg-dev file"
# wine32 is an i386 package: the machine needs that architecture first.
# g++: the generators that the cross build runs are built for this machine;
# qt6-base-dev: the drag source of its tests, built the same way.
# wine64: the installer's test runs in a 64-bit prefix too, as on most PCs.
windows="cmake make g++ g++-mingw-w64-i686 googletest wine wine32 wine64 fonts-wine
  nsis zip xvfb xauth xdotool imagemagick qt6-base-dev"

packages=""
for group in "${@:-run}"; do
  case "$group" in
    run) packages="$packages $run" ;;
    test) packages="$packages $run $test $fuzz $bench $package" ;;
    fuzz) packages="$packages $fuzz" ;;
    bench) packages="$packages $run $bench" ;;
    coverage) packages="$packages $run $test $package $coverage" ;;
    package) packages="$packages $run $package" ;;
    windows) packages="$packages $windows" ;;
    *) echo "install-deps.sh: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
case " $missing " in
  *" wine32 "*) dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386 ;;
esac
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
