#!/usr/bin/env bash
# Measures the time service's cost at interrupt level and in its calls, and the
# size of both delivered objects; writes the table to docs/performance.md.
#   scripts/bench.sh            build, measure, write docs/performance.md
#   scripts/bench.sh --print    the same, but print the table instead of writing it
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh bench

out=docs/performance.md
[ "${1:-}" = "--print" ] && out=/dev/stdout

for preset in bench malta i386; do
    cmake --preset "$preset" >/dev/null
done
cmake --build --preset bench --target timer_bench >/dev/null
cmake --build --preset malta >/dev/null
cmake --build --preset i386 --target hookreg >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Host: instructions of the x86_64 build, one callgrind profile per scenario.
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/cg.out" \
    build/bench/bench/timer_bench >/dev/null 2>"$work/valgrind.log"
for f in "$work"/cg.out.*; do
    awk -F'[:|]' '/^desc: Trigger: Client Request:/ {name = $4; sub(/^ /, "", name); reps = $5}
                  /^totals:/ {total = $2}
                  END {if (name != "") printf "%s\t%s\t%s\n", name, reps, total}' "$f"
done >"$work/host.tsv"

# Target: Count ticks of the bare-metal build under an instruction-counting QEMU.
board/malta/run.sh --timeout 600 build/malta/bench/timer_bench_malta.elf >"$work/target.log"
awk -F'\t' '$1 == "scenario" {print $2 "\t" $3 "\t" $4}' "$work/target.log" >"$work/target.tsv"
ratio=$(awk -F'\t' '$1 == "calibration" {print $2}' "$work/target.log")

# Per call, with the meter's own cost taken off: "name<TAB>target<TAB>host".
awk -F'\t' '
    FNR == NR {host[$1] = $3 / $2; next}
    $1 == "meter overhead" {t0 = $3 / $2; h0 = host[$1]; next}
    {printf "%s\t%.1f\t%.1f\n", $1, $3 / $2 - t0, host[$1] - h0}' \
    "$work/host.tsv" "$work/target.tsv" >"$work/per-call.tsv"

sizes() { # size-tool object
    "$1" -A "$2" | awk '$1 ~ /^\.(text|rodata|data|bss)/ {
        split($1, part, "."); s[part[2]] += $2 }
        END {printf "%d | %d | %d | %d", s["text"], s["rodata"], s["data"], s["bss"]}'
}

{
    echo "# Performance of the time service"
    echo
    echo "Written by \`scripts/bench.sh\` on $(date -u +%Y-%m-%d) on an $(uname -m) host with"
    echo "$(mipsel-linux-gnu-gcc --version | head -1), $(gcc --version | head -1),"
    echo "$(qemu-system-mipsel --version | head -1) and $(valgrind --version)."
    echo
    echo "Every figure is deterministic and is given per call, with the meter's own cost taken off."
    echo "- Target: Count ticks of the \`malta\` build on QEMU's Malta board under"
    echo "  \`-icount shift=0,sleep=off\`, read around each call. One Count tick is $ratio"
    echo "  instructions (a calibrated loop of known length)."
    echo "- Host: instructions of the optimised x86_64 build, counted by callgrind between the meter's"
    echo "  marks."
    echo
    echo "| Scenario | Target Count ticks | Host instructions |"
    echo "|---|---:|---:|"
    awk -F'\t' '{printf "| %s | %s | %s |\n", $1, $2, $3}' "$work/per-call.tsv"
    echo
    echo "On the board, \`settimeofday\` includes the board's own \`_sbd_settod\`, which writes the"
    echo "real-time clock; on the host that call is the service's empty default."
    echo
    echo "The reference is the periodic reload written as the literal repeated addition of the"
    echo "interval, compiled into the benchmark only. Against it, the service's tick after a jump of"
    echo "the clock:"
    echo
    echo "| Jump | Target: reference / service | Host: reference / service |"
    echo "|---|---:|---:|"
    awk -F'\t' '
        $1 ~ /^tick reloading a 1 ms timer after a / {j = $1; sub(/.* after a /, "", j); sub(/ jump$/, "", j); st[j] = $2; sh[j] = $3; order[++n] = j}
        $1 ~ /^reference reload after a / {j = $1; sub(/.* after a /, "", j); sub(/ jump$/, "", j); rt[j] = $2; rh[j] = $3}
        END {for (i = 1; i <= n; i++) {j = order[i]; printf "| %s | %.0f | %.0f |\n", j, rt[j] / st[j], rh[j] / sh[j]}}' \
        "$work/per-call.tsv"
    echo
    echo "Sizes of the delivered objects, in bytes:"
    echo
    echo "| Object | .text | .rodata | .data | .bss |"
    echo "|---|---:|---:|---:|---:|"
    echo "| \`timer\` (malta) | $(sizes mipsel-linux-gnu-size build/malta/arch/mips/hal/libtimer.a) |"
    echo "| \`hookreg\` (i386) | $(sizes i686-linux-gnu-size build/i386/sim/libhookreg.a) |"
} >"$out"
