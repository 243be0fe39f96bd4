#!/bin/sh
# KxRun.dll exports the eight entry points and nothing else:
#
#   exports.sh LIBRARY [OBJDUMP]
#
# An ELF library is read with nm. A Windows one (a PE file) is read with
# OBJDUMP: its export names carry no @N decoration and come once each, and
# it imports nothing but Windows' own DLLs, so it needs nothing beside it.
set -eu
expected="kxInterfaceName
ukxAdjVolt
ukxGetStatus
ukxInitEx
ukxKeyEvent
ukxShutdown
ukxStart
ukxStop"
if [ "$(head -c 2 "$1")" = MZ ]; then
  headers=$("${2:?the PE objdump}" -p "$1")
  found=$(printf '%s\n' "$headers" |
    sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*\] //p' | sort)
  imports=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
  for dll in $imports; do
    case "$dll" in
      kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll) ;;
      *) echo "imports $dll, which Windows does not have"; exit 1 ;;
    esac
  done
else
  found=$(nm -D --defined-only "$1" | awk '{print $3}' | sort)
fi
if [ "$found" != "$expected" ]; then
  echo "exported:"; echo "$found"
  exit 1
fi
