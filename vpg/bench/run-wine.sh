#!/bin/sh
# The virtual device's load under Wine, as a user on Windows waits for it:
# kxcheck.exe reading the benchmark's KXV and KXW files against wc -l and cat
# on the same files in the same run, beside the Linux kxcheck's ratios; and
# the sizes of the Windows files. Medians of alternating runs, all cores.
#   sh vpg/bench/run-wine.sh <build folder> <Windows build folder>
set -eu
build=${1:-build}
windows=${2:-build-windows}
rounds=7
here=$(cd "$(dirname "$0")" && pwd)
for file in "$build/vpg_bench" "$build/kxcheck" "$windows/kxcheck.exe"; do
  [ -e "$file" ] || { echo "missing $file: build first" >&2; exit 1; }
done
windows=$(cd "$windows" && pwd)

# A prefix of the benchmark's own, and one wineserver for the whole run, so
# that no run pays for starting it.
prefix=$windows/wine/bench
sh "$here/../../tests/wine/prefix.sh" --if-missing "$prefix" >&2
. "$here/../../tests/wine/environment.sh"
wine_environment "$prefix"
unset DISPLAY WAYLAND_DISPLAY
work=$(mktemp -d "$windows/vpg-bench-wine-XXXXXX")
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
wineserver -p
"$build/vpg_bench" --write "$work"
export KXVPG_DEPTH=10485760

# Seconds one run of the command takes.
seconds() {
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo "$start $end" | awk '{ printf "%.6f\n", ($2 - $1) / 1e9 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-42s %12s %12s %12s %12s\n' "" "under Wine" "Linux" "Wine, ms" "reference, ms"
row() {
  what=$1 file=$2
  shift 2
  : >"$work/wine" ; : >"$work/linux" ; : >"$work/reference"
  for round in $(seq "$rounds"); do
    seconds wine "$windows/kxcheck.exe" "$file" >>"$work/wine"
    seconds "$@" "$file" >>"$work/reference"
    seconds "$build/kxcheck" "$file" >>"$work/linux"
  done
  w=$(median <"$work/wine") l=$(median <"$work/linux") r=$(median <"$work/reference")
  printf '%-42s' "$what"
  echo "$w $l $r" | awk '{ printf " %11.2fx %11.2fx %12.1f %12.1f\n", $1 / $3, $2 / $3, $1 * 1e3, $3 * 1e3 }'
}
row "KXV 1M vectors: kxcheck against wc" "$work/small.kxv" wc -l
row "KXV 10M vectors: kxcheck against wc" "$work/large.kxv" wc -l
row "KXW 10M vectors: kxcheck against cat" "$work/large.kxw" cat
: >"$work/fixed"
for round in $(seq "$rounds"); do seconds wine "$windows/kxcheck.exe" "$work/tiny.kxv" >>"$work/fixed"; done
echo "fixed cost of kxcheck.exe under Wine (a one-vector file): $(median <"$work/fixed" | awk '{ printf "%.1f ms", $1 * 1e3 }')"
for file in QIRO.exe KxRun.dll kxcheck.exe QIRO-setup.exe QIRO-portable.zip; do
  if [ -e "$windows/$file" ]; then echo "$file: $(wc -c <"$windows/$file") bytes"; fi
done
