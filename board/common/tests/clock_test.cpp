// SPDX-License-Identifier: Apache-2.0
// gettimeofday across ticks: it starts from the RTC, never goes back, keeps its
// microseconds normalised, carries into the seconds, and advances as Count does,
// between ticks of 20 s (where the board's count since the tick passes 1 s) and
// of 1 ms alike. settimeofday sets it, carries included.
#include "check.h"
#include "start_time.h"
#include "timing.h"

#include <mips/sbd.h>

namespace {

// The run command starts the RTC, and a board without one its clock, there.
constexpr int32_t rtc_base = board::start_time;
constexpr int64_t tolerance_usec = 2;

void on_expiry(const timeval *, void *) {}

// Reads the clock every step_usec for span_usec: returns the second carries seen.
int readings_across_ticks(uint32_t step_usec, uint32_t span_usec) {
    const timing::reading first = timing::read_clock();
    timing::reading previous = first;
    int carries = 0;
    for (uint32_t t = 0; t < span_usec; t += step_usec) {
        timing::spin_usec(step_usec);
        const timing::reading r = timing::read_clock();
        CHECK_IN(r.tv.tv_usec, 0, 999999);
        CHECK_IN(timing::usec_of(r.tv) - timing::usec_of(previous.tv), 0, 2 * step_usec);
        CHECK_IN(timing::clock_error_usec(first, r), -tolerance_usec, tolerance_usec);
        carries += r.tv.tv_sec - previous.tv.tv_sec;
        previous = r;
    }
    return carries;
}

void starts_from_the_rtc() {
    CHECK_EQ(_sbd_gettod(), rtc_base);
    timeval tv;
    CHECK_EQ(gettimeofday(&tv, nullptr), 0);
    CHECK_EQ(tv.tv_sec, rtc_base);
    CHECK_IN(tv.tv_usec, 0, 100); // microseconds since the timer started
    timezone tz = {5, 5};
    CHECK_EQ(gettimeofday(&tv, &tz), 0);
    CHECK_EQ(tz.tz_minuteswest == 0 && tz.tz_dsttime == 0, true);
}

void long_ticks() {
    CHECK_EQ(board_tick_usec(), 20000000u);
    CHECK_EQ(readings_across_ticks(3700, 1500000), 1);
    CHECK_EQ(timing::stats().ticks, 0u); // all of it within the first 20 s tick
}

void millisecond_ticks() {
    const itimerval v = {{0, 1000}, {0, 1000}, on_expiry};
    CHECK_EQ(setitimer(3, &v, nullptr), 0);
    CHECK_EQ(board_tick_usec(), 1000u);
    timing::wait_for_tick(); // with the 1.5 s that passed since the last tick
    const uint32_t ticks = timing::stats().ticks;
    CHECK_EQ(readings_across_ticks(370, 1200000), 1);
    CHECK_IN(timing::stats().ticks - ticks, 1199, 1201);
    const itimerval off = {};
    setitimer(3, &off, nullptr);
}

// {s, 999990} plus 20 us reads as {s + 1, 10}, give or take the reading's gap.
void set_and_carry() {
    const timeval set = {rtc_base + 100, 999990};
    const uint32_t count = board_count();
    CHECK_EQ(settimeofday(&set, nullptr), 0);
    timing::spin_usec(20);
    timeval tv;
    gettimeofday(&tv, nullptr);
    const uint32_t elapsed = board_count_to_usec(board_count() - count);
    CHECK_EQ(tv.tv_sec, set.tv_sec + 1);
    CHECK_IN(tv.tv_usec, 10, 10 + elapsed);
    CHECK_IN(readings_across_ticks(1000, 50000), 0, 0);
}

} // namespace

int main() {
    starts_from_the_rtc();
    long_ticks();
    millisecond_ticks();
    set_and_carry();
    return check::result();
}
