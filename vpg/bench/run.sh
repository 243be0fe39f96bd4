#!/bin/sh
# make bench: builds the benchmark, kxcheck and KxRun.dll in the build
# directory $1 (default build) and prints the table of ratios.
set -eu
build=${1:-build}
cmake --build "$build" --target vpg_bench kxcheck KxRun >/dev/null
"$build/vpg_bench" "$build/kxcheck" "$build/KxRun.dll"
