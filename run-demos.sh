#!/usr/bin/env bash
# The main job: builds both components for their targets, as they ship, and runs
# the demos: the module registry's on i386 Linux, the time service's on QEMU's
# Malta board.
set -euo pipefail
cd "$(dirname "$0")"
for arg in "$@"; do
    case "$arg" in
    -h | --help) echo "usage: ./run-demos.sh   builds both components and runs their demos"; exit 0 ;;
    *) echo "run-demos.sh: unknown argument '$arg'" >&2
       echo "usage: ./run-demos.sh   builds both components and runs their demos" >&2; exit 2 ;;
    esac
done
scripts/setup.sh

build() { # preset targets...
    local preset=$1
    shift
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target "$@"
}

echo "=== building"
build i386 hookreg hookreg-demo timer
build mipsel timer
build malta timer malta_demo
echo "delivered objects:"
echo "  hookreg (i386 Linux)         build/i386/sim/libhookreg.a"
echo "  timer (MIPS32r2 bare metal)  build/malta/arch/mips/hal/libtimer.a"

# --- The simulator module registry: its demo on i386 ---------------------------
# One simulator instance from start-up to uninstallation on the stand-in
# framework, then the same start-up with the trace module's install failing.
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
echo
echo "=== time service demo (Malta board, qemu-system-mipsel)"
board/malta/run.sh --timeout 120 build/malta/board/malta/demo/malta_demo.elf
