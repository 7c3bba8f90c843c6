// SPDX-License-Identifier: Apache-2.0
// The POSIX clocks: CLOCK_REALTIME is the time service's time of day (to the
// microsecond; clock_settime sets it), CLOCK_MONOTONIC the time since the start of
// the program on Count (to the count, at the board's rate), which no setting of the time
// of day moves; and C11's timespec_get on the time of day.
#include "board_time.h"
#include "count_time.h"

#include <errno.h>
#include <sys/time.h>
#include <time.h>

namespace {

bool valid_nsec(long nsec) {
    return nsec >= 0 && nsec < static_cast<long>(board::nsec_per_sec);
}

} // namespace

extern "C" {

int clock_gettime(clockid_t clock, struct timespec *t) {
    if (clock == CLOCK_MONOTONIC) {
        *t = board::counts_to_timespec(board_elapsed_count());
        return 0;
    }
    if (clock != CLOCK_REALTIME) {
        errno = EINVAL;
        return -1;
    }
    timeval now;
    if (gettimeofday(&now, nullptr) != 0)
        return -1; // ENODEV: the board has no timer
    t->tv_sec = now.tv_sec;
    t->tv_nsec = static_cast<long>(now.tv_usec) * 1000;
    return 0;
}

int clock_getres(clockid_t clock, struct timespec *resolution) {
    long nsec;
    if (clock == CLOCK_MONOTONIC)
        nsec = board::count_resolution_nsec();
    else if (clock == CLOCK_REALTIME)
        nsec = 1000;
    else {
        errno = EINVAL;
        return -1;
    }
    if (resolution != nullptr)
        *resolution = {0, nsec};
    return 0;
}

// Only the time of day can be set; the nanoseconds are truncated to microseconds.
int clock_settime(clockid_t clock, const struct timespec *t) {
    if (clock != CLOCK_REALTIME || !valid_nsec(t->tv_nsec)) {
        errno = EINVAL;
        return -1;
    }
    const timeval tv = {t->tv_sec, static_cast<suseconds_t>(t->tv_nsec / 1000)};
    return settimeofday(&tv, nullptr);
}

int timespec_get(struct timespec *t, int base) {
    if (base != TIME_UTC || clock_gettime(CLOCK_REALTIME, t) != 0)
        return 0;
    return base;
}

} // extern "C"
