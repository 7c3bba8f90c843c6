#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs every test on every target: configure, build and test each CMake preset.
#   ./run-tests.sh [PRESET...]   the presets host, i386, amd64, mipsel, one a board
#                                (board/BOARD: malta, mipssim, ...), clang (default: all)
# Each preset's whole output goes to build/logs/PRESET.log; shown here are a line per
# preset, any warning, the output of failing tests and a table at the end. Every
# preset is run even when one fails; the exit status is 1 when any failed.
set -euo pipefail
cd "$(dirname "$0")"

mapfile -t boards < <(scripts/boards.sh)
all=(host i386 amd64 mipsel "${boards[@]}" clang)
usage() { echo "usage: ./run-tests.sh [--help] [PRESET...]   PRESET: ${all[*]} (default: all)"; }
presets=()
for arg in "$@"; do
    case "$arg" in
    -h | --help) usage; exit 0 ;;
    -*) echo "run-tests.sh: unknown option '$arg'" >&2; usage >&2; exit 2 ;;
    *)
        [[ " ${all[*]} " == *" $arg "* ]] || { echo "run-tests.sh: unknown preset '$arg'" >&2; usage >&2; exit 2; }
        presets+=("$arg") ;;
    esac
done
[ ${#presets[@]} -gt 0 ] || presets=("${all[@]}")

scripts/setup.sh
mkdir -p build/logs

# The output of failing tests in a CTest log: from each failed test's status line
# to the start of the next test.
failed_output() {
    awk '/^ *Start +[0-9]+: |^ *[0-9]+\/[0-9]+ Test +#/ { show = 0 }
         /^ *[0-9]+\/[0-9]+ Test +#.*(\*\*\*|Not Run)/ { show = 1 }
         show { print "    " $0 }' "$1"
}

# How far a preset's run has come, from its log: configuring, the build's step
# (ninja's [N/M] and what it does), or the tests done of all.
progress() { # log
    local last
    last=$(grep -aE '^\[[0-9]+/[0-9]+\] |^ *[0-9]+/[0-9]+ Test +#|^-- (Configuring|Generating|Build files)' "$1" |
        tail -n 1 || true)
    case "$last" in
    '['*) echo "building ${last%%]*}]$(sed -E 's/^\[[0-9]+\/[0-9]+\] //; s/(.{60}).*/\1.../; s/^/ /' <<<"$last")" ;;
    *Test*) echo "testing: $(sed -E 's/^ *([0-9]+)\/([0-9]+) .*/\1 of \2 tests done/' <<<"$last")" ;;
    *) echo "configuring" ;;
    esac
}

rows=() unbuilt=() total_tests=0 total_passed=0 total_failed=0 status=0
for preset in "${presets[@]}"; do
    log=build/logs/$preset.log
    echo "=== $preset (full output: $log)"
    start=$(date +%s)
    ok=1
    # A line every 15 s on how far it has come, so that no step is silent.
    cmake --workflow --preset "$preset" >"$log" 2>&1 &
    pid=$!
    next=$((start + 15))
    while kill -0 "$pid" 2>/dev/null; do
        sleep 1
        now=$(date +%s)
        if [ "$now" -ge "$next" ]; then
            echo "    $preset, $((now - start)) s: $(progress "$log")"
            next=$((now + 15))
        fi
    done
    wait "$pid" || ok=0
    seconds=$(($(date +%s) - start))
    grep -E 'warning:|CMake Warning' "$log" | sed 's/^/    /' || true
    closing=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1 || true)
    if [ -n "$closing" ]; then
        tests=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$closing")
        failed=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$closing")
        passed=$((tests - failed))
        if [ "$ok" -eq 0 ] && [ "$failed" -eq 0 ]; then
            failed=1 passed=$((tests - 1)) # the run itself failed after its tests
        fi
        total_tests=$((total_tests + tests)) total_passed=$((total_passed + passed))
        total_failed=$((total_failed + failed))
        if [ "$ok" -eq 0 ]; then
            failed_output "$log"
            sed -n '/^The following tests FAILED:/,$p' "$log" | sed 's/^/    /'
        fi
        echo "$closing"
    else
        # Configuring or building failed: no tests ran.
        tests=- passed=- failed=build
        ok=0
        unbuilt+=("$preset")
        grep -E 'error|FAILED:|CMake Error' "$log" | head -40 | sed 's/^/    /' || true
        echo "    ... (last lines of $log:)"
        tail -15 "$log" | sed 's/^/    /'
    fi
    [ "$ok" -eq 1 ] || status=1
    rows+=("$(printf '%-8s %6s %7s %7s %8s' "$preset" "$tests" "$passed" "$failed" "$seconds")")
done

echo
printf '%-8s %6s %7s %7s %8s\n' preset tests passed failed seconds
printf '%s\n' "${rows[@]}"
echo "$total_passed passed, $total_failed failed"
[ ${#unbuilt[@]} -eq 0 ] || echo "not built, so not tested: ${unbuilt[*]}"
exit $status
