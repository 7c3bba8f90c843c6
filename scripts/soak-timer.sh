#!/usr/bin/env bash
# Long randomized runs of the time service against its reference model: many seeded
# sequences, each in a process of its own, several at a time. Prints the seeds run,
# the steps and what they exercised; for a failing seed, the first difference and a
# shortened failing sequence. Exits non-zero on any failure.
#   scripts/soak-timer.sh [SEQUENCES [STEPS]]   default 20000 sequences of 2000 steps
# Environment:
#   PRESET        host (default: sanitizers on), i386, or mipsel (under qemu-mipsel)
#   SEED          first seed (default: taken from the clock, and printed)
#   SOAK_SECONDS  start no new sequence after that many seconds (default: no limit)
#   JOBS          sequences at a time (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

sequences=${1:-20000}
steps=${2:-2000}
preset=${PRESET:-host}
seed=${SEED:-$(date +%s)}
jobs=${JOBS:-$(nproc)}
build=build/timer-soak-$preset

cmake --preset "$preset" -B "$build" >/dev/null
cmake --build "$build" --target timer_model_soak

runner=()
[ "$preset" = mipsel ] && runner=(qemu-mipsel)
exec "${runner[@]}" "$build/tests/timer/model/timer_model_soak" --first "$seed" \
    --count "$sequences" --steps "$steps" --jobs "$jobs" --seconds "${SOAK_SECONDS:-0}"
