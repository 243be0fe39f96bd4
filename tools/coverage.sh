#!/bin/sh
# Branch coverage of the product folders: an instrumented build in
# build-coverage, its whole test suite, then gcovr's figures per folder.
# A map of what the tests leave untouched, not a gate.
set -eu
cd "$(dirname "$0")/.."
build=build-coverage
jobs=$(nproc)

# Atomic counters: the waveform reader counts from several threads, and
# plain ones lose increments and come out negative.
cmake -S . -B "$build" -DQIRO_TESTS=ON -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="--coverage -O0 -fprofile-update=atomic" \
  -DCMAKE_EXE_LINKER_FLAGS=--coverage -DCMAKE_SHARED_LINKER_FLAGS=--coverage
cmake --build "$build" -j "$jobs"

# Counts from an earlier run would add up with this one's.
find "$build" -name '*.gcda' -delete
# A failing test still leaves its counts; the figures are wanted regardless.
ctest --test-dir "$build" -j "$jobs" --output-on-failure || echo "coverage: some tests failed; figures follow anyway" >&2

# gcov runs once; each folder's summary is read from the saved counts.
# Throw branches are the compiler's unwinding paths, not the program's.
# The artwork generator runs during the build, not under the tests; what
# it makes is checked by the artwork test.
counts="$build/coverage.json"
gcovr --root . --object-directory "$build" --exclude-throw-branches \
  --exclude-directories ".*/CMakeFiles/[0-9.]+/.*" \
  --exclude '.*/tests/' --exclude 'ui/artwork/' --exclude 'vpg/bench/' --exclude 'vpg/fuzz/' \
  --json "$counts" "$build"

echo
echo "Branch coverage per folder (lines in brackets):"
# The full report goes to a file of the build's own: gcovr replaces its
# output file, so naming a device there would replace the device.
for folder in control ui platform vpg; do
  summary=$(gcovr --add-tracefile "$counts" --root . --filter "$folder/" --print-summary -o "$build/coverage-$folder.txt")
  branches=$(echo "$summary" | sed -n 's/^branches: *//p')
  lines=$(echo "$summary" | sed -n 's/^lines: *//p')
  printf '  %-10s %-28s (%s)\n' "$folder/" "$branches" "$lines"
done
