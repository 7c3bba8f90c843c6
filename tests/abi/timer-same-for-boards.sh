#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The delivered libtimer.a is the same, byte for byte, for every board: the time
# service knows its board only through the board's services. The library of this
# build is compared with the one that another board's preset builds in WORK: the
# first of BOARDS (every board of the tree) that is not THIS_BOARD.
#   timer-same-for-boards.sh SOURCE_DIR LIBRARY THIS_BOARD WORK BOARDS...
set -euo pipefail
source_dir=$1 library=$2 board=$3 work=$4
shift 4
other=''
for name in "$@"; do
    [ "$name" = "$board" ] || { other=$name; break; }
done
[ -n "$other" ] || { echo "no board other than '$board' among: $*" >&2; exit 2; }
rm -rf "$work"
cd "$source_dir"
cmake --preset "$other" -B "$work" >"$work.log" 2>&1 || { cat "$work.log"; exit 1; }
cmake --build "$work" --target timer >>"$work.log" 2>&1 || { cat "$work.log"; exit 1; }
cmp "$library" "$work/arch/mips/hal/libtimer.a"
echo "libtimer.a of the $board build is that of the $other build, byte for byte"
