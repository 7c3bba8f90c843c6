#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Measures the time service against a literal transcription of its rules, on the
# Malta board and on the host, with its worst cases and the size of both delivered
# objects, and the sizes of board programs (bench/sizes.sh); writes
# docs/performance.md, the sizes' section of docs/malta.md, and draws docs/catch-up.svg.
#   scripts/bench.sh            build, measure, write docs/performance.md and docs/catch-up.svg
#   scripts/bench.sh --print    the same, but print the page to standard output and write
#                               nothing (docs/ untouched; `--print >> log` appends)
# Progress goes to standard error. The figures are deterministic: a second run on
# the same tools writes the same files.
set -euo pipefail
usage="usage: scripts/bench.sh [--print]"
print=0
for arg in "$@"; do
    case "$arg" in
    --print) print=1 ;;
    -h | --help) echo "$usage"; exit 0 ;;
    *) echo "bench: unknown argument '$arg'" >&2; echo "$usage" >&2; exit 2 ;;
    esac
done
cd "$(dirname "$0")/.."
scripts/setup.sh bench

started=$SECONDS
progress() { echo "bench: [$((SECONDS - started)) s] $*" >&2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

progress "configuring and building the bench (host), malta and i386 presets"
for preset in bench malta i386; do
    cmake --preset "$preset" >"$work/configure-$preset.log" ||
        { cat "$work/configure-$preset.log" >&2; exit 1; }
done
build() { # preset [target]
    cmake --build --preset "$1" -j8 ${2:+--target "$2"} >"$work/build-$1.log" 2>&1 ||
        { cat "$work/build-$1.log" >&2; exit 1; }
}
build bench timer_bench
build malta
build i386 hookreg
# The delivered object once more at -Os, to compare with the shipped -O2.
cmake --preset malta -B build/malta-Os -DDEVKIT_TIMER_OPTIMIZE=-Os >"$work/configure-Os.log" ||
    { cat "$work/configure-Os.log" >&2; exit 1; }
cmake --build build/malta-Os -j8 --target timer_bench_malta >"$work/build-Os.log" 2>&1 ||
    { cat "$work/build-Os.log" >&2; exit 1; }

# The delivered service with one compiler-shaping construct taken out, each in turn:
# "name<TAB>construct<TAB>where<TAB>sed expression that takes it out".
variants=$work/variants.tsv
cat >"$variants" <<'VARIANTS'
noipa	noipa	service_due_slots	s/^TIMER_NOIPA uint32_t service_due_slots/uint32_t service_due_slots/
asm	empty asm hiding the divisor	advance	/asm("" : "+r"(divisor));/d
mask_in_memory	empty asm keeping the mask in memory	settimeofday	/asm("" : "+m"(mask));/d
expect_walk	__builtin_expect, slot disarmed	next_due	s/__builtin_expect((armed_now \& mine) == 0, 0)/(armed_now \& mine) == 0/
expect_marks	__builtin_expect, marks	service_due_slots	s/__builtin_expect(marks_now < mine, 1)/marks_now < mine/
cold_errno	noinline, cold	set_errno	s/^__attribute__((noinline, cold)) void set_errno/void set_errno/
cold_timerstart	cold	timerstart	s/^__attribute__((cold)) int timerstart/int timerstart/
cold_settimeofday	cold	settimeofday	s/^__attribute__((cold)) int settimeofday/int settimeofday/
cold_setitimer	cold	setitimer	s/^__attribute__((cold)) int setitimer/int setitimer/
noinline_catch_up	noinline	catch_up	s/^__attribute__((noinline)) void catch_up/void catch_up/
clock_flag	clock_set_flag among the slots' bits (a flag of its own instead)	service_due_slots	s/^    uint8_t marks;$/&\n    bool clock_set;/; s/marks = static_cast<uint8_t>(marks | clock_set_flag);/state.clock_set = true;/; s/^        s.marks = 0;$/&\n        s.clock_set = false;/; s/^        const uint32_t marks_now = s.marks;$/        const uint32_t marks_now = (s.marks \& mine) | (s.clock_set ? clock_set_flag : 0u);/
VARIANTS
mkdir -p build/bench-variants
variant_sources=()
while IFS=$'\t' read -r name construct where expression; do
    source=build/bench-variants/without_$name.cpp
    sed "$expression" arch/mips/hal/timer.cpp >"$source.new"
    if cmp -s arch/mips/hal/timer.cpp "$source.new"; then
        echo "bench: the $construct in $where is no longer in arch/mips/hal/timer.cpp: update $0" >&2
        exit 1
    fi
    # Into place only when changed, so that an unchanged variant is not rebuilt.
    if cmp -s "$source.new" "$source"; then rm "$source.new"; else mv "$source.new" "$source"; fi
    variant_sources+=("$PWD/$source")
done <"$variants"
progress "building the service without each of its compiler-shaping constructs ($(wc -l <"$variants"))"
cmake --preset malta -B build/malta-variants \
    "-DDEVKIT_BENCH_TIMER_VARIANTS=$(IFS=';'; echo "${variant_sources[*]}")" >"$work/configure-variants.log" ||
    { cat "$work/configure-variants.log" >&2; exit 1; }
cut -f1 "$variants" | sed 's/^/timer_bench_malta_without_/; s/^/--target /' | xargs \
    cmake --build build/malta-variants -j8 >"$work/build-variants.log" 2>&1 ||
    { cat "$work/build-variants.log" >&2; exit 1; }

# Board: Count ticks of the bare-metal build under an instruction-counting QEMU.
# "implementation<TAB>scenario<TAB>repetitions<TAB>Count ticks<TAB>digest".
progress "measuring on the Malta board (QEMU, -icount): both implementations"
board/malta/run.sh --timeout 600 build/malta/bench/timer_bench_malta.elf >"$work/board.log"
progress "measuring on the Malta board: the delivered service with the board's masking hooks"
board/malta/run.sh --timeout 600 build/malta/bench/timer_bench_malta_hooks.elf >"$work/hooks.log"
progress "measuring on the Malta board: the latency from the tick's interrupt to a handler"
board/malta/run.sh --timeout 600 build/malta/bench/timer_latency_malta.elf >"$work/latency.log"
progress "measuring on the Malta board: worst cases of the delivered service"
board/malta/run.sh --timeout 600 build/malta/bench/timer_worst_malta.elf >"$work/worst.log"
progress "measuring on the Malta board: the delivered object built with -Os"
board/malta/run.sh --timeout 600 build/malta-Os/bench/timer_bench_malta.elf >"$work/os.log"
progress "measuring on the Malta board: the service without each construct"
while IFS=$'\t' read -r name _; do
    board/malta/run.sh --timeout 600 build/malta-variants/bench/timer_bench_malta_without_$name.elf \
        </dev/null >"$work/without_$name.log"
done <"$variants"
ratio=$(awk -F'\t' '$1 == "calibration" {print $2}' "$work/board.log")
variant_logs=$(cut -f1 "$variants" | sed 's/^/without_/')
for log in board hooks worst os $variant_logs; do
    awk -F'\t' '$1 == "scenario" {print $2 "\t" $3 "\t" $4 "\t" $5 "\t" $6}' "$work/$log.log" \
        >"$work/$log.tsv"
done

# Host: instructions of the x86_64 build, one callgrind profile per scenario.
progress "measuring on the host (callgrind): both implementations"
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/cg.out" \
    build/bench/bench/timer_bench >/dev/null 2>"$work/valgrind.log" ||
    { cat "$work/valgrind.log" >&2; exit 1; }
for f in "$work"/cg.out.*; do
    awk '/^desc: Trigger: Client Request:/ {sub(/^desc: Trigger: Client Request: /, ""); id = $0}
         /^totals:/ {total = $2}
         END {if (id != "") {n = split(id, part, "|")
                 printf "%s\t%s\t%s\t%s\t%s\n", part[1], part[2], part[3], total, part[4]}}' "$f"
done >"$work/host.tsv"

# Per call, with the meter's own cost taken off, and off settimeofday the board's
# real-time clock write (against a call of the empty default):
# "implementation<TAB>scenario<TAB>board instructions<TAB>host instructions<TAB>digests agree".
progress "working out the figures"
per_call() { # tsv scale
    awk -F'\t' -v scale="$2" '
        {cost[$1 "\t" $2] = $4 / $3; digest[$1 "\t" $2] = $5; order[++n] = $1 "\t" $2}
        END {
            meter = cost["board\tmeter overhead"]
            clock = cost["board\t_sbd_settod"] - cost["board\tempty _sbd_settod"]
            for (i = 1; i <= n; i++) {
                k = order[i]; split(k, part, "\t")
                if (part[1] == "board") continue
                c = cost[k] - meter
                if (part[2] == "settimeofday") c -= clock
                printf "%s\t%.1f\t%s\n", k, c * scale, digest[k]
            }
        }' "$1"
}
per_call "$work/board.tsv" "$ratio" >"$work/board-per-call.tsv"
per_call "$work/hooks.tsv" "$ratio" >"$work/hooks-per-call.tsv"
per_call "$work/worst.tsv" "$ratio" >"$work/worst-per-call.tsv"
# "handler kind<TAB>input<TAB>average<TAB>fewest<TAB>most", in instructions.
awk -F'\t' -v scale="$ratio" '$1 == "latency" {
        printf "%s\t%s\t%.1f\t%.0f\t%.0f\n", $2, $3, $5 / $4 * scale, $6 * scale, $7 * scale}' \
    "$work/latency.log" >"$work/latency.tsv"
