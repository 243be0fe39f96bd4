#!/bin/sh
# QIRO.exe's start-up under Wine against a bare Win32 dialog program with
# the same dialog resource, on an Xvfb of this run's own, measured by the
# Linux build's StartupBench; QIRO.exe's size.
#   sh bench/startup/run-wine.sh <build folder> <Windows build folder>
set -eu
build=${1:-build}
windows=${2:-build-windows}
# A start under Wine varies by a third from one to the next (most of it in
# USER32's set-up), so that the medians of 15 starts of one program against
# itself differ by up to 30%: 41 starts each bring that within about 8%.
runs=41
here=$(cd "$(dirname "$0")" && pwd)

# QIRO.exe binds the virtual pattern generator's KxRun.dll beside it.
for file in "$windows/QIRO.exe" "$windows/KxRun.dll" "$windows/bench/BareDialog.exe" "$build/bench/StartupBench"; do
  [ -e "$file" ] || { echo "missing $file: build first" >&2; exit 1; }
done
windows=$(cd "$windows" && pwd)

# A prefix of the benchmark's own: a test run remakes the tests' one.
prefix=$windows/wine/bench
sh "$here/../../tests/wine/prefix.sh" --if-missing "$prefix" >&2
. "$here/../../tests/wine/environment.sh"
wine_environment "$prefix"

work=$(mktemp -d)
xvfb=""
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

. "$(dirname "$0")/display.sh"

# One wineserver for the whole run, so that no start pays for starting it.
wineserver -p

# StartupBench starts a program by its path alone; these start each under Wine.
for program in "$windows/QIRO.exe" "$windows/bench/BareDialog.exe"; do
  name=$(basename "$program" .exe)
  printf '#!/bin/sh\nexec wine "%s"\n' "$program" >"$work/$name"
  chmod +x "$work/$name"
done

"$build/bench/StartupBench" "$runs" "1.10 in time" "$work/QIRO" "$work/BareDialog"
echo "QIRO.exe: $(wc -c <"$windows/QIRO.exe") bytes"
