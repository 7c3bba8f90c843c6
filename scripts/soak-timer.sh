#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Long randomized runs of the time service against its reference model: many seeded
# sequences, each in a process of its own, as many at a time as there are
# processors, with a progress line every few seconds.
#   scripts/soak-timer.sh [--preset P] [--seed S] [--count N] [--seconds T]
#                         [--jobs J] [--steps M]
# Defaults: preset host (sanitizers on; i386, or mipsel under qemu-mipsel), a random
# first seed (printed), 20000 sequences of 2000 steps, no time limit, a job per
# processor. --seed S --count 1 runs the sequence of seed S again. For a failing
# seed: the first difference, a shortened failing sequence and the command that runs
# it again; the exit status is then 1.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { # the comment at the top
    sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"
}
preset=host flags=() seed=
while [ $# -gt 0 ]; do
    case "$1" in
    -h | --help) usage; exit 0 ;;
    --preset) preset=${2:?--preset wants host, i386 or mipsel}; shift 2 ;;
    --seed) seed=${2:?--seed wants a number}; shift 2 ;;
    --count | --seconds | --jobs | --steps) flags+=("$1" "${2:?$1 wants a number}"); shift 2 ;;
    *) echo "soak-timer.sh: unknown argument '$1'" >&2; echo "(--help for the usage)" >&2; exit 2 ;;
    esac
done
case "$preset" in host | i386 | mipsel) ;; *) echo "soak-timer.sh: no preset '$preset' here (host, i386, mipsel)" >&2; exit 2 ;; esac
[ -n "$seed" ] || seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
scripts/setup.sh

build=build/timer-soak-$preset
cmake --preset "$preset" -B "$build" >/dev/null
log=$(cmake --build "$build" --target timer_model_soak 2>&1) || { echo "$log"; exit 1; }

runner=()
[ "$preset" = mipsel ] && runner=(qemu-mipsel)
exec "${runner[@]}" "$build/tests/timer/model/timer_model_soak" --seed "$seed" "${flags[@]}" \
    ${runner:+--runner "${runner[0]}"} --replay "scripts/soak-timer.sh --preset $preset"