per_call "$work/os.tsv" "$ratio" >"$work/os-per-call.tsv"
for log in $variant_logs; do
    per_call "$work/$log.tsv" "$ratio" >"$work/$log-per-call.tsv"
done
per_call "$work/host.tsv" 1 >"$work/host-per-call.tsv"

# Both implementations must give the same results, on the board and on the host.
awk -F'\t' '
    $1 == "delivered" {d[FILENAME "\t" $2] = $4}
    $1 == "literal" {l[FILENAME "\t" $2] = $4}
    END {for (k in d) if (!(k in l) || d[k] != l[k]) {split(k, p, "\t"); print "bench: different results in \"" p[2] "\" (" p[1] ")" > "/dev/stderr"; bad = 1}
         exit bad}' "$work/board-per-call.tsv" "$work/host-per-call.tsv"
# The masking hooks change no result.
awk -F'\t' 'FNR == NR {d[$2] = $4; next}
    !($2 in d) || d[$2] != $4 {print "bench: different results with the board'"'"'s masking hooks in \"" $2 "\"" > "/dev/stderr"; bad = 1}
    END {exit bad}' "$work/board-per-call.tsv" "$work/hooks-per-call.tsv"

# "scenario<TAB>board delivered<TAB>board literal<TAB>host delivered<TAB>host literal<TAB>board
# delivered with the board's masking hooks"
awk -F'\t' '
    FILENAME ~ /host-per-call/ {host[$1 "\t" $2] = $3; next}
    FILENAME ~ /hooks-per-call/ {hooks[$2] = $3; next}
    $2 ~ /^check: / {next}
    $1 == "delivered" {order[++n] = $2; bd[$2] = $3}
    $1 == "literal" {bl[$2] = $3}
    END {for (i = 1; i <= n; i++) {s = order[i]
             printf "%s\t%s\t%s\t%s\t%s\t%s\n", s, bd[s], bl[s], host["delivered\t" s], host["literal\t" s], hooks[s]}}' \
    "$work/host-per-call.tsv" "$work/hooks-per-call.tsv" "$work/board-per-call.tsv" >"$work/table.tsv"

