#!/bin/sh
# KxRun.dll exports the entry points named and nothing else:
#
#   exports.sh LIBRARY OBJDUMP ENTRY-POINT...
#
# An ELF library is read with nm. A Windows one (a PE file) is read with
# OBJDUMP: its export names carry no @N decoration and come once each, and
# it imports nothing but Windows' own DLLs, so it needs nothing beside it.
set -eu
library=$1
objdump=$2
shift 2
expected=$(printf '%s\n' "$@" | sort)
if [ "$(head -c 2 "$library")" = MZ ]; then
  headers=$("$objdump" -p "$library")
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
  found=$(nm -D --defined-only "$library" | awk '{print $3}' | sort)
fi
if [ "$found" != "$expected" ]; then
  echo "exported:"; echo "$found"
  exit 1
fi
