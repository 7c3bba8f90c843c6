// SPDX-License-Identifier: Apache-2.0
// No drift over many periods: after N ticks the board's ticks lie exactly N lengths
// on, the time service's clock has advanced exactly as Count has, and both agree
// with the RTC, which counts on a clock of its own (on a board that has one).
#include "check.h"
#include "timing.h"

#include <mips/sbd.h>
#include <signal.h>

namespace {

constexpr int64_t clock_tolerance_usec = 2; // the two readings' truncation and gap

volatile int alarms;
volatile int expiries;
void on_alarm(int) {
    alarms = alarms + 1;
}
void on_expiry(const timeval *, void *) {
    expiries = expiries + 1;
}

void arm(int which, int32_t interval_usec, itimer_handler_t handler) {
    const itimerval v = {{0, interval_usec}, {0, interval_usec}, handler};
    CHECK_EQ(setitimer(which, &v, nullptr), 0);
}

void disarm(int which) {
    const itimerval off = {};
    setitimer(which, &off, nullptr);
}

// 1 ms ticks are a fraction of counts long at most rates (166666 2/3 at 500/3 counts a
// microsecond): a whole number of counts for each would drift by 2/3 count a tick, 4 us in
// 3000 ticks.
void millisecond_ticks() {
    const timing::reading before = timing::read_clock();
    const uint64_t from = timing::stats().position;
    arm(3, 1000, on_expiry);
    CHECK_EQ(board_tick_usec(), 1000u);
    while (expiries < 3000)
        board_wait_for_interrupt();
    const timing::reading after = timing::read_clock();
    const board_timer_stats s = timing::stats();
    disarm(3);

    CHECK_EQ(s.position - from, 3000 * 1000 * timing::sub_per_usec);
    CHECK_IN(timing::clock_error_usec(before, after), -clock_tolerance_usec, clock_tolerance_usec);
}

// 30 s of 100 ms ticks for a 500 ms and a 300 ms timer: longer than Count's 32-bit
// span, so Count is followed from tick to tick.
void thirty_seconds() {
    const int rtc_before = _sbd_gettod();
    const timing::reading before = timing::read_clock();
    const uint64_t from = timing::stats().position;
    arm(ITIMER_REAL, 500000, nullptr);
    arm(ITIMER_PROF, 300000, on_expiry);
    CHECK_EQ(board_tick_usec(), 100000u);
    const int expiries_before = expiries;

    uint64_t elapsed_counts = 0;
    uint32_t last = before.count;
    while (alarms < 60) {
        board_wait_for_interrupt();
        const uint32_t now = board_count();
        elapsed_counts += now - last;
        last = now;
    }
    timing::reading after = timing::read_clock();
    elapsed_counts += after.count - last;
    const board_timer_stats s = timing::stats();
    const int rtc_after = _sbd_gettod();
    disarm(ITIMER_REAL);
    disarm(ITIMER_PROF);

    CHECK_EQ(s.position - from, 300 * 100000 * timing::sub_per_usec);
    CHECK_EQ(expiries - expiries_before, 100);
    const int64_t clock_usec = timing::usec_of(after.tv) - timing::usec_of(before.tv);
    const int64_t count_usec =
        static_cast<int64_t>(elapsed_counts * board_count_per_usec.den / board_count_per_usec.num);
    CHECK_IN(clock_usec - count_usec, -clock_tolerance_usec, clock_tolerance_usec);
    CHECK_IN(clock_usec, 30000000 - 10, 30000000 + 10);
#ifdef BOARD_HAS_RTC
    // The RTC shows whole seconds: 30 s from anywhere in a second is 30 or 31 of them.
    CHECK_IN(rtc_after - rtc_before, 30, 31);
#else
    CHECK_EQ(rtc_after, rtc_before); // the time of day the board keeps stands still
#endif
}

} // namespace

int main() {
    signal(SIGALRM, on_alarm);
    timeval tv;
    CHECK_EQ(gettimeofday(&tv, nullptr), 0);
    millisecond_ticks();
    thirty_seconds();
    return check::result();
}
