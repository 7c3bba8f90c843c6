// The time service compiled into the fuzzer, with a way back to its program-start
// state. libFuzzer runs every input in the same process, and the service keeps its
// state in file-local statics that only this translation unit can reach. The reset
// names that state: should the service gain a static of its own, it belongs here
// too, or inputs would leak state into each other and findings would not replay.
#include "arch/mips/hal/timer.cpp"

void reset_time_service() {
    curtime = timeval{0, 0};
    tick = 0;
    maxtick = 0;
    for (itimerval &slot : itimers)
        slot = itimerval{};
    nitimers = 0;
}
