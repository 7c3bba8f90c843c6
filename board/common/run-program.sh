# SPDX-License-Identifier: Apache-2.0
# shellcheck shell=bash disable=SC2154 # board, board_qemu, board_clock: set by the board
# The run command of every board, sourced by the board's own (board/BOARD/run.sh,
# installed as bin/BOARD-run), which sets first:
#   board         the board's name (malta, mipssim)
#   board_qemu    qemu-system-mipsel's options for the board's machine, an array
#   board_clock   how the board's time of day starts, for the usage text
# Runs a program on the board:
#   BOARD-run [--exit CODE] [--expect FILE] [--match REGEX] [--timeout SECONDS] [--gdb PORT] PROGRAM.elf
# The program's console is shown as it comes. Under -icount every timing repeats
# exactly from run to run.
#
# Without a check the exit status is the program's own (0 to 255; 255 with a
# "board: ..." report is a fault on the board). With checks it is 0 when all hold,
# 1 when one fails: the program's status must be CODE (--exit), the console text,
# CR LF read as LF, that of FILE (--expect), and a line of it must match REGEX
# (--match, grep -E). Whatever the checks, the command's own failures have
# statuses of their own, with a message on standard error:
#   2    a bad option or option value, or no such file
#   124  the program did not end within the time-out (default 120 s)
#   126  the file is not a program for a board (not a little-endian MIPS32
#        executable that starts in KSEG0 or KSEG1: a Linux program, say)
#   127  no emulator (qemu-system-mipsel, Debian's qemu-system-mips)
# --gdb PORT starts the board halted, waiting for a debugger on TCP port PORT
# (gdb-multiarch: target remote :PORT); the time-out runs from the start.
set -uo pipefail

usage="usage: $0 [--exit CODE] [--expect FILE] [--match REGEX] [--timeout SECONDS] [--gdb PORT] PROGRAM.elf
runs PROGRAM.elf on QEMU's $board board; $board_clock"
die() { # status message
    echo "$board-run: $2" >&2
    [ "$1" -ne 2 ] || echo "$usage" >&2
    exit "$1"
}
is_number() { [[ $1 =~ ^[0-9]+$ ]] && [ ${#1} -le 9 ]; }

want_exit='' expect='' match='' limit=120 gdb_port=''
while [ $# -gt 0 ]; do
    case "$1" in
    -h | --help) echo "$usage"; exit 0 ;;
    --exit | --expect | --match | --timeout | --gdb)
        [ $# -gt 1 ] || die 2 "$1 wants a value"
        case "$1" in
        --exit)
            is_number "$2" && [ "$2" -le 255 ] || die 2 "--exit wants a status from 0 to 255, not '$2'"
            want_exit=$2 ;;
        --expect) expect=$2 ;;
        --match) match=$2 ;;
        --timeout)
            is_number "$2" && [ "$2" -gt 0 ] || die 2 "--timeout wants a whole number of seconds above 0, not '$2'"
            limit=$2 ;;
        --gdb)
            is_number "$2" && [ "$2" -ge 1 ] && [ "$2" -le 65535 ] ||
                die 2 "--gdb wants a TCP port from 1 to 65535, not '$2'"
            gdb_port=$2 ;;
        esac
        shift 2 ;;
    --) shift; break ;;
    -*) die 2 "unknown option '$1'" ;;
    *) break ;;
    esac
done
[ $# -eq 1 ] || die 2 "one program to run"
program=$1
[ -f "$program" ] || die 2 "no program file '$program' (build it first)"
[ -z "$expect" ] || [ -f "$expect" ] || die 2 "no file '$expect' to compare the console with"
name=$(basename -- "$program")

# ELF header: magic, 32-bit, little endian, executable (2), MIPS (8), entry.
header=$(od -An -tx1 -N28 -v -- "$program" | tr -d ' \n')
entry=0x${header:54:2}${header:52:2}${header:50:2}${header:48:2}
if [ "${header:0:12}" != 7f454c460101 ] || [ "${header:32:8}" != 02000800 ] ||
    [ $((entry)) -lt $((0x80000000)) ] || [ $((entry)) -ge $((0xc0000000)) ]; then
    die 126 "$name is not a program for this board (build it with -specs=$board.specs)"
fi
command -v qemu-system-mipsel >/dev/null ||
    die 127 "no qemu-system-mipsel: install Debian's qemu-system-mips"

transcript=$(mktemp)
trap 'rm -f "$transcript" "$transcript.diff"' EXIT

debug=()
[ -z "$gdb_port" ] || debug=(-gdb "tcp::$gdb_port" -S)
timeout -k 5 "$limit" qemu-system-mipsel "${board_qemu[@]}" -cpu 24Kf -kernel "$program" \
    -display none -monitor none -serial stdio -semihosting -icount shift=0,sleep=off \
    "${debug[@]}" </dev/null |
    tr -d '\r' | tee "$transcript"
status=${PIPESTATUS[0]}

[ "$status" -ne 124 ] || die 124 "$name did not end within ${limit}s"
if [ "$status" -eq 255 ] && grep -q '^board: .* at pc 0x' "$transcript"; then
    echo "$board-run: $name: a fault on the board" >&2
fi

if [ -z "$want_exit$expect$match" ]; then
    [ "$status" -eq 0 ] || echo "$board-run: $name ended with status $status" >&2
    exit "$status"
fi
fail=0
if [ "$status" -ne "${want_exit:-0}" ]; then
    echo "$board-run: $name ended with $status, expected ${want_exit:-0}" >&2
    fail=1
fi
if [ -n "$expect" ] && ! diff -u "$expect" "$transcript" >"$transcript.diff"; then
    echo "$board-run: the console differs from $expect:" >&2
    cat "$transcript.diff" >&2
    fail=1
fi
if [ -n "$match" ] && ! grep -Eq -- "$match" "$transcript"; then
    echo "$board-run: no line of the console matches /$match/" >&2
    fail=1
fi
exit $fail
