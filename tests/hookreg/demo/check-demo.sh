#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs the demo and compares what it printed with a transcript.
#   check-demo.sh DEMO STATUS EXPECTED_STDOUT EXPECTED_STDERR [ARGS...]
# The line numbers of assertion reports are compared as LINE.
set -uo pipefail
demo=$1 status=$2 expected_out=$3 expected_err=$4
shift 4

out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
"$demo" "$@" >"$out" 2>"$err"
got=$?

fail=0
if [ "$got" -ne "$status" ]; then
    echo "FAIL: exit status $got, expected $status"
    fail=1
fi
diff -u --label expected --label printed "$expected_out" "$out" || { echo "FAIL: standard output differs"; fail=1; }
sed -E 's/hookreg\.cpp:[0-9]+:/hookreg.cpp:LINE:/' "$err" |
    diff -u --label expected --label printed "$expected_err" - || { echo "FAIL: standard error differs"; fail=1; }
[ $fail -eq 0 ] && echo "demo $*: output as expected"
exit $fail
