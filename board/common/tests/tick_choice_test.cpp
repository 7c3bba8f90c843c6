// SPDX-License-Identifier: Apache-2.0
// The tick length that the time service chooses for the armed timers is the one
// the board then really ticks at, measured on Count from one tick to the next.
#include "check.h"
#include "timing.h"

#include <signal.h>

namespace {

constexpr uint32_t jitter_usec = 5; // most allowed between two ticks' latencies

void ignore(int) {}
void ignore_expiry(const timeval *, void *) {}

struct timer {
    int which;
    int32_t interval_sec;
    int32_t interval_usec;
};

struct row {
    const char *name;
    timer timers[2];
    int ntimers;
    uint32_t tick_usec;
};

const row rows[] = {
    {"nothing armed: the longest table length the board supports", {}, 0, 20000000},
    {"500 ms", {{ITIMER_REAL, 0, 500000}}, 1, 500000},
    {"1 s", {{ITIMER_VIRTUAL, 1, 0}}, 1, 1000000},
    {"7 s", {{ITIMER_PROF, 7, 0}}, 1, 1000000},
    {"2 hours: the longest length", {{3, 7200, 0}}, 1, 20000000},
    {"300 ms and 500 ms", {{ITIMER_REAL, 0, 500000}, {ITIMER_PROF, 0, 300000}}, 2, 100000},
    {"1.5 ms: nothing fits, the shortest length", {{3, 0, 1500}}, 1, 1000},
};

void disarm_all() {
    const itimerval off = {};
    for (int which = 0; which < 4; ++which)
        setitimer(which, &off, nullptr);
}

void ticks_as_chosen(const row &r) {
    printf("%s\n", r.name);
    disarm_all();
    for (int i = 0; i < r.ntimers; ++i) {
        const timer &t = r.timers[i];
        const itimerval v = {{t.interval_sec, t.interval_usec}, {1, 0}, ignore_expiry};
        CHECK_EQ(setitimer(t.which, &v, nullptr), 0);
    }
    CHECK_EQ(board_tick_usec(), r.tick_usec);

    // The first tick after the change may count ticks already passed; from then on
    // each interrupt brings one tick, a tick length after the previous.
    timing::wait_for_tick();
    uint32_t previous = board_count();
    for (int i = 0; i < 2; ++i) {
        const uint32_t ticks = timing::stats().ticks;
        timing::wait_for_tick();
        const uint32_t now = board_count();
        CHECK_EQ(timing::stats().ticks - ticks, 1u);
        const uint32_t length = timing::counts_for_usec(r.tick_usec);
        const uint32_t jitter = timing::counts_for_usec(jitter_usec);
        CHECK_IN(now - previous, length - jitter, length + jitter);
        previous = now;
    }
}

} // namespace

int main() {
    const int signals[] = {SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1};
    for (const int sig : signals)
        signal(sig, ignore);
    timeval tv;
    CHECK_EQ(gettimeofday(&tv, nullptr), 0);
    CHECK_EQ(board_longest_tick(), timing::longest_tick_usec());
    for (const row &r : rows)
        ticks_as_chosen(r);
    return check::result();
}
