#!/bin/sh
# kxcheck checks the file named, whatever the language of its name: with
# "Łódź.kxv" (which starts) and a look-alike "Lódz.kxv" (which does not) in
# one folder, "Łódź.kxv" is the one read.
#   name-in-any-language.sh SCRATCH-FOLDER FIXTURES-FOLDER KXCHECK-COMMAND...
set -u
scratch=$1 fixtures=$2
shift 2
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
cp "$fixtures/start.kxv" "$scratch/Łódź.kxv" && cp "$fixtures/bad-value.kxv" "$scratch/Lódz.kxv" || exit 1
cd "$scratch" || exit 1
report=$("$@" Łódź.kxv)
status=$?
printf '%s\n' "$report"
case $report in
"Łódź.kxv: result 0"*) exit "$status" ;;
*) echo "kxcheck did not check Łódź.kxv (status $status)" >&2; exit 1 ;;
esac
