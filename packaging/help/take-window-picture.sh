#!/bin/sh
# Retakes window.png, the help page's picture of the panel in Ready with a
# file chosen, from BUILD/QIRO (default build) on a private Xvfb display.
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
display=:$((100 + $$ % 400))

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
export DISPLAY="$display"
until xdpyinfo >/dev/null 2>&1; do sleep 0.1; done

"$build/QIRO" &
qiro=$!
trap 'kill $qiro $xvfb 2>/dev/null' EXIT
until window=$(xdotool search --name '^QIRO$' 2>/dev/null | head -1) && [ -n "$window" ]; do sleep 0.1; done
xdotool windowactivate --sync "$window" 2>/dev/null || true
# Model Name has the focus: Tab to File Name, type, Tab to Get Hardware.
xdotool key --window "$window" Tab
xdotool type --window "$window" --delay 20 /home/operator/counter.kxv
xdotool key --window "$window" Tab space
# The panel repaints after the device answers; give it a moment.
sleep 1
import -window "$window" "$here/window.png"
