#!/bin/sh
# The dump on file systems that are full or read-only, mounted for the test
# in a user and mount namespace of its own: a failed dump fails Start with
# 15 and one line naming path and reason, and leaves the earlier dump whole.
# Usage: small-filesystems.sh START_ONCE KXRUN.DLL; exit 77 (skipped) where
# namespaces are not allowed.
set -eu
start_once=$1
library=$2
unshare -rm true 2>/dev/null || { echo "no user and mount namespaces here"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/full" "$dir/ro"
{
  printf 'KXV 2\nSIGNAL CLK 0\nSIGNAL DATA 8-1\nINTERVAL 10ns\n'
  awk 'BEGIN { for (i = 0; i < 4; i++) printf "%d 0x%02X\n", i % 2, i }'
} >"$dir/small.kxv"
{
  printf 'KXV 2\nSIGNAL CLK 0\nSIGNAL DATA 8-1\nINTERVAL 10ns\n'
  awk 'BEGIN { for (i = 0; i < 200000; i++) printf "%d 0x%02X\n", i % 2, i % 256 }'
} >"$dir/big.kxv"

unshare -rm sh -eu -c '
  dir=$1 start_once=$2 library=$3
  mount -t tmpfs -o size=1m none "$dir/full"
  mount -t tmpfs -o ro none "$dir/ro"
  fail() { echo "$*"; exit 1; }
  expect() {  # RESULT STDERR-LINE, for what just ran
    [ "$(cat "$dir/out")" = "result $1" ] || fail "expected result $1, got: $(cat "$dir/out")"
    [ "$(cat "$dir/err")" = "$2" ] || fail "expected on standard error: $2, got: $(cat "$dir/err")"
  }

  KXVPG_OUTPUT=$dir/full/out.vcd "$start_once" "$library" "$dir/small.kxv" >"$dir/out" 2>"$dir/err"
  expect 0 ""
  cp "$dir/full/out.vcd" "$dir/good.vcd"

  KXVPG_OUTPUT=$dir/full/out.vcd "$start_once" "$library" "$dir/big.kxv" >"$dir/out" 2>"$dir/err"
  expect 15 "KxRun: KXVPG_OUTPUT: cannot write the dump to \"$dir/full/out.vcd\": No space left on device"
  cmp "$dir/full/out.vcd" "$dir/good.vcd" || fail "the earlier dump changed"
  # The dump and its save file, from the first start.
  [ "$(ls -A "$dir/full" | tr "\n" " ")" = "out.gtkw out.vcd " ] || fail "left in the folder: $(ls -A "$dir/full")"

  KXVPG_OUTPUT=$dir/ro/out.vcd "$start_once" "$library" "$dir/small.kxv" >"$dir/out" 2>"$dir/err"
  expect 15 "KxRun: KXVPG_OUTPUT: cannot write the dump to \"$dir/ro/out.vcd\": Read-only file system"
' sh "$dir" "$start_once" "$library"
