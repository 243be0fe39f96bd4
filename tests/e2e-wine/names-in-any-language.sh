#!/bin/sh
# QIRO.exe in a folder named in another language, on a waveform file and a
# dump so named, with look-alike names beside them (the ones a best-fit
# code page makes of them): the program loads the KxRun.dll of its own
# folder, starts the file named and writes the dump named, the same as the
# Linux build's, and no look-alike is touched.
#
#   names-in-any-language.sh SCRATCH PANEL-DUMP SESSION PREFIX DRIVER QIRO.exe KxRun.dll WAVEFORM OTHER-WAVEFORM
set -eu
scratch=$1 panel_dump=$2 session=$3 prefix=$4 driver=$5 program=$6 library=$7 waveform=$8 other=$9
rm -rf "$scratch"
mkdir -p "$scratch/Łódź/QIRO" "$scratch/Lódz/QIRO" "$scratch/Lódz/dumps/windows"
cp "$program" "$library" "$scratch/Łódź/QIRO/"
echo "not a library" >"$scratch/Lódz/QIRO/KxRun.dll"
cp "$waveform" "$scratch/Łódź/Łódź.kxv"
cp "$other" "$scratch/Łódź/Lódz.kxv"
echo "another file" >"$scratch/Lódz/dumps/windows/Lódz.kxv.vcd"
sh "$(dirname "$0")/compare-dumps.sh" "$scratch/Łódź/dumps" "$panel_dump" "$session" "$prefix" \
  "$driver" "$scratch/Łódź/QIRO/$(basename "$program")" "$scratch/Łódź/Łódź.kxv"
[ "$(cat "$scratch/Lódz/dumps/windows/Lódz.kxv.vcd")" = "another file" ] || {
  echo "the look-alike dump Lódz.kxv.vcd was written"; exit 1; }
rm -rf "$scratch"
