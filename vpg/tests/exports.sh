#!/bin/sh
# KxRun.dll exports the eight entry points and nothing else.
set -eu
expected="kxInterfaceName
ukxAdjVolt
ukxGetStatus
ukxInitEx
ukxKeyEvent
ukxShutdown
ukxStart
ukxStop"
found=$(nm -D --defined-only "$1" | awk '{print $3}' | sort)
if [ "$found" != "$expected" ]; then
  echo "exported:"; echo "$found"
  exit 1
fi
