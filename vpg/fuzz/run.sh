#!/bin/sh
# Builds the readers' fuzzers with clang in build-fuzz and runs each for
# $1 seconds (default 60), seeded with the fixtures and examples of its
# reader's extension (fuzz_kxv: *.kxv). Fails on any crash, leak, hang or
# sanitizer report.
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-fuzz

cmake -S "$root/vpg/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

for fuzzer in "$build"/fuzz_*; do
  [ -x "$fuzzer" ] && [ -f "$fuzzer" ] || continue
  reader=${fuzzer##*/fuzz_}
  corpus=$build/corpus-$reader
  mkdir -p "$corpus" "$build/artifacts"
  find "$root/vpg/tests/fixtures" "$root/vpg/examples" -type f -name "*.$reader" \
    -exec cp {} "$corpus/" \;
  echo "fuzz_$reader: $seconds s"
  "$build/fuzz_$reader" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/artifacts/$reader-" \
    "$corpus" 2>"$build/fuzz_$reader.log" || {
      tail -n 40 "$build/fuzz_$reader.log"
      exit 1
    }
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/fuzz_$reader.log" || true
done
