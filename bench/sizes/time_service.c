// SPDX-License-Identifier: Apache-2.0
/* The time service alone, without stdio: the time of day read and set, and
 * periodic work from an interval timer's handler. */
#include <sys/time.h>

static volatile unsigned runs;

static void periodic_work(const struct timeval *lateness, void *ctx) {
    (void)lateness;
    (void)ctx;
    runs = runs + 1;
}

int main(void) {
    struct timeval now;
    if (gettimeofday(&now, 0) != 0)
        return 1;
    now.tv_sec += 3600;
    if (settimeofday(&now, 0) != 0)
        return 2;
    const struct itimerval every_10ms = {{0, 10000}, {0, 10000}, periodic_work};
    if (setitimer(ITIMER_PROF, &every_10ms, 0) != 0)
        return 3;
    while (runs < 3) {
    }
    return 0;
}
