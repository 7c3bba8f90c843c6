// SPDX-License-Identifier: Apache-2.0
// Ticks the board could not take in time come all in one call of the tick
// callback, and the clock loses none of them: after interrupts were masked for
// several ticks, and when a shorter tick length finds several of its ticks already
// passed since the last tick.
#include "check.h"
#include "timing.h"

#include <mips/intr.h>
#include <signal.h>

namespace {

constexpr int64_t tolerance_usec = 2;
constexpr uint32_t latency_usec = 5;

timeval lateness[2];
volatile int expiries;
void on_expiry(const timeval *late, void *) {
    if (expiries < 2)
        lateness[expiries] = *late;
    expiries = expiries + 1;
}

volatile int alarms;
uint32_t alarm_count;
void on_alarm(int) {
    if (alarms == 0)
        alarm_count = board_count();
    alarms = alarms + 1;
}

// Slot 2 every 30 ms with 10 ms ticks; after its first expiry, 45 ms masked lets
// the ticks at 40, 50, 60 and 70 ms pass: they come in one call, in which the
// expiry due at 60 ms is seen 10 ms late. The next, at 90 ms, is on time.
void masked_for_several_ticks() {
    const itimerval v = {{0, 30000}, {0, 30000}, on_expiry};
    CHECK_EQ(setitimer(ITIMER_PROF, &v, nullptr), 0);
    const uint64_t from = timing::stats().position;
    while (expiries == 0)
        board_wait_for_interrupt();
    expiries = 0;
    const timing::reading before = timing::read_clock();
    const board_timer_stats s0 = timing::stats();

    const int mask = spln(SPL_ALL);
    timing::spin_usec(45000);
    splx(mask);

    const board_timer_stats s1 = timing::stats();
    CHECK_EQ(s1.callbacks - s0.callbacks, 1u);
    CHECK_EQ(s1.ticks - s0.ticks, 4u);
    CHECK_EQ(s1.position - from, 7 * 10000 * timing::sub_per_usec);
    CHECK_EQ(expiries, 1);
    CHECK_EQ(lateness[0].tv_sec == 0 && lateness[0].tv_usec == 10000, true);
    CHECK_IN(timing::clock_error_usec(before, timing::read_clock()), -tolerance_usec,
             tolerance_usec);

    while (expiries < 2)
        board_wait_for_interrupt();
    CHECK_EQ(lateness[1].tv_sec == 0 && lateness[1].tv_usec == 0, true);
    CHECK_EQ(timing::stats().position - from, 9 * 10000 * timing::sub_per_usec);
    const itimerval off = {};
    setitimer(ITIMER_PROF, &off, nullptr);
}

// With nothing armed the ticks are 20 s long. 350 ms after the last one, slot 0
// every 100 ms: three 100 ms ticks have passed, and come at once; the first expiry,
// 100 ms after the last tick, is overdue and signalled at once; the next comes
// with the tick at 400 ms. The clock goes on without a step.
void shorter_length_after_a_long_wait() {
    CHECK_EQ(board_tick_usec(), 20000000u);
    const board_timer_stats s0 = timing::stats();
    timing::spin_usec(350000);
    const timing::reading before = timing::read_clock();

    const itimerval v = {{0, 100000}, {0, 100000}, nullptr};
    const uint32_t arming = board_count();
    CHECK_EQ(setitimer(ITIMER_REAL, &v, nullptr), 0);
    const timing::reading after = timing::read_clock();

    const board_timer_stats s1 = timing::stats();
    CHECK_EQ(s1.callbacks - s0.callbacks, 1u);
    CHECK_EQ(s1.ticks - s0.ticks, 3u);
    CHECK_EQ(alarms, 1);
    CHECK_IN(alarm_count - arming, 0, timing::counts_for_usec(latency_usec));
    CHECK_IN(timing::clock_error_usec(before, after), -tolerance_usec, tolerance_usec);

    while (alarms < 2)
        board_wait_for_interrupt();
    CHECK_EQ(timing::stats().position - s0.position, 4 * 100000 * timing::sub_per_usec);
    const itimerval off = {};
    setitimer(ITIMER_REAL, &off, nullptr);
}

} // namespace

int main() {
    signal(SIGALRM, on_alarm);
    timeval tv;
    CHECK_EQ(gettimeofday(&tv, nullptr), 0);
    masked_for_several_ticks();
    shorter_length_after_a_long_wait();
    return check::result();
}
