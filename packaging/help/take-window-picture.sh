#!/bin/sh
# Retakes window.png, the help page's picture of the panel in Ready with a
# file chosen, from BUILD/QIRO (default build) on a private Xvfb display.
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
folder=$(mktemp -d)

# Xvfb picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/display" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$folder"' EXIT
until [ -s "$folder/display" ]; do sleep 0.1; done
export DISPLAY=":$(cat "$folder/display")"

"$build/QIRO" &
qiro=$!
trap 'kill $qiro $xvfb 2>/dev/null; rm -rf "$folder"' EXIT
until window=$(xdotool search --name '^QIRO$' 2>/dev/null | head -1) && [ -n "$window" ]; do sleep 0.1; done
xdotool windowactivate --sync "$window" 2>/dev/null || true
# Model Name has the focus: Tab to File Name, type, Tab to Get Hardware.
xdotool key --window "$window" Tab
xdotool type --window "$window" --delay 20 /home/operator/counter.kxv
xdotool key --window "$window" Tab space
# The panel repaints after the device answers; give it a moment.
sleep 1
import -window "$window" "$here/window.png"
