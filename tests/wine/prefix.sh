#!/bin/sh
# Makes a fresh Wine prefix for the Windows tests at the folder given:
# 32-bit (64-bit with QIRO_WINE_ARCH=win64), with no window-manager waits
# and the dialog fonts in place.
#
#   prefix.sh [--if-missing] PREFIX
#
# --if-missing keeps a prefix that is already complete. Nothing outside
# PREFIX is touched: no menu entries or file associations in the home
# folder, no Mono or Gecko installer.
set -eu

if_missing=false
if [ "$1" = --if-missing ]; then if_missing=true; shift; fi
prefix=$(realpath -m "$1")
. "$(dirname "$0")/environment.sh"
wine_environment "$prefix"
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
$if_missing && [ -f "$prefix/.complete" ] && exit 0

# A server left from an earlier prefix at this path must not keep its files.
if [ -d "$prefix" ]; then wineserver -k 2>/dev/null || true; fi
rm -rf "$prefix"
wineboot -i

# Without a window manager Wine waits on every hide for an answer that never
# comes, unless it manages its windows itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null

# Dialogs are measured in Tahoma; Wine only finds it in the prefix's fonts.
for font in tahoma.ttf tahomabd.ttf marlett.ttf; do
  cp /usr/share/wine/fonts/$font "$prefix/drive_c/windows/Fonts/"
done

wineserver -w
touch "$prefix/.complete"
