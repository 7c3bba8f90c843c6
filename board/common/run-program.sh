# SPDX-License-Identifier: Apache-2.0
# shellcheck shell=bash disable=SC2154 # board, board_qemu, board_clock: set by the board
# The run command of every board, sourced by the board's own (board/BOARD/run.sh,
# installed as bin/BOARD-run), which sets first:
#   board           the board's name (malta, mipssim)
#   board_qemu      qemu-system-mipsel's options for the board's machine, an array
#   board_clock     how the board's time of day starts, for the usage text
#   board_gdb_note  optional: what a debugger's user must know of the machine,
#                   printed on standard error with --gdb
# and may use board_start, the time of day at which every board's clock starts
# (QEMU's -rtc base= form; the board layer's board::start_time in seconds).
# Runs a program on the board:
#   BOARD-run [--exit CODE] [--expect FILE] [--match REGEX] [--timeout SECONDS] [--gdb PORT] PROGRAM.elf
# The program's console is shown line by line as it comes (CR LF read as LF), and
# the command's standard input is the console's input: its end reaches the
# program as the end of file (the run command then sends Ctrl-D, which the
# board's read takes as the end; from a terminal, Ctrl-D does the same). Under
# -icount every timing repeats exactly from run to run.
#
# Without a check the exit status is the program's own (0 to 255; 255 with a
# "board: ..." report is a fault on the board, and the report is followed by the
# function, file and line of its pc and ra, from the program's debug information).
# With checks it is 0 when all hold, 1 when one fails: the program's status must be
# CODE (--exit), the console text that of FILE (--expect), and a line of it must
# match REGEX (--match, grep -E). Whatever the checks, the command's own failures
# have statuses of their own, with a message on standard error:
#   2    a bad option or option value, or no such file
#   124  the program did not end within the time-out (default 120 s; none with
#        --gdb unless --timeout is given)
#   126  the file is not a program for this board: not a little-endian MIPS32
#        executable that starts in KSEG0 or KSEG1 (a Linux program, say), or one
#        whose start-up code names another board
#   127  no emulator (qemu-system-mipsel, Debian's qemu-system-mips)
#   130  ended by SIGINT (Ctrl-C), 143 by SIGTERM: the emulator is ended at once,
#        the console's output up to then kept
# --gdb PORT starts the board halted, waiting for a debugger on TCP port PORT
# (gdb-multiarch: target remote :PORT).
set -uo pipefail
board_start=2026-01-01T00:00:00

