#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs the board's benchmark once and checks what must hold in every build: the
# delivered service and the literal transcription give the same results in every
# scenario, the delivered service costs no more than the literal transcription in
# any measured scenario, and a tick catching up a 1 ms timer costs the same, within
# 5 %, after a clock jump of 1 s up to 1 day.
set -euo pipefail
run=$1 program=$2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
bash "$run" --timeout 240 "$program" >"$log" || { cat "$log"; exit 1; }
awk -F'\t' '
    $1 != "scenario" {next}
    $2 == "delivered" {digest[$3] = $6; cost[$3] = $5 / $4; order[++n] = $3}
    $2 == "literal" {literal[$3] = $6; literal_cost[$3] = $5 / $4}
    $2 == "delivered" && $3 ~ /^catch-up of a 1 ms timer after a / && $3 !~ / (1|10|100) ms jump$/ {
        jump_cost = $5 / $4; print $3 ": " jump_cost " Count ticks a call"
        if (jumps == 0 || jump_cost < low) low = jump_cost
        if (jumps == 0 || jump_cost > high) high = jump_cost
        jumps++ }
    END {
        if (n < 10) {print "expected the scenarios of both implementations, found " n; exit 1}
        for (i = 1; i <= n; i++) {
            s = order[i]
            if (!(s in literal)) {print "the literal transcription did not run: " s; bad = 1}
            else if (digest[s] != literal[s]) {print "different results: " s; bad = 1}
            else if (s !~ /^check: / && cost[s] > literal_cost[s]) {
                printf "the delivered service costs more than the literal transcription: %s (%.2f against %.2f Count ticks a call)\n", s, cost[s], literal_cost[s]
                bad = 1
            }
        }
        if (jumps != 7) {print "expected seven jumps of 1 s or more, found " jumps; bad = 1}
        if (high > low * 1.05) {print "the catch-up cost grows with the jump"; bad = 1}
        exit bad
    }' "$log"
