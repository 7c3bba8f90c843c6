// SPDX-License-Identifier: Apache-2.0
// An alarm loop: the SIGALRM handler re-arms its one-shot timer, a thousand times.
// Each alarm comes at the tick where its expiry falls, within a few microseconds of
// that tick, and the loop ends with nothing armed and the longest tick. Then the
// same from a timer handler that stops its own periodic timer, and one that changes
// its interval.
#include "check.h"
#include "timing.h"

#include <signal.h>

namespace {

using timing::stats;

constexpr uint32_t latency_usec = 5; // most allowed from a tick to its notification
constexpr int rearms = 1000;
// 200 ms from a whole second: every expiry's microseconds give a tick length that
// reaches it exactly (200 ms, or 1 ms for an expiry on a whole second).
constexpr int32_t step_usec = 200000;
const uint64_t step_sub = uint64_t{step_usec} * timing::sub_per_usec;

volatile int nalarms;
uint64_t first_position; // of the tick where the loop was armed
int late;                // alarms away from their expiry's tick
uint32_t worst_latency;  // counts from an alarm's tick to its handler

void arm_alarm() {
    const itimerval v = {{0, 0}, {0, step_usec}, nullptr};
    if (setitimer(ITIMER_REAL, &v, nullptr) != 0)
        ++late;
}

void on_alarm(int) {
    const board_timer_stats now = stats();
    const uint32_t count = board_count();
    const int k = nalarms + 1;
    const uint64_t due = first_position + uint64_t(k) * step_sub;
    if (now.position != due)
        ++late;
    const uint32_t latency = count - timing::count_at(now, due);
    if (latency > worst_latency)
        worst_latency = latency;
    nalarms = k;
    if (k <= rearms)
        arm_alarm();
}

void alarm_loop() {
    signal(SIGALRM, on_alarm);
    timeval tv;
    CHECK_EQ(gettimeofday(&tv, nullptr), 0); // starts the timer at a whole second
    first_position = stats().position;
    arm_alarm();
    // A loop that lost its timer ends at the deadline, with too few alarms.
    const uint64_t deadline = first_position + uint64_t(rearms + 3) * step_sub;
    while (nalarms < rearms + 1 && stats().position < deadline)
        board_wait_for_interrupt();
    CHECK_EQ(nalarms, rearms + 1);
    CHECK_EQ(late, 0);
    CHECK_IN(worst_latency, 0, timing::counts_for_usec(latency_usec));
    itimerval left;
    CHECK_EQ(getitimer(ITIMER_REAL, &left), 0);
    CHECK_EQ(left.it_value.tv_sec, 0);
    CHECK_EQ(left.it_value.tv_usec, 0);
    CHECK_EQ(board_tick_usec(), 20000000u); // nothing is left armed or counted
}

// Slot 2 every 100 ms with a handler that stops it at its third call; slot 3 every
// 100 ms with one that changes its interval to 300 ms at its second.
volatile int stops, changes;
uint64_t changed_at[4];

void stop_at_third(const timeval *, void *) {
    stops = stops + 1;
    if (stops == 3) {
        const itimerval off = {};
        setitimer(ITIMER_PROF, &off, nullptr);
    }
}

void change_at_second(const timeval *lateness, void *) {
    const int k = changes;
    if (k < 4)
        changed_at[k] = stats().position;
    if (lateness->tv_sec != 0 || lateness->tv_usec != 0)
        ++late;
    changes = k + 1;
    if (k + 1 == 2) {
        const itimerval v = {{0, 300000}, {0, 300000}, change_at_second};
        setitimer(3, &v, nullptr);
    }
}

void handlers_that_stop_and_change() {
    late = 0;
    const uint64_t from = stats().position;
    const itimerval every_100ms = {{0, 100000}, {0, 100000}, stop_at_third};
    CHECK_EQ(setitimer(ITIMER_PROF, &every_100ms, nullptr), 0);
    itimerval other = every_100ms;
    other.it_handler = change_at_second;
    CHECK_EQ(setitimer(3, &other, nullptr), 0);
    CHECK_EQ(board_tick_usec(), 100000u);
    const uint64_t deadline = from + 20 * 100000 * timing::sub_per_usec;
    while (changes < 4 && stats().position < deadline)
        board_wait_for_interrupt();
    const itimerval off = {};
    CHECK_EQ(setitimer(3, &off, nullptr), 0);
    CHECK_EQ(stops, 3); // stopped: no fourth call in the 800 ms since
    CHECK_EQ(late, 0);
    const uint64_t tick_sub = 100000 * timing::sub_per_usec;
    const uint64_t want[] = {1, 2, 5, 8};
    for (int k = 0; k < 4; ++k)
        CHECK_EQ(changed_at[k], from + want[k] * tick_sub);
    CHECK_EQ(board_tick_usec(), 20000000u);
}

} // namespace

int main() {
    alarm_loop();
    handlers_that_stop_and_change();
    return check::result();
}
