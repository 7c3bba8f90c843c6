// SPDX-License-Identifier: Apache-2.0
// Sleeping: nanosleep, usleep and sleep. The time is measured on Count since the
// start of the program (the monotonic clock), so setting the time of day does not
// move the end of a sleep. The CPU waits in its wait instruction, woken by the
// tick timer at the end of the time (board::wake_after) or by any interrupt on the
// way, and the clock is read again after each. A signal's handler that runs
// meanwhile ends the sleep early with EINTR.
#include "board/board.h"
#include "board_time.h"
#include "count_time.h"

#include <errno.h>
#include <mips/intr.h>
#include <time.h>
#include <unistd.h>

namespace {

// The longest span a single wake-up covers; a longer sleep waits in steps.
constexpr uint32_t longest_wake = 0x40000000;

// Waits until counts have passed from now, at level 0 whatever the caller's level
// (which comes back on return). 0, or EINTR with the counts still to go in left.
int sleep_counts(uint64_t counts, uint64_t &left) {
    const uint32_t signals = board::signals_delivered();
    const int caller = spln(SPL_NONE);
    const int open = spln(SPL_ALL);
    const uint64_t deadline = board_elapsed_count() + counts;
    int result = 0;
    for (;;) {
        const uint64_t now = board_elapsed_count();
        if (now >= deadline)
            break;
        if (board::signals_delivered() != signals) {
            left = deadline - now;
            result = EINTR;
            break;
        }
        const uint64_t rest = deadline - now;
        if (board::wake_after(rest < longest_wake ? static_cast<uint32_t>(rest) : longest_wake))
            board_idle(open);
        spln(SPL_ALL);
    }
    splx(caller);
    return result;
}

// nanosleep's work with a request already checked; remaining may be null.
int sleep_for(const timespec &request, timespec *remaining) {
    if (board_in_interrupt()) {
        errno = EINVAL; // nothing would wake a handler that waits
        return -1;
    }
    uint64_t left = 0;
    if (sleep_counts(board::timespec_to_counts(request), left) == 0)
        return 0;
    if (remaining != nullptr)
        *remaining = board::counts_to_timespec(left);
    errno = EINTR;
    return -1;
}

} // namespace

extern "C" {

int nanosleep(const struct timespec *request, struct timespec *remaining) {
    if (request == nullptr) {
        errno = EFAULT;
        return -1;
    }
    if (request->tv_sec < 0 || request->tv_nsec < 0 ||
        request->tv_nsec >= static_cast<long>(board::nsec_per_sec)) {
        errno = EINVAL;
        return -1;
    }
    return sleep_for(*request, remaining);
}

int usleep(useconds_t usec) {
    if (usec >= 1000000) {
        errno = EINVAL;
        return -1;
    }
    const timespec request = {0, static_cast<long>(usec) * 1000};
    return sleep_for(request, nullptr);
}

// The seconds not slept, rounded up, when a signal's handler ended the sleep.
unsigned sleep(unsigned seconds) {
    const unsigned longest = 0x7fffffff; // time_t's range
    timespec request = {static_cast<time_t>(seconds < longest ? seconds : longest), 0};
    timespec remaining = {0, 0};
    if (sleep_for(request, &remaining) == 0)
        return 0;
    if (errno != EINTR)
        return seconds;
    return static_cast<unsigned>(remaining.tv_sec) + (remaining.tv_nsec != 0 ? 1 : 0) +
           (seconds - static_cast<unsigned>(request.tv_sec));
}

} // extern "C"
