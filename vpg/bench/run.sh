#!/bin/sh
# make bench: builds the benchmark and kxcheck in the build directory $1
# (default build) and prints the load-speed and peak-memory ratios.
set -eu
build=${1:-build}
cmake --build "$build" --target vpg_bench kxcheck >/dev/null
"$build/vpg_bench" "$build/kxcheck"
