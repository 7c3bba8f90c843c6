#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# shellcheck source-path=SCRIPTDIR disable=SC2034 # the variables are the runner's
# Runs a program on QEMU's Malta board and checks how it ended: the options and
# statuses of board/common/run-program.sh, which does it (the kit installs this
# file as bin/malta-run, pointed at its lib/mipsel-none-elf/lib/run-program.sh).
#   run.sh [--exit CODE] [--expect FILE] [--match REGEX] [--timeout SECONDS] [--gdb PORT] PROGRAM.elf
board=malta
board_clock="the RTC starts at 2026-01-01 00:00:00 UTC"
# No network card and no VGA: neither is used, and both would want ROM images.
board_qemu=(-M malta -m 128 -vga none -nic none)

# shellcheck source=../common/run-program.sh
. "$(dirname "$(readlink -f "$0")")/../common/run-program.sh"
