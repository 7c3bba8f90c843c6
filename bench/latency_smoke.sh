#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs the latency program once: every grid point, for both kinds of handler, must
# have collected all of its samples (a handler that the tick never reaches hangs the
# program), and no sample may come before its tick's match.
set -euo pipefail
run=$1 program=$2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
bash "$run" --timeout 240 "$program" >"$log" || { cat "$log"; exit 1; }
awk -F'\t' '
    $1 != "latency" {next}
    {points[$2]++}
    $4 != 120 {print "too few samples: " $2 ", " $3 ": " $4; bad = 1}
    $6 + 0 <= 0 || $6 + 0 > $7 + 0 {print "samples out of order: " $0; bad = 1}
    END {
        if (points["handler"] != 5 || points["signal"] != 5) {print "expected five grid points for each handler"; bad = 1}
        exit bad
    }' "$log"
