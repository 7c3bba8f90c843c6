#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs many more seeded random sequences of registry calls against the registry's
# model than the test run does, on the host side's presets (host with the
# sanitizers, i386 as shipped): each sequence in a process of its own, as many at a
# time as there are processors, with a progress line every few seconds.
#   scripts/soak-hookreg.sh [--preset P]... [--seed S] [--count N] [--seconds T]
#                           [--jobs J] [--steps M]
# Defaults: presets host and i386, a random first seed (printed), 20000 sequences of
# up to 200 steps per preset, no time limit, a job per processor. --seed S --count 1
# runs the sequence of seed S again. Every difference is reported with its seed, a
# shortened sequence and the command that runs it again; the exit status is then 1.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { # the comment at the top
    sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"
}
presets=() flags=() seed=
while [ $# -gt 0 ]; do
    case "$1" in
    -h | --help) usage; exit 0 ;;
    --preset) presets+=("${2:?--preset wants host or i386}"); shift 2 ;;
    --seed) seed=${2:?--seed wants a number}; shift 2 ;;
    --count | --seconds | --jobs | --steps) flags+=("$1" "${2:?$1 wants a number}"); shift 2 ;;
    *) echo "soak-hookreg.sh: unknown argument '$1'" >&2; echo "(--help for the usage)" >&2; exit 2 ;;
    esac
done
[ ${#presets[@]} -gt 0 ] || presets=(host i386)
for preset in "${presets[@]}"; do
    case "$preset" in host | i386) ;; *) echo "soak-hookreg.sh: no preset '$preset' here (host, i386)" >&2; exit 2 ;; esac
done
# One first seed for every preset, so that a difference on one can be tried on the other.
[ -n "$seed" ] || seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
scripts/setup.sh

status=0
for preset in "${presets[@]}"; do
    build=build/$preset
    echo "=== $preset ($build)"
    cmake --preset "$preset" >/dev/null
    log=$(cmake --build "$build" --target hookreg_model_soak 2>&1) || { echo "$log"; exit 1; }
    "$build/tests/hookreg/model/hookreg_model_soak" --seed "$seed" "${flags[@]}" \
        --replay "scripts/soak-hookreg.sh --preset $preset" || status=1
done
exit $status
