#!/bin/sh
# Fails, naming the files, when a C++ file of the tree does not follow
# .clang-format; with -i, formats them all instead (make format).
set -eu
cd "$(dirname "$0")/.."
mode="--dry-run --Werror"
[ "${1:-}" = -i ] && mode=-i
# $mode unquoted: it holds one option or two.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format $mode