# The catch-up against the jump, in milliseconds, for the picture.
awk -F'\t' '$1 ~ /^catch-up of a 1 ms timer after a / {
        j = $1; sub(/^catch-up of a 1 ms timer after a /, "", j); sub(/ jump$/, "", j)
        split(j, w, " "); f = w[2] == "ms" ? 1 : w[2] == "s" ? 1000 : w[2] == "h" ? 3600000 : 86400000
        printf "%s\t%s\t%s\t%s\t%s\n", w[1] * f, $2, $3, $4, $5}' "$work/table.tsv" >"$work/catch-up.tsv"

progress "drawing the catch-up with gnuplot"
gnuplot <<EOF
set terminal svg size 720,440 dynamic font "sans,12" background "#ffffff"
set output "$work/catch-up.svg"
set title "Tick that catches up a 1 ms timer after the clock is set forward (Malta board)"
set logscale xy
set xlabel "clock set forward by"
set ylabel "instructions in the tick"
set xtics ("1 ms" 1, "10 ms" 10, "100 ms" 100, "1 s" 1000, "10 s" 1e4, "100 s" 1e5, "1 h" 3.6e6, "1 day" 8.64e7)
set format y "10^{%L}"
set grid
set key top left
set xrange [0.7:1.3e8]
set yrange [50:5e9]
plot "$work/catch-up.tsv" using 1:3 with linespoints lw 2 pt 7 title "literal transcription (repeated addition)", \
     "$work/catch-up.tsv" using 1:2 with linespoints lw 2 pt 5 title "delivered timer"
