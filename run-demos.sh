#!/usr/bin/env bash
# The main job: builds both components for their targets and runs the demos.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
for preset in i386 mipsel; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done

# --- The simulator module registry: its demo on i386 ---------------------------
# One simulator instance from start-up to uninstallation on the stand-in
# framework, then the same start-up with the trace module's install failing.
cmake --build --preset i386 --target hookreg-demo
hookreg_demo=build/i386/sim/framework/demo/hookreg-demo
echo
echo "=== hookreg demo (i386): a whole instance, --verbose"
"$hookreg_demo" --verbose
echo
echo "=== hookreg demo (i386): the trace module's install fails, --fail-install=trace"
status=0
"$hookreg_demo" --fail-install=trace || status=$?
echo "(exit status $status: start-up failed, as asked)"
[ "$status" -eq 1 ]

# --- The time service on QEMU's Malta board ----------------------------------
# Bare-metal MIPS32r2 build with the board layer; the demo runs under
# qemu-system-mipsel with -icount, so its transcript repeats exactly.
cmake --preset malta >/dev/null
cmake --build --preset malta
echo
echo "=== time service demo (Malta board, qemu-system-mipsel)"
board/malta/run.sh --timeout 120 build/malta/board/malta/demo/malta_demo.elf
