#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# shellcheck source-path=SCRIPTDIR disable=SC2034 # the variables are the runner's
# Runs a program on QEMU's Malta board and checks how it ended: the options and
# statuses of board/common/run-program.sh, which does it (found beside this file's
# folder in the source tree, in lib/mipsel-none-elf/lib of an installed kit).
#   run.sh [--exit CODE] [--expect FILE] [--match REGEX] [--timeout SECONDS] [--gdb PORT] PROGRAM.elf
board=malta
board_clock="the RTC starts at 2026-01-01 00:00:00 UTC"
# No network card and no VGA: neither is used, and both would want ROM images.
# shellcheck disable=SC2054 # the commas are within one option
board_qemu=(-M malta -m 128 -vga none -nic none -rtc base=2026-01-01T00:00:00,clock=vm)

here=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
for runner in "$here/../common/run-program.sh" "$here/../lib/mipsel-none-elf/lib/run-program.sh"; do
    [ ! -f "$runner" ] || break
done
# shellcheck source=../common/run-program.sh
. "$runner"
