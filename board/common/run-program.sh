# SPDX-License-Identifier: Apache-2.0
# shellcheck shell=bash disable=SC2154 # board, board_qemu, board_clock: set by the board
# The run command of every board, sourced by the board's own (board/BOARD/run.sh,
# installed as bin/BOARD-run), which sets first:
#   board         the board's name (malta, mipssim)
#   board_qemu    qemu-system-mipsel's options for the board's machine, an array
#   board_clock   how the board's time of day starts, for the usage text
# Runs a program on the board and checks how it ended:
#   BOARD-run [--exit CODE] [--expect FILE] [--match REGEX] [--timeout SECONDS] PROGRAM.elf
# The program's console is shown as it comes. Under -icount every timing repeats
# exactly from run to run. The exit code (default 0) must be CODE; with --expect
# the console text, CR LF read as LF, must be that of FILE; with --match a line of
# it must match REGEX (grep -E).
set -uo pipefail

usage="usage: $0 [--exit CODE] [--expect FILE] [--match REGEX] [--timeout SECONDS] PROGRAM.elf
runs PROGRAM.elf on QEMU's $board board; $board_clock"
want_exit=0 expect='' match='' limit=120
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
    echo "run.sh: no program file '$program' (build it first: cmake --build --preset $board)" >&2
    exit 2
fi
if [ -n "$expect" ] && [ ! -f "$expect" ]; then
    echo "run.sh: no file '$expect' to compare the console with" >&2
    exit 2
fi

transcript=$(mktemp)
trap 'rm -f "$transcript"' EXIT

timeout -k 5 "$limit" qemu-system-mipsel "${board_qemu[@]}" -cpu 24Kf -kernel "$program" \
    -display none -monitor none -serial stdio -semihosting -icount shift=0,sleep=off </dev/null |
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
