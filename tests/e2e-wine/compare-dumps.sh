#!/bin/sh
# QIRO.exe on the virtual device under Wine writes the same dumps as the
# Linux build for the same files:
#
#   compare-dumps.sh SCRATCH PANEL-DUMP SESSION PREFIX DRIVER QIRO.exe FILE...
#
# PANEL-DUMP (built for this machine) writes the Linux build's dump of each
# FILE; DRIVER, in a Wine session, runs QIRO.exe through Get Hardware,
# Start, Stop and Shutdown for each FILE, the virtual KxRun.dll writing its
# dumps. The dumps must match but for the $date line, the time of writing.
set -eu
scratch=$1 panel_dump=$2 session=$3 prefix=$4 driver=$5 program=$6
shift 6
rm -rf "$scratch"
mkdir -p "$scratch/linux" "$scratch/windows"
for file in "$@"; do
  "$panel_dump" "$file" "$scratch/linux/$(basename "$file").vcd" >/dev/null
done
/bin/bash "$session" "$prefix" "$driver" "$program" "$scratch/windows" "$@"
for file in "$@"; do
  name=$(basename "$file").vcd
  [ -s "$scratch/windows/$name" ] || { echo "no dump $name from QIRO.exe"; exit 1; }
  grep -v '^\$date ' "$scratch/linux/$name" >"$scratch/linux/$name.body"
  grep -v '^\$date ' "$scratch/windows/$name" >"$scratch/windows/$name.body"
  cmp "$scratch/linux/$name.body" "$scratch/windows/$name.body" || {
    diff "$scratch/linux/$name.body" "$scratch/windows/$name.body" | head -20; exit 1; }
  echo "same dump: $name"
done
rm -rf "$scratch"