EOF

sizes() { # size-tool object
    "$1" -A "$2" | awk '$1 ~ /^\.(text|rodata|data|bss)/ {
        split($1, part, "."); s[part[2]] += $2 }
        END {printf "%d | %d | %d | %d", s["text"], s["rodata"], s["data"], s["bss"]}'
}
literal_object=build/malta/bench/CMakeFiles/bench_literal.dir/literal/literal_timer.cpp.obj

# The largest masked region of each call, and the longest tick, with their inputs;
# the first call, which starts the board timer once per program, apart.
worst_of() {
    awk -F'\t' '($1 == "worst" || $1 == "masked") && $2 !~ /first call/ {
            call = $2; sub(/,.*/, "", call); key = $1 " " call
            if (!(key in best) || $3 + 0 > best[key] + 0) {best[key] = $3; input[key] = $2}
            if (!(key in seen)) {seen[key] = 1; order[++n] = key}}
        $2 ~ /first call/ {first = sprintf("| `%s`, first call (masked) | %s | starts the board timer |\n", substr($2, 1, index($2, ",") - 1), $3)}
        END {for (i = 1; i <= n; i++) {k = order[i]
                 printf "| %s | %s | %s |\n", (k ~ /^worst/ ? "tick (interrupt level)" : "`" substr(k, 8) "` (masked)"), best[k], substr(input[k], index(input[k], ",") + 2)}
             printf "%s", first}' \
        "$work/worst-per-call.tsv"
}

# What board programs cost, from the installed kit (bench/sizes.sh): its section of
# both pages, written also when a target is missed, which fails the command at the end.
progress "building and running the board programs of bench/sizes from the installed kit"
sizes_met=1
bench/sizes.sh build/malta "$work/sizes.md" || sizes_met=0

