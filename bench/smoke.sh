#!/usr/bin/env bash
# Runs the board's benchmark once and checks that a tick reloading a 1 ms timer
# costs the same, within 5 %, after a clock jump of 1 s, 1 hour and 1 day.
set -euo pipefail
run=$1 program=$2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
bash "$run" --timeout 240 "$program" >"$log" || { cat "$log"; exit 1; }
awk -F'\t' '
    $1 == "scenario" && $2 ~ /^tick reloading a 1 ms timer after/ {
        cost = $4 / $3; print $2 ": " cost " Count ticks a call"
        if (n == 0 || cost < low) low = cost
        if (n == 0 || cost > high) high = cost
        n++ }
    END {
        if (n != 3) {print "expected three jump scenarios, found " n; exit 1}
        if (high > low * 1.05) {print "the reload cost grows with the jump"; exit 1}
    }' "$log"
