#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Coverage-guided fuzzing of the time service against its reference model with
# Debian's clang and libFuzzer (ASan and UBSan on), for a bounded time. A build of its
# own, apart from the presets. The corpus starts from the test run's seeded sequences
# and is kept between runs; a failing input lands in build/fuzz-timer/findings/, and
# running the fuzzer on that file alone prints the sequence that fails.
#   scripts/fuzz-timer.sh [SECONDS]   default 600
# Environment: FUZZ_JOBS, fuzzing processes at a time (default 1).
# Shows a progress line every 10 s and ends with a verdict: inputs run, coverage,
# corpus size, and "no findings" or each failing input with the command that
# replays it (exit status 1). libFuzzer's own output is in build/fuzz-timer/fuzz.log.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
-h | --help) sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
'' | *[!0-9]*) [ -z "${1:-}" ] || { echo "usage: scripts/fuzz-timer.sh [SECONDS]" >&2; exit 2; } ;;
esac
scripts/setup.sh fuzz

seconds=${1:-600}
jobs=${FUZZ_JOBS:-1}
build=build/fuzz-timer
log=$build/fuzz.log

cmake -S tests/timer/model/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
out=$(cmake --build "$build" 2>&1) || { echo "$out"; exit 1; }

mkdir -p "$build/corpus" "$build/findings"
[ -n "$(ls -A "$build/corpus")" ] || "$build/timer_model_fuzz_seeds" "$build/corpus" 64
before=$(ls "$build/findings")

# The last status line of libFuzzer's log, as "inputs coverage corpus".
status_of() {
    grep -E '^#[0-9]+' "$log" 2>/dev/null | tail -1 |
        sed -nE 's/^#([0-9]+).*cov: ([0-9]+).*corp: ([0-9]+).*/\1 \2 \3/p'
}

# The service's setitimer is linked in place of the host's, and libFuzzer arms its
# per-input timeout with setitimer: -timeout=0 leaves it alone, and timeout(1) bounds
# the whole run instead.
parallel=()
[ "$jobs" -gt 1 ] && parallel=(-fork="$jobs")
echo "fuzz-timer: ${seconds}s, $jobs process(es); libFuzzer's output in $log"
timeout --kill-after=30 $((seconds + 300)) \
    "$build/timer_model_fuzz" -max_total_time="$seconds" -timeout=0 -max_len=8192 \
    -artifact_prefix="$build/findings/" -print_final_stats=1 "${parallel[@]}" "$build/corpus" \
    >"$log" 2>&1 &
fuzzer=$!
start=$(date +%s)
while kill -0 "$fuzzer" 2>/dev/null; do
    sleep 1
    elapsed=$(($(date +%s) - start))
    if [ $((elapsed % 10)) -eq 0 ] && read -r inputs cov corp <<<"$(status_of)"; then
        echo "  ${elapsed}s of ${seconds}s: $inputs inputs, coverage $cov, corpus $corp"
    fi
done
status=0
wait "$fuzzer" || status=$?

read -r inputs cov corp <<<"$(status_of)" || true
ran=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$log" | tail -1)
found=$(comm -13 <(echo "$before") <(ls "$build/findings"))
echo "fuzz-timer: ${ran:-${inputs:-0}} inputs run in $(($(date +%s) - start))s, coverage ${cov:-?}" \
    "edges, corpus $(ls "$build/corpus" | wc -l) inputs ($build/corpus)"
if [ -n "$found" ]; then
    for f in $found; do
        echo "finding: $build/findings/$f"
        echo "  replay: $build/timer_model_fuzz $build/findings/$f"
    done
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "fuzz-timer: the fuzzer ended with status $status and left no input; the end of $log:"
    tail -20 "$log"
    exit 1
fi
echo "no findings"
