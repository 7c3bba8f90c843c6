#!/usr/bin/env bash
# Runs many more seeded random sequences of registry calls against the registry's
# model than the test run does, on the host side's presets (host with the
# sanitizers, i386 as shipped), each sequence in a process of its own.
#   scripts/soak-hookreg.sh [N] [preset...]     N sequences per preset (default 20000)
# Environment: SEED first seed (random otherwise; printed), SOAK_SECONDS run for this
# long per preset instead of N sequences, STEPS most steps per sequence (200),
# BUILD_ROOT where the presets are built (build).
# Stops at the first difference with its seed, the shortened sequence and the
# command that runs it again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

count=${1:-20000}
[ $# -gt 0 ] && shift
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(host i386)
seed=${SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
limit=(--count "$count")
[ -z "${SOAK_SECONDS:-}" ] || limit=(--count 0 --seconds "$SOAK_SECONDS")

for preset in "${presets[@]}"; do
    build="${BUILD_ROOT:-build}/$preset"
    echo "=== $preset ($build)"
    cmake --preset "$preset" -B "$build" >/dev/null
    cmake --build "$build" --target hookreg_model_soak
    "$build/tests/hookreg/model/hookreg_model_soak" --seed "$seed" "${limit[@]}" \
        --steps "${STEPS:-200}"
done
