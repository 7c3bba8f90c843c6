#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs a program on QEMU's MIPSsim machine and checks how it ended.
#   run.sh [--exit CODE] [--expect FILE] [--match REGEX] [--timeout SECONDS] PROGRAM.elf
# The program's console is shown as it comes. Under -icount every timing repeats
# exactly from run to run; the board has no clock, and its time of day starts at
# 2026-01-01 00:00:00 UTC (src/clock.cpp). The exit code (default 0) must be
# CODE; with --expect the console text, CR LF read as LF, must be that of FILE;
# with --match a line of it must match REGEX (grep -E).
set -uo pipefail

usage="usage: $0 [--exit CODE] [--expect FILE] [--match REGEX] [--timeout SECONDS] PROGRAM.elf"
want_exit=0 expect= match= limit=120
while [ $# -gt 0 ]; do
    case "$1" in
    -h | --help) echo "$usage"; exit 0 ;;
    --exit | --expect | --match | --timeout)
        [ $# -gt 1 ] || { echo "run.sh: $1 wants a value" >&2; echo "$usage" >&2; exit 2; }
        case "$1" in
        --exit) want_exit=$2 ;;
        --expect) expect=$2 ;;
        --match) match=$2 ;;
        --timeout) limit=$2 ;;
        esac
        shift 2 ;;
    --) shift; break ;;
    -*) echo "run.sh: unknown option '$1'" >&2; echo "$usage" >&2; exit 2 ;;
    *) break ;;
    esac
done
[ $# -eq 1 ] || { echo "$usage" >&2; exit 2; }
program=$1
if [ ! -f "$program" ]; then
    echo "run.sh: no program file '$program' (build it first: cmake --build --preset mipssim)" >&2
    exit 2
fi
if [ -n "$expect" ] && [ ! -f "$expect" ]; then
    echo "run.sh: no file '$expect' to compare the console with" >&2
    exit 2
fi

transcript=$(mktemp)
trap 'rm -f "$transcript"' EXIT

# No boot ROM: the program is loaded as it is. The network card is never used, but
# its user-mode back end (restricted: nothing reaches the host's network) gives
# QEMU's main loop the timers that it needs to move the clock on past a wait under
# -icount sleep=off; without any, as on a machine with no other device, QEMU stops
# at the first wait of the program.
timeout -k 5 "$limit" qemu-system-mipsel -M mipssim -cpu 24Kf -m 16 -kernel "$program" \
    -display none -nic user,model=mipsnet,restrict=on -monitor none -serial stdio -semihosting \
    -icount shift=0,sleep=off </dev/null |
    tr -d '\r' | tee "$transcript"
status=${PIPESTATUS[0]}

fail=0
if [ "$status" -eq 124 ]; then
    echo "run.sh: $(basename -- "$program") did not end within ${limit}s"
    fail=1
elif [ "$status" -ne "$want_exit" ]; then
    echo "run.sh: $(basename -- "$program") ended with $status, expected $want_exit"
    fail=1
fi
if [ -n "$expect" ] && ! diff -u "$expect" "$transcript" >"$transcript.diff"; then
    echo "run.sh: the console differs from $expect:"
    cat "$transcript.diff"
    fail=1
fi
rm -f "$transcript.diff"
if [ -n "$match" ] && ! grep -Eq -- "$match" "$transcript"; then
    echo "run.sh: no line of the console matches /$match/"
    fail=1
fi
exit $fail
