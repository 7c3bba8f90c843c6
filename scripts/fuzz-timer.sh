#!/usr/bin/env bash
# Coverage-guided fuzzing of the time service against its reference model with
# Debian's clang and libFuzzer (ASan and UBSan on), for a bounded time. A build of its
# own, apart from the presets. The corpus starts from the test run's seeded sequences
# and is kept between runs; a failing input lands in build/fuzz-timer/findings/, and
# running the fuzzer on that file alone prints the sequence that fails.
#   scripts/fuzz-timer.sh [SECONDS]   default 600
# Environment: FUZZ_JOBS, fuzzing processes at a time (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh fuzz

seconds=${1:-600}
jobs=${FUZZ_JOBS:-1}
build=build/fuzz-timer

cmake -S tests/timer/model/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build"

mkdir -p "$build/corpus" "$build/findings"
[ -n "$(ls -A "$build/corpus")" ] || "$build/timer_model_fuzz_seeds" "$build/corpus" 64

# The service's setitimer is linked in place of the host's, and libFuzzer arms its
# per-input timeout with setitimer: -timeout=0 leaves it alone, and timeout(1) bounds
# the whole run instead.
parallel=()
[ "$jobs" -gt 1 ] && parallel=(-fork="$jobs")
timeout --kill-after=30 $((seconds + 300)) \
    "$build/timer_model_fuzz" -max_total_time="$seconds" -timeout=0 -max_len=8192 \
    -artifact_prefix="$build/findings/" -print_final_stats=1 "${parallel[@]}" "$build/corpus"
