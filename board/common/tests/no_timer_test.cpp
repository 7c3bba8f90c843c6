// SPDX-License-Identifier: Apache-2.0
// A board without a timer: the time service cannot start it, reports ENODEV from
// gettimeofday and EINVAL from setitimer, and tries again at every call. The
// monotonic clock and sleeping, which take only Count and Compare, still work.
#include "check.h"
#include "timing.h"

#include <errno.h>
#include <time.h>

int main() {
    CHECK_EQ(board_longest_tick(), 0u);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        timeval tv = {-7, -7};
        errno = 0;
        CHECK_EQ(gettimeofday(&tv, nullptr), -1);
        CHECK_EQ(errno, ENODEV);
        CHECK_EQ(tv.tv_sec == -7 && tv.tv_usec == -7, true); // untouched
        CHECK_EQ(timing::stats().inits, static_cast<uint32_t>(2 * attempt - 1));

        const itimerval v = {{0, 100000}, {0, 100000}, nullptr};
        errno = 0;
        CHECK_EQ(setitimer(ITIMER_REAL, &v, nullptr), -1);
        CHECK_EQ(errno, EINVAL);
        CHECK_EQ(timing::stats().inits, static_cast<uint32_t>(2 * attempt));
    }
    itimerval report = {{1, 1}, {1, 1}, nullptr};
    CHECK_EQ(getitimer(ITIMER_REAL, &report), 0);
    CHECK_EQ(report.it_interval.tv_sec == 0 && report.it_value.tv_usec == 0, true);
    const timeval set = {1800000000, 0};
    CHECK_EQ(settimeofday(&set, nullptr), 0);
    CHECK_EQ(board_tick_usec(), 0u);

    timing::spin_usec(20000);
    const board_timer_stats s = timing::stats();
    CHECK_EQ(s.interrupts, 0u);
    CHECK_EQ(s.ticks, 0u);

    timespec before, after;
    errno = 0;
    CHECK_EQ(clock_gettime(CLOCK_REALTIME, &before), -1);
    CHECK_EQ(errno, ENODEV);
    CHECK_EQ(clock_gettime(CLOCK_MONOTONIC, &before), 0);
    const timespec t = {0, 50000000};
    CHECK_EQ(nanosleep(&t, nullptr), 0); // woken by its own wake-up, no tick running
    CHECK_EQ(clock_gettime(CLOCK_MONOTONIC, &after), 0);
    const int64_t slept =
        (after.tv_sec - before.tv_sec) * int64_t{1000000000} + (after.tv_nsec - before.tv_nsec);
    CHECK_IN(slept, 50000000, 50300000);
    CHECK_EQ(timing::stats().interrupts, 1u);
    CHECK_EQ(timing::stats().ticks, 0u);
    return check::result();
}
