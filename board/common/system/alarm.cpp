// SPDX-License-Identifier: Apache-2.0
// alarm, ualarm and pause on the time service's real-time interval timer
// (ITIMER_REAL, which raises SIGALRM): an alarm set replaces the one before, whose
// time left is the result.
#include "board/board.h"
#include "board_time.h"

#include <errno.h>
#include <mips/intr.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// The time service's longest request, in seconds.
constexpr unsigned longest_seconds = 100000000;

bool set_real_timer(const itimerval &setting, itimerval &previous) {
    previous = {};
    return setitimer(ITIMER_REAL, &setting, &previous) == 0;
}

} // namespace

extern "C" {

// The seconds left of the alarm before, to the nearest second but at least 1
// while one was set. Longer than the time service takes: its longest, 3.17 years.
unsigned alarm(unsigned seconds) {
    const itimerval setting = {
        {0, 0},
        {static_cast<time_t>(seconds < longest_seconds ? seconds : longest_seconds), 0},
        nullptr};
    itimerval previous;
    if (!set_real_timer(setting, previous))
        return 0;
    const timeval &left = previous.it_value;
    unsigned result = static_cast<unsigned>(left.tv_sec) + (left.tv_usec >= 500000 ? 1 : 0);
    if (result == 0 && left.tv_usec != 0)
        result = 1;
    return result;
}

// The microseconds left of the timer before (up to the largest useconds_t).
useconds_t ualarm(useconds_t usec, useconds_t interval) {
    const auto as_timeval = [](useconds_t u) {
        return timeval{static_cast<time_t>(u / 1000000), static_cast<suseconds_t>(u % 1000000)};
    };
    const itimerval setting = {as_timeval(interval), as_timeval(usec), nullptr};
    itimerval previous;
    if (!set_real_timer(setting, previous))
        return 0;
    const uint64_t left = uint64_t(static_cast<uint32_t>(previous.it_value.tv_sec)) * 1000000 +
                          static_cast<uint32_t>(previous.it_value.tv_usec);
    const useconds_t most = static_cast<useconds_t>(-1);
    return left < most ? static_cast<useconds_t>(left) : most;
}

// Waits until a signal's handler has run; then -1 with EINTR, as always.
int pause(void) {
    if (!board_in_interrupt()) {
        const uint32_t signals = board::signals_delivered();
        const int caller = spln(SPL_NONE);
        const int open = spln(SPL_ALL);
        while (board::signals_delivered() == signals) {
            board_idle(open);
            spln(SPL_ALL);
        }
        splx(caller);
    }
    errno = EINTR;
    return -1;
}

} // extern "C"