page=$work/performance.md
{
    echo "# Performance of the time service"
    echo
    echo "Written by \`scripts/bench.sh\` on an $(uname -m) host with"
    echo "$(mipsel-linux-gnu-gcc --version | head -1), $(gcc --version | head -1),"
    echo "$(qemu-system-mipsel --version | head -1) and $(valgrind --version)."
    echo
    echo "Every figure is deterministic and is given in instructions per call, with the meter's own"
    echo "cost taken off; each includes the driver's call of the function, a few instructions."
    echo "- Board: the \`malta\` build on QEMU's Malta board under \`-icount shift=0,sleep=off\`, from"
    echo "  the CPU's Count register read around each call. One Count tick is $ratio instructions (a"
    echo "  calibrated loop of known length); a pseudo-random shift of 0 to 5 instructions before"
    echo "  each call spreads the calls evenly over the ticks, so that the averages are exact to"
    echo "  about half an instruction."
    echo "- Host: the optimised x86_64 build (\`bench\` preset), counted by callgrind between the"
    echo "  meter's marks."
    echo "- The benchmark's board answers at once: its tick timer never interrupts (the benchmark"
    echo "  calls the tick callback itself), its masking hooks take over the service's defaults as a"
    echo "  thread package would and return at once, and the board's real-time clock write in"
    echo "  \`_sbd_settod\` is measured apart and taken off \`settimeofday\`. Signals go to a"
    echo "  \`_sig_raise\` of the benchmark's that returns at once (on the board the service's calls"
    echo "  are wrapped to it at link time), and handlers return at once."
    echo
    echo "The literal transcription (\`bench/literal/\`, built for the benchmark only, with the same"
    echo "flags) follows every step of the service's rules as written: the periodic reload adds"
    echo "the interval again and again, the tick re-selection counts every slot for every"
    echo "candidate. Both run in the same program on the same board; for every scenario the"
    echo "benchmark folds what the calls report into a digest, and the two digests agree (the"
    echo "command fails if they do not)."
    echo
    echo "The column \"Board: delivered, board's masking hooks\" gives the delivered service once more"
    echo "with its own weak masking hooks, which mask through the board layer's \`spln\` and \`splx\`,"
    echo "as a program without a thread package runs it; the other board columns are the service"
    echo "only. The digests of the two agree."
    echo
    echo "| Scenario | Board: delivered, service only | Board: delivered, board's masking hooks | Board: literal | literal / delivered | Host: delivered | Host: literal | literal / delivered |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|"
    awk -F'\t' '{r1 = $2 > 0 ? $3 / $2 : 0; r2 = $4 > 0 ? $5 / $4 : 0
                 printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", $1, $2, $6, $3, (r1 >= 100 ? sprintf("%.0f", r1) : sprintf("%.2f", r1)), $4, $5, (r2 >= 100 ? sprintf("%.0f", r2) : sprintf("%.2f", r2))}' \
        "$work/table.tsv"
    echo
    echo "Against the service's targets on the board, instructions per call:"
    echo
    echo "| Target | Figure | Met |"
    echo "|---|---:|---|"
    awk -F'\t' -v text="$(sizes mipsel-linux-gnu-size build/malta/arch/mips/hal/libtimer.a | cut -d'|' -f1)" \
        -v literal_text="$(sizes mipsel-linux-gnu-size "$literal_object" | cut -d'|' -f1)" '
        function row(what, figure, limit) {printf "| %s | %s | %s |\n", what, figure, figure + 0 <= limit + 0 ? "yes" : "no"}
        FILENAME ~ /hooks-per-call/ {h[$2] = $3; next}
        $1 == "delivered" {c[$2] = $3}
        $1 == "delivered" && $2 ~ /^catch-up/ && $3 + 0 > catch + 0 {catch = $3}
        END {
            row("tick, nothing due: at most 70", c["tick, nothing due (one slot armed)"], 70)
            row("tick, four due: at most 250", c["tick, four due, signals"], 250)
            row("setitimer, worst re-selection: at most 500", c["setitimer, worst re-selection (four slots, nothing fits)"], 500)
            row("getitimer: at most 70", c["getitimer (armed slot)"], 70)
            row("gettimeofday: at most 55", c["gettimeofday"], 55)
            row("settimeofday: at most 55", c["settimeofday"], 55)
            row("catch-up, the dearest jump: at most 250", catch, 250)
            row("getitimer, with the board'"'"'s masking hooks: at most 70", h["getitimer (armed slot)"], 70)
            row("gettimeofday, with the board'"'"'s masking hooks: at most 55", h["gettimeofday"], 55)
            row("settimeofday, with the board'"'"'s masking hooks: at most 55", h["settimeofday"], 55)
            row(".text of the object: at most the literal transcription'"'"'s (" literal_text + 0 " bytes)", text + 0, literal_text + 0)
        }' "$work/hooks-per-call.tsv" "$work/board-per-call.tsv"
    echo
    echo "The catch-up: the tick after \`settimeofday\` set the clock forward by a jump, with a"
    echo "periodic 1 ms timer armed, which must be moved on past the new time. The literal"
    echo "reload costs in proportion to the jump, the delivered one does not (log scales):"
    echo
    echo "![Catch-up cost against the clock jump](catch-up.svg)"
    echo
    echo "## Worst cases, for an interrupt-latency budget"
    echo
    echo "The delivered service on the board, over a grid of inputs (\`bench/worst.cpp\`): the longest"
    echo "tick has four slots due, each on the catch-up path (the clock set forward past several"
    echo "intervals), slots 0 and 1 raising signals and slots 2 and 3 calling handlers that return"
    echo "at once; a masked region runs from the masking hook to the unmasking one, metered by the"
    echo "benchmark's hooks. The largest of each, with the input that produced it:"
    echo
    echo "| Where | Instructions | Input |"
    echo "|---|---:|---|"
    worst_of
    echo
    echo "The first \`gettimeofday\` (or \`setitimer\`) starts the board timer, once per program; its"
    echo "masked region includes the board's own \`_sbd_gettod\` (the real-time clock read) and"
    echo "\`_sbd_inittimer\`. Every input measured:"
    echo
    echo "| Where | Input | Instructions |"
    echo "|---|---|---:|"
    awk -F'\t' '{printf "| %s | %s | %s |\n", ($1 == "worst" ? "tick" : "masked"), $2, $3}' \
        "$work/worst-per-call.tsv"
    echo
    echo "## Latency to a handler"
    echo
    echo "From the Count/Compare match of a tick to the first instruction of the program's handler"
    echo "(\`bench/latency.cpp\`): slot 3 periodic at 1 ms, with a handler (\`setitimer\` with"
    echo "\`it_handler\`) or raising its signal to a handler set with \`signal\`, on the board as a"
    echo "program runs the service: the board layer's tick timer, exception entry and signal"
    echo "delivery, the service's own masking hooks. The path includes the exception entry's"
    echo "saving of the registers, the board's count of the ticks passed and the service's tick."
    echo "In instructions, one a cycle of the emulated CPU under \`-icount\`: the average over 120"
    echo "ticks, whose matches fall evenly over the six instructions of a Count tick, is exact for"
    echo "a fixed path; the fewest and the most are to one Count tick ($ratio instructions). In the"
    echo "rows of masked regions the program starts each wait for a tick after a spin of a"
    echo "pseudo-random length, so that the tick falls anywhere in its loop of calls."
    echo
    echo "| Handler | Input | Average | Fewest | Most |"
    echo "|---|---|---:|---:|---:|"
    awk -F'\t' '{printf "| %s | %s | %s | %s | %s |\n", ($1 == "handler" ? "program'"'"'s handler" : "signal handler"), $2, $3, $4, $5}' \
        "$work/latency.tsv"
    echo
    echo "At the best and the worst, with the input of each:"
    echo
    echo "| Handler | Best | Input | Worst | Input |"
    echo "|---|---:|---|---:|---|"
    awk -F'\t' '{k = $1
            if (!(k in best) || $4 + 0 < best[k] + 0) {best[k] = $4; best_in[k] = $2}
            if (!(k in worst) || $5 + 0 > worst[k] + 0) {worst[k] = $5; worst_in[k] = $2}
            if (!(k in seen)) {seen[k] = 1; order[++n] = k}}
        END {for (i = 1; i <= n; i++) {k = order[i]
                 printf "| %s | %s | %s | %s | %s |\n", (k == "handler" ? "program'"'"'s handler" : "signal handler"), best[k], best_in[k], worst[k], worst_in[k]}}' \
        "$work/latency.tsv"
    echo
    echo "A tick whose match falls in \`setitimer\`'s masked region stays pending while \`setitimer\`"
    echo "programs the board's tick length, and comes in as \`setitimer\` unmasks: a program that"
    echo "calls \`setitimer\` over and over delays a tick by at most one of its masked regions."
    echo
    echo "## Sizes"
    echo
    echo "In bytes, as built by the \`malta\` and \`i386\` presets:"
    echo
    echo "| Object | .text | .rodata | .data | .bss |"
    echo "|---|---:|---:|---:|---:|"
    echo "| \`timer\` (malta), delivered | $(sizes mipsel-linux-gnu-size build/malta/arch/mips/hal/libtimer.a) |"
    echo "| literal transcription (malta), benchmark only | $(sizes mipsel-linux-gnu-size "$literal_object") |"
    echo "| \`hookreg\` (i386) | $(sizes i686-linux-gnu-size build/i386/sim/libhookreg.a) |"
    echo
    echo "## The service's fast paths"
    echo
    echo "The compiler-shaping constructs that \`arch/mips/hal/timer.cpp\` keeps, each measured by"
    echo "building the service once more without it (the benchmark otherwise unchanged): the"
    echo "board's instructions per call without the construct, beside the delivered figures, and"
    echo "the object's \`.text\` in bytes. A construct stays where taking it out costs more."
    echo
    echo "| Without | In | tick, nothing due | tick, four due | catch-up, 1 ms jump | catch-up, 1 day jump | setitimer, worst | getitimer | gettimeofday | settimeofday | .text |"
    echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
    fast_row() { # label where per-call-tsv object
        awk -F'\t' -v label="$1" -v where="$2" -v text="$(sizes mipsel-linux-gnu-size "$4" | cut -d'|' -f1)" '
            $1 == "delivered" {c[$2] = $3}
            END {printf "| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %d |\n", label, where,
                     c["tick, nothing due (one slot armed)"], c["tick, four due, signals"],
                     c["catch-up of a 1 ms timer after a 1 ms jump"],
                     c["catch-up of a 1 ms timer after a 1 day jump"],
                     c["setitimer, worst re-selection (four slots, nothing fits)"],
                     c["getitimer (armed slot)"], c["gettimeofday"], c["settimeofday"], text + 0}' "$3"
    }
    fast_row "(nothing: the delivered service)" "" "$work/board-per-call.tsv" build/malta/arch/mips/hal/libtimer.a
    while IFS=$'\t' read -r name construct where _; do
        fast_row "$construct" "\`$where\`" "$work/without_$name-per-call.tsv" \
            "build/malta-variants/bench/libtimer_without_$name.a"
    done <"$variants"
    echo
    echo "## -O2 against -Os for the shipped object"
    echo
    echo "The delivered object is shipped built with -O2. Built with -Os instead (the benchmark"
    echo "otherwise unchanged, on the board, instructions per call):"
    echo
    echo "| Scenario | -O2 (shipped) | -Os |"
    echo "|---|---:|---:|"
    awk -F'\t' 'FNR == NR {if ($1 == "delivered") os[$2] = $3; next}
                 $1 == "delivered" && $2 !~ /^check: / && $2 !~ / (10|100|1000|10000) (ms|s) jump$/ {
                     printf "| %s | %s | %s |\n", $2, $3, os[$2]}' \
        "$work/os-per-call.tsv" "$work/board-per-call.tsv"
    echo "| \`.text\` of the object, bytes | $(sizes mipsel-linux-gnu-size build/malta/arch/mips/hal/libtimer.a | cut -d'|' -f1) | $(sizes mipsel-linux-gnu-size build/malta-Os/arch/mips/hal/libtimer.a | cut -d'|' -f1) |"
    echo
    if mipsel-linux-gnu-nm -u build/malta-Os/arch/mips/hal/libtimer.a | grep -w memcpy >/dev/null; then
        echo "At -Os the object also calls the C library's \`memcpy\`, which the platform's services do"
        echo "not include (the ABI check refuses it)."
    fi
    o2_text=$(sizes mipsel-linux-gnu-size build/malta/arch/mips/hal/libtimer.a | cut -d'|' -f1)
    os_text=$(sizes mipsel-linux-gnu-size build/malta-Os/arch/mips/hal/libtimer.a | cut -d'|' -f1)
    if [ "$os_text" -lt "$o2_text" ]; then
        rom="while -Os saves $((o2_text - os_text)) bytes of ROM"
    else
        rom="and -Os saves no ROM: its object is $((os_text - o2_text)) bytes larger"
    fi
    echo "-O2 serves users better: most calls and ticks cost far less than at -Os, at interrupt level"
    echo "or masked, where a user pays on every tick, $rom."
    echo
    echo "## Board program sizes"
    echo
    cat "$work/sizes.md"
} >"$page"

# docs/malta.md's section between its two marks.
awk -v sizes="$work/sizes.md" '
    /^<!-- sizes: / {print; while ((getline line < sizes) > 0) print line; skip = 1; next}
    /^<!-- end of sizes -->/ {skip = 0}
    !skip {print}' docs/malta.md >"$work/malta.md"

if [ "$print" -eq 1 ]; then
    cat "$page"
    progress "done (printed; nothing written)"
else
    # Into place only when whole: a temporary file beside the target, then a rename.
    for f in performance.md catch-up.svg malta.md; do
        tmp=$(mktemp "docs/.$f.XXXXXX")
        cat "$work/$f" >"$tmp"
        chmod 644 "$tmp"
        mv -f "$tmp" "docs/$f"
    done
    progress "done: wrote docs/performance.md, docs/catch-up.svg and docs/malta.md's sizes"
fi
[ "$sizes_met" -eq 1 ] || { echo "bench: a board program misses its size target (see its section)" >&2; exit 1; }
