#!/bin/sh
# make bench: builds the benchmark, kxcheck, kxconvert and KxRun.dll in the
# build directory $1 (default build), prints the table of ratios, then each
# row again as timed from outside.
set -eu
build=${1:-build}
cmake --build "$build" --target vpg_bench kxcheck KxRun kxconvert >/dev/null
status=0
"$build/vpg_bench" "$build/kxcheck" "$build/KxRun.dll" "$build/kxconvert" || status=$?

# Every row again, timed from outside as a user times them: hyperfine on the
# same two cores (one core for the 1-core row), the process against its
# reference on the same file, in rounds that alternate the two; medians of
# all runs. Beside the kxconvert row, GTKWave's vcd2fst on the same dump
# (fewer runs: it takes seconds), when it is installed.
work=$(mktemp -d "$build/vpg-bench-outside-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
"$build/vpg_bench" --write "$work"
KXVPG_DEPTH=2097152 KXVPG_OUTPUT="$work/dumped.vcd" \
  "$build/vpg_bench" --start "$build/KxRun.dll" "$work/dumped.kxv" 1
export KXVPG_DEPTH=10485760
KXVPG_OUTPUT="$work/reference.vcd" \
  "$build/vpg_bench" --start "$build/KxRun.dll" "$work/large.kxv" 1
export KXVPG_OUTPUT="$work/dump.vcd"
# The device writes its dumps in pieces: dropped from the cache and read
# back once, as a file read from the disk is held (--write does the same).
for file in "$work/dumped.vcd" "$work/reference.vcd"; do
  sync "$file"
  dd if="$file" iflag=nocache count=0 status=none
  cat "$file" >/dev/null
done
# The first two cores this run may use (one, if that is all it has).
cores=$(python3 -c 'import os; print(*sorted(os.sched_getaffinity(0))[:2])')
first=${cores%% *}
two=$(echo "$cores" | tr ' ' ',')

# outside WHAT CORES GOAL PROCESS REFERENCE: one line of the table. Each run
# creates its output anew, as in the table above.
outside() {
  for round in 1 2 3; do
    hyperfine -N --style none --warmup 1 --runs 5 --export-json "$work/round-$round.json" \
      --prepare "rm -f $work/dump.vcd $work/out.kxw" \
      "taskset -c $2 $4" "taskset -c $2 $5" >/dev/null 2>&1
  done
  python3 - "$1" "$2" "$3" "$work"/round-*.json <<'PY'
import json, statistics, sys
what, cores, goal = sys.argv[1], sys.argv[2], float(sys.argv[3])
process, reference = [], []
for name in sys.argv[4:]:
    first, second = json.load(open(name))["results"]
    process += first["times"]
    reference += second["times"]
p, r = statistics.median(process), statistics.median(reference)
print("  %-64s cores %-5s %7.1f ms against %6.1f ms: %5.2fx, goal at most %gx: %s"
      % (what, cores, p * 1e3, r * 1e3, p / r, goal, "within" if p / r <= goal else "MISSED"))
PY
}

echo
echo "timed from outside (hyperfine, 3 rounds of 5 runs each, alternating; medians):"
check="$build/kxcheck"
outside "KXV 1M vectors: kxcheck against wc -l" "$two" 3 \
  "$check $work/small.kxv" "wc -l $work/small.kxv"
outside "KXV 10M vectors: kxcheck against wc -l" "$first" 6 \
  "$check $work/large.kxv" "wc -l $work/large.kxv"
outside "KXV 10M vectors: kxcheck against wc -l" "$two" 3 \
  "$check $work/large.kxv" "wc -l $work/large.kxv"
outside "KXV 10M vectors of one hex word: kxcheck against wc -l" "$two" 3 \
  "$check $work/hex-word.kxv" "wc -l $work/hex-word.kxv"
outside "KXV 1M vectors of 32 one-bit signals: kxcheck against wc -l" "$two" 3 \
  "$check $work/bits.kxv" "wc -l $work/bits.kxv"
outside "KXV 1M time-stamped vectors: kxcheck against wc -l" "$two" 3 \
  "$check $work/stamped.kxv" "wc -l $work/stamped.kxv"
outside "KXW 10M vectors: kxcheck against cat" "$two" 2 \
  "$check $work/large.kxw" "cat $work/large.kxw"
outside "Start of 10M KXV vectors with the dump, against cat writing it" "$two" 3 \
  "$build/vpg_bench --start $build/KxRun.dll $work/large.kxv 1" \
  "sh -c 'cat $work/reference.vcd >$work/dump.vcd'"
outside "VCD 2M vectors (the device's dump): kxconvert to KXW against wc -l" "$two" 8 \
  "$build/kxconvert --period 10ns $work/dumped.vcd $work/out.kxw" "wc -l $work/dumped.vcd"
if command -v vcd2fst >/dev/null; then
  hyperfine -N --style none --warmup 1 --runs 3 --export-json "$work/fst.json" \
    "taskset -c $two vcd2fst $work/dumped.vcd $work/out.fst" >/dev/null 2>&1
  python3 - "$work/fst.json" "$two" <<'PY'
import json, sys
seconds = json.load(open(sys.argv[1]))["results"][0]["median"]
print("  for scale, GTKWave's vcd2fst on the same dump, cores %s: %.0f ms" % (sys.argv[2], seconds * 1e3))
PY
else
  echo "  for scale, GTKWave's vcd2fst: not measured (not installed; it comes with gtkwave)"
fi
exit "$status"
