#!/bin/sh
# Start-up time and peak memory of the operator program against a bare Qt
# dialog with the same controls, on an Xvfb of this run's own.
#   sh bench/startup/run.sh <build folder>
set -eu
build=${1:-build}
runs=15

# The program binds the virtual pattern generator beside it, as shipped;
# without a runtime library a box would open first and be measured in
# place of the operator window.
for file in "$build/QIRO" "$build/KxRun.dll" "$build/bench/BareDialog" "$build/bench/StartupBench"; do
  [ -e "$file" ] || { echo "missing $file: build first" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

. "$(dirname "$0")/display.sh"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work"

"$build/bench/StartupBench" "$runs" "1.15 each" "$build/QIRO" "$build/bench/BareDialog"
