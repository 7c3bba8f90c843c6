#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The delivered libtimer.a is the same, byte for byte, for every board: the time
# service knows its board only through the board's services. The library of this
# build is compared with the one that the other board's preset builds in WORK.
#   timer-same-for-boards.sh SOURCE_DIR LIBRARY THIS_BOARD WORK
set -euo pipefail
source_dir=$1 library=$2 board=$3 work=$4
case "$board" in
malta) other=mipssim ;;
mipssim) other=malta ;;
*) echo "unknown board '$board'" >&2; exit 2 ;;
esac
rm -rf "$work"
cd "$source_dir"
cmake --preset "$other" -B "$work" >"$work.log" 2>&1 || { cat "$work.log"; exit 1; }
cmake --build "$work" --target timer >>"$work.log" 2>&1 || { cat "$work.log"; exit 1; }
cmp "$library" "$work/arch/mips/hal/libtimer.a"
echo "libtimer.a of the $board build is that of the $other build, byte for byte"
