// SPDX-License-Identifier: Apache-2.0
// The time service compiled into the fuzzer, with a way back to its program-start
// state. libFuzzer runs every input in the same process, and the service keeps its
// state in file-local statics that only this translation unit can reach. The reset
// puts back the whole record of shared state at once: should the service gain a
// static outside that record, it belongs here too, or inputs would leak state into
// each other and findings would not replay.
#include "arch/mips/hal/timer.cpp"

void reset_time_service() {
    state = shared_state{};
}
