#!/bin/bash
# Runs a Windows program under Wine in the given prefix; the Windows build's
# emulator for ctest, so that its tests run as
#
#   run.sh PREFIX PROGRAM.exe [ARGUMENT...]
#
# The exit status is the program's. Its output has LF line ends, as a Linux
# program's would. It runs with no display: a test that opens windows gets
# an Xvfb and a prefix of its own (session.sh). The prefix is made on first
# use; the tests' fixture makes it afresh for every ctest run.
set -u

prefix=$(realpath -m "$1")
shift
sh "$(dirname "$0")/prefix.sh" --if-missing "$prefix" >&2 || exit 1

. "$(dirname "$0")/environment.sh"
wine_environment "$prefix"
unset DISPLAY WAYLAND_DISPLAY
wine "$@" 2> >(sed -u 's/\r$//' >&2) | sed -u 's/\r$//'
exit "${PIPESTATUS[0]}"
