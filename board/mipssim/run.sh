#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# shellcheck source-path=SCRIPTDIR disable=SC2034 # the variables are the runner's
# Runs a program on QEMU's MIPSsim machine and checks how it ended: the options
# and statuses of board/common/run-program.sh, which does it (the kit installs
# this file as bin/mipssim-run, pointed at its lib/mipsel-none-elf/lib/run-program.sh).
#   run.sh [--exit CODE] [--expect FILE] [--match REGEX] [--timeout SECONDS] [--gdb PORT] PROGRAM.elf
board=mipssim
board_clock="no RTC: its time of day starts at 2026-01-01 00:00:00 UTC (src/clock.cpp)"
# 16 MiB, as memory.ld links for. No boot ROM: the program is loaded as it is.
# The network card is never used, but its user-mode back end (restricted: nothing
# reaches the host's network) gives QEMU's main loop the timers that it needs to
# move the clock on past a wait under -icount sleep=off; without any, as on a
# machine with no other device, QEMU stops at the first wait of the program.
# shellcheck disable=SC2054 # the commas are within one option
board_qemu=(-M mipssim -m 16 -nic user,model=mipsnet,restrict=on)
board_gdb_note="once a breakpoint has stopped the machine, QEMU moves its clock no further past a wait: a program that waits for its timer stops there (attach, then continue without breakpoints)"

# shellcheck source=../common/run-program.sh
. "$(dirname "$(readlink -f "$0")")/../common/run-program.sh"
