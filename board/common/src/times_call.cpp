// SPDX-License-Identifier: Apache-2.0
// times(), and through it clock(), on the time service's clock: its own unit, so
// that only a program that asks for the processor time links the time service.
#include <stdint.h>
#include <sys/time.h>
#include <sys/times.h>
#include <time.h>

extern "C" {

// clock() and times() count the time of day since the first call: the board has
// one program, which runs all the time.
clock_t times(struct tms *buffer) {
    timeval now;
    if (gettimeofday(&now, nullptr) != 0)
        return static_cast<clock_t>(-1);
    static timeval start;
    static bool started;
    if (!started) {
        start = now;
        started = true;
    }
    uint32_t seconds = static_cast<uint32_t>(now.tv_sec) - static_cast<uint32_t>(start.tv_sec);
    int32_t usec = now.tv_usec - start.tv_usec;
    if (usec < 0) {
        usec += 1000000;
        --seconds;
    }
    constexpr uint32_t usec_per_tick = 1000000 / CLOCKS_PER_SEC;
    const uint32_t ticks =
        seconds * CLOCKS_PER_SEC + static_cast<uint32_t>(usec) / usec_per_tick; // wraps as clock_t
    if (buffer != nullptr) {
        buffer->tms_utime = static_cast<clock_t>(ticks);
        buffer->tms_stime = 0;
        buffer->tms_cutime = 0;
        buffer->tms_cstime = 0;
    }
    return static_cast<clock_t>(ticks);
}

} // extern "C"
