#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# What board programs cost: the programs of bench/sizes/ built from the installed kit
# with its specs files at -O2 for every board (scripts/boards.sh), their text + data
# beside their targets, which are Malta's, each run on its board, with the ten
# largest symbols of each on Malta. Fails when a target is missed.
#   bench/sizes.sh BUILD_DIR [OUT.md]
# BUILD_DIR is a configured and built malta tree (its kit is installed into a scratch
# prefix); the section goes to OUT.md (default: standard output). A benchmark, not a
# test: scripts/bench.sh runs it and puts its section into docs/performance.md and
# docs/malta.md. Progress on standard error.
set -euo pipefail
usage="usage: bench/sizes.sh BUILD_DIR [OUT.md]"
case "${1:-}" in
-h | --help) echo "$usage"; exit 0 ;;
"") echo "$usage" >&2; exit 2 ;;
esac
build=$1 out=${2:-/dev/stdout}
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t boards < <("$here/../scripts/boards.sh")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target kit >"$work/kit.log" 2>&1 || { cat "$work/kit.log" >&2; exit 1; }
cmake --install "$build" --prefix "$work/kit" >"$work/install.log" || { cat "$work/install.log" >&2; exit 1; }
lib=$work/kit/lib/mipsel-none-elf/lib

# "program;C library;extra flags;target in bytes;what it is"
cat >"$work/programs.txt" <<'PROGRAMS'
empty;full;;4096;`int main(void) { return 0; }`
empty;nano;;2560;`int main(void) { return 0; }`
time_service;full;;12288;the time service alone: a periodic timer with a handler, `gettimeofday`, `settimeofday`; no stdio
hello;nano;;10240;`printf("hello %d\n", 42)`
float;nano;-u _printf_float;28672;`printf("%f\n", 2.5)`
hello;full;;40960;`printf("hello %d\n", 42)`
PROGRAMS

# text + data of a program, as mipsel-linux-gnu-size counts them.
text_data() { mipsel-linux-gnu-size "$1" | awk 'NR == 2 {print $1 + $2}'; }

# The ten largest symbols of code and data (nm's T, t, D, d, R, r, W, B kinds apart
# from .bss), the aliases of one address counted once.
largest() { # elf
    mipsel-linux-gnu-nm --size-sort -S "$1" |
        awk '$3 ~ /^[TtDdRrWV]$/ && !seen[$1]++ {print strtonum("0x" $2) "\t" $4}' |
        sort -t$'\t' -k1,1nr -k2,2 | head -10
}

missed=0
{
    echo "Board programs built from the installed kit, \`mipsel-linux-gnu-gcc -specs=BOARD.specs"
    echo "[-specs=nano.specs] -O2\`, in bytes of text + data (\`mipsel-linux-gnu-size\`; .bss is"
    echo "not counted), each run on its board; written by \`bench/sizes.sh\` (\`scripts/bench.sh\`)."
    echo
    titles='' rule=''
    for board in "${boards[@]}"; do
        titles+=" \`$board\` |" rule+="---:|"
    done
    echo "| Program | C library |$titles Target (Malta) | Met |"
    echo "|---|---|$rule---:|---|"
} >"$work/table.md"
: >"$work/symbols.md"
while IFS=';' read -r program libc flags target what; do
    sizes=''
    for board in "${boards[@]}"; do
        specs=(-specs="$lib/$board/$board.specs")
        [ "$libc" = full ] || specs+=(-specs="$lib/$board/nano.specs")
        elf=$work/$program-$libc-$board.elf
        # shellcheck disable=SC2086 # the extra flags are words
        mipsel-linux-gnu-gcc "${specs[@]}" $flags -O2 "$here/sizes/$program.c" -o "$elf" 2>"$elf.log" ||
            { cat "$elf.log" >&2; exit 1; }
        [ ! -s "$elf.log" ] || { cat "$elf.log" >&2; echo "sizes: $program ($libc) warns" >&2; exit 1; }
        # Its standard input is the program's: not the lines of this loop.
        "$work/kit/bin/$board-run" --timeout 60 "$elf" </dev/null >"$elf.console" ||
            { cat "$elf.console" >&2; echo "sizes: $program ($libc) failed on $board" >&2; exit 1; }
        sizes+=" $(text_data "$elf") |"
    done
    malta=$(text_data "$work/$program-$libc-malta.elf")
    met=yes
    if [ "$malta" -gt "$target" ]; then met="**no**"; missed=1; fi
    label="$what${flags:+ (\`$flags\`)}"
    echo "| $label | $libc |$sizes $target | $met |" >>"$work/table.md"
    echo "sizes: $program ($libc): $malta bytes on Malta, target $target: $met" >&2
    {
        echo
        echo "$label, $libc (Malta, $malta bytes):"
        echo
        echo "| Symbol | Bytes |"
        echo "|---|---:|"
        largest "$work/$program-$libc-malta.elf" | awk -F'\t' '{printf "| `%s` | %s |\n", $2, $1}'
    } >>"$work/symbols.md"
done <"$work/programs.txt"

{
    cat "$work/table.md"
    echo
    echo "The ten largest symbols of each, on Malta:"
    cat "$work/symbols.md"
} >"$out"
[ "$missed" -eq 0 ] || { echo "sizes: a target is missed" >&2; exit 1; }
