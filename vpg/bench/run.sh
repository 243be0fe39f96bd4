#!/bin/sh
# make bench: builds the benchmark, kxcheck and KxRun.dll in the build
# directory $1 (default build) and prints the table of ratios.
set -eu
build=${1:-build}
cmake --build "$build" --target vpg_bench kxcheck KxRun kxconvert >/dev/null
status=0
"$build/vpg_bench" "$build/kxcheck" "$build/KxRun.dll" "$build/kxconvert" || status=$?

# The kxconvert row again, timed from outside: hyperfine on 2 cores, the
# process against wc -l on the same dump; beside it GTKWave's vcd2fst on
# that file (fewer runs: it takes seconds), when it is installed.
work=$(mktemp -d "$build/vpg-bench-vcd-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
"$build/vpg_bench" --write "$work"
KXVPG_DEPTH=2097152 KXVPG_OUTPUT="$work/dumped.vcd" \
  "$build/vpg_bench" --start "$build/KxRun.dll" "$work/dumped.kxv" 1
cores=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' | head -n 1 | sed 's/-.*//')
two="$cores,$((cores + 1))"
hyperfine -N --style basic --warmup 2 --runs 9 --export-json "$work/times.json" \
  "taskset -c $two $build/kxconvert --period 10ns $work/dumped.vcd $work/out.kxw" \
  "taskset -c $two wc -l $work/dumped.vcd" >/dev/null
fst=""
if command -v vcd2fst >/dev/null; then
  hyperfine -N --style basic --warmup 1 --runs 3 --export-json "$work/fst.json" \
    "taskset -c $two vcd2fst $work/dumped.vcd $work/out.fst" >/dev/null
  fst="$work/fst.json"
fi
python3 - "$work/times.json" "$fst" <<'EOF'
import json, sys
runs = json.load(open(sys.argv[1]))["results"]
convert, wc = (r["median"] for r in runs)
if sys.argv[2]:
    fst = json.load(open(sys.argv[2]))["results"][0]["median"]
    beside = "vcd2fst %.0f ms (%.1fx kxconvert's time)" % (fst * 1e3, fst / convert)
else:
    beside = "vcd2fst not measured (not installed; it comes with gtkwave)"
print("hyperfine, 2 cores: kxconvert %.1f ms, wc -l %.1f ms: %.2fx (goal at most 8x); "
      "on the same dump %s" % (convert * 1e3, wc * 1e3, convert / wc, beside))
EOF
exit "$status"