usage="usage: $0 [--exit CODE] [--expect FILE] [--match REGEX] [--timeout SECONDS] [--gdb PORT] PROGRAM.elf
runs PROGRAM.elf on QEMU's $board board; $board_clock"
die() { # status message
    echo "$board-run: $2" >&2
    [ "$1" -ne 2 ] || echo "$usage" >&2
    exit "$1"
}
is_number() { [[ $1 =~ ^[0-9]+$ ]] && [ ${#1} -le 9 ]; }

want_exit='' expect='' match='' limit='' gdb_port=''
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
# The board that the program's start-up code was built for, from its note
# (.note.devkit.board: owner "devkit", the board's name as its description).
board_of() { # program
    local readelf hex="" name="" byte
    for readelf in mipsel-linux-gnu-readelf readelf; do
        command -v "$readelf" >/dev/null && break
    done
    command -v "$readelf" >/dev/null || return 0
    hex=$("$readelf" -n -- "$1" 2>/dev/null |
        awk '/^ +devkit +0x/ { found = 1; next } found && /description data:/ { sub(/.*data: */, ""); print; exit }')
    for byte in $hex; do
        [ "$byte" != 00 ] || break
        name+="\\x$byte"
    done
    printf '%b' "$name"
}
# The function, file and line of a fault report's pc and ra, from the program's
# debug information (binutils' addr2line), when it has some.
where_in_program() { # program transcript
    local addr2line report what address place
    for addr2line in mipsel-linux-gnu-addr2line addr2line; do
        command -v "$addr2line" >/dev/null && break
    done
    command -v "$addr2line" >/dev/null || return 0
    report=$(grep '^board: .* at pc 0x' "$2" | tail -1)
    for what in pc ra; do
        address=$(sed -nE "s/.*[ ,]$what (0x[0-9a-f]{8}).*/\1/p" <<<"$report")
        [ -n "$address" ] || continue
        place=$("$addr2line" -f -C -e "$1" "$address" 2>/dev/null | paste -sd ' ')
        case "$place" in
        "" | "?? ??:0" | "?? ??:?") continue ;;
        esac
        place=${place/ / at }
        echo "$board-run: $what $address is in $place" >&2
    done
}
linked_for=$(board_of "$program")
if [ -n "$linked_for" ] && [ "$linked_for" != "$board" ]; then
    die 126 "$name is a program for the $linked_for board: run it with $linked_for-run"
fi
command -v qemu-system-mipsel >/dev/null ||
    die 127 "no qemu-system-mipsel: install Debian's qemu-system-mips"
[ -n "$limit" ] || [ -n "$gdb_port" ] || limit=120

work=$(mktemp -d)
tty_state=''
! [ -t 0 ] || tty_state=$(stty -g 2>/dev/null) || tty_state=''
qemu='' reader='' feeder='' watchdog=''
finish() {
    local pid
    for pid in $watchdog $feeder; do
        kill "$pid" 2>/dev/null
    done
    [ -z "$tty_state" ] || stty "$tty_state" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

# Ends QEMU: SIGTERM first, SIGKILL after 5 s (a CPU waiting with every interrupt
# masked can leave QEMU deaf to SIGTERM under -icount sleep=off).
end_qemu() {
    kill -TERM "$qemu" 2>/dev/null || return 0
    local tenths=0
    while kill -0 "$qemu" 2>/dev/null && [ $tenths -lt 50 ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    kill -KILL "$qemu" 2>/dev/null
}
# On Ctrl-C or SIGTERM: QEMU ends at once, the output that came is shown, and the
# status is the shell's for the signal.
# Runs within the waits below, whose standard error (the shell's report of a
# killed job) goes nowhere: it writes to descriptor 5, the command's own.
on_signal() { # status
    end_qemu
    wait "$qemu"
    wait "$reader"
    show_qemu_errors
    echo "$board-run: $name stopped by signal $(($1 - 128))" >&5
    exit "$1"
}
show_qemu_errors() {
    grep -v 'terminating on signal' "$work/qemu.err" >&5 || true
}
exec 5>&2

# The console: each line shown as it comes, and kept for the checks.
mkfifo "$work/console" "$work/input"
while IFS= read -r line || [ -n "$line" ]; do
    printf '%s\n' "${line%$'\r'}"
    printf '%s\n' "${line%$'\r'}" >>"$work/transcript"
done <"$work/console" &
reader=$!
: >"$work/transcript"

# The console's input: a terminal as it is (Ctrl-D is the end of file there),
# anything else followed by Ctrl-D. Kept on descriptor 3, since the standard input
# of a command run in the background is /dev/null.
exec 3<&0
if [ -t 0 ]; then
    input=/dev/stdin
else
    # shellcheck disable=SC2016 # the trap's $copy is the subshell's
    (
        trap 'kill "$copy" 2>/dev/null; exit' TERM
        cat <&3 >&4 &
        copy=$!
        wait "$copy"
        printf '\004' >&4
    ) 4>"$work/input" &
    feeder=$!
    input=$work/input
fi

debug=()
[ -z "$gdb_port" ] || debug=(-gdb "tcp::$gdb_port" -S)
[ -z "$gdb_port" ] || [ -z "${board_gdb_note:-}" ] || echo "$board-run: note: $board_gdb_note" >&2
trap 'on_signal 130' INT
trap 'on_signal 143' TERM
# The machine's RTC, where it has one, starts at board_start, and runs on the
# emulator's instruction count.
qemu-system-mipsel "${board_qemu[@]}" -cpu 24Kf -kernel "$program" -rtc "base=$board_start,clock=vm" \
    -display none -monitor none -serial stdio -semihosting -icount shift=0,sleep=off \
    "${debug[@]}" <"$input" >"$work/console" 2>"$work/qemu.err" &
qemu=$!
if [ -n "$limit" ]; then
    # shellcheck disable=SC2016 # the trap's $pause is the subshell's
    (
        trap 'kill "$pause" 2>/dev/null; exit' TERM
        sleep "$limit" &
        pause=$!
        wait "$pause" && : >"$work/timed-out" && end_qemu
    ) </dev/null >/dev/null 2>&1 &
    watchdog=$!
fi
{ wait "$qemu"; } 2>/dev/null
status=$?
{ wait "$reader"; } 2>/dev/null
trap - INT TERM
show_qemu_errors

[ ! -e "$work/timed-out" ] || die 124 "$name did not end within ${limit}s"
transcript=$work/transcript
if [ "$status" -eq 255 ] && grep -q '^board: .* at pc 0x' "$transcript"; then
    echo "$board-run: $name: a fault on the board" >&2
    where_in_program "$program" "$transcript"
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
if [ -n "$expect" ] && ! diff -u "$expect" "$transcript" >"$work/diff"; then
    echo "$board-run: the console differs from $expect:" >&2
    cat "$work/diff" >&2
    fail=1
fi
if [ -n "$match" ] && ! grep -Eq -- "$match" "$transcript"; then
    echo "$board-run: no line of the console matches /$match/" >&2
    fail=1
fi
exit $fail
