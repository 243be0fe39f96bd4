#!/bin/sh
# Fails, naming the files, when a C++ file of the tree does not follow
# .clang-format; `clang-format -i FILE` mends one.
set -eu
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
