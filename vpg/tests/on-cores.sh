#!/bin/sh
# Runs a command on the first N of the cores this process may use, so that
# the readers and the dump take their paths for that many cores whatever
# the machine has:
#
#   on-cores.sh N COMMAND [ARGUMENT...]
#
# Ends with 77 (skipped) when fewer than N cores are usable.
set -eu
wanted=$1
shift
# The affinity list, such as "0-14" or "0,2,5-7", one core a line.
cores=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' | while IFS=- read -r first last; do
  seq "$first" "${last:-$first}"
done | head -n "$wanted")
if [ "$(printf '%s\n' "$cores" | wc -l)" -lt "$wanted" ]; then
  echo "fewer than $wanted usable cores"
  exit 77
fi
exec taskset -c "$(printf '%s' "$cores" | tr '\n' ',')" "$@"
