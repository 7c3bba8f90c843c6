// SPDX-License-Identifier: Apache-2.0
// times(), and through it clock(), on Count since the start: its own unit, so that
// only a program that asks for the processor time links the extension of Count.
#include "board_time.h"
#include "count_time.h"

#include <stdint.h>
#include <sys/times.h>
#include <time.h>

extern "C" {

// clock() and times() count the program's time from its start, on Count: they
// never go backwards, whatever the time of day is set to. The board has one
// program, which runs all the time: all of it is user time. The ticks wrap as
// clock_t after 49.7 days.
clock_t times(struct tms *buffer) {
    const uint64_t usec = board::counts_to_nsec(board_elapsed_count()) / 1000;
    constexpr uint32_t usec_per_tick = 1000000 / CLOCKS_PER_SEC;
    const auto ticks = static_cast<clock_t>(usec / usec_per_tick);
    if (buffer != nullptr) {
        buffer->tms_utime = ticks;
        buffer->tms_stime = 0;
        buffer->tms_cutime = 0;
        buffer->tms_cstime = 0;
    }
    return ticks;
}

} // extern "C"
