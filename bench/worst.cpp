// SPDX-License-Identifier: Apache-2.0
// Worst cases of the delivered time service, for an interrupt-latency budget: the
// longest tick (four slots due, each on the catch-up path, two signals and two
// handlers that return at once) and the longest masked region of each call, over
// a grid of inputs; scripts/bench.sh publishes the largest of each with its input.
//
// The masked regions are metered by the benchmark board's masking hooks (built
// with BENCH_METER_MASKED): from the masking hook to the unmasking one.
#include "bench_board.h"
#include "board/console.h"
#include "meter.h"

#include <stdint.h>
#include <sys/time.h>

namespace {

constexpr unsigned repetitions = 60;

void empty_handler(const timeval *, void *) {}

void disarm_all() {
    const itimerval zero = {};
    for (int which = 0; which < 4; ++which)
        setitimer(which, &zero, nullptr);
}

void set_clock(time_t seconds) {
    const timeval t = {seconds, 0};
    settimeofday(&t, nullptr);
}

// Slots 0 and 1 raise their signals, 2 and 3 call a handler.
void arm_four(timeval interval, timeval value) {
    for (int which = 0; which < 4; ++which) {
        const itimerval request = {interval, value, which >= 2 ? empty_handler : nullptr};
        setitimer(which, &request, nullptr);
    }
}

struct interval {
    const char *name;
    timeval value;
};

constexpr interval intervals[] = {
    {"1 ms", {0, 1000}},
    {"0.999999 s", {0, 999999}},
    {"1 s", {1, 0}},
    {"1.999999 s", {1, 999999}},
    {"3600.999999 s", {3600, 999999}},
    {"100000000.999999 s", {100000000, 999999}},
};

struct jump {
    const char *name;
    time_t seconds;
};

constexpr jump jumps[] = {{"1 s", 1}, {"1 h", 3600}, {"1 day", 86400}, {"10^9 s", 1000000000}};

constexpr time_t base = 1000000;

void longest_tick() {
    char name[160];
    for (const interval &i : intervals) {
        for (const jump &j : jumps) {
            for (unsigned r = 0; r < repetitions; ++r) {
                disarm_all();
                set_clock(base);
                arm_four(i.value, i.value);
                set_clock(base + j.seconds);
                meter_begin();
                bench_tick(1);
                meter_end();
            }
            snprintf(name, sizeof name, "tick, four due, interval %s, clock set %s ahead", i.name,
                     j.name);
            meter_report("worst", name, repetitions, 0);
        }
    }
}

template <typename Call>
void masked(const char *name, Call call) {
    for (unsigned r = 0; r < repetitions; ++r) {
        bench_meter_masked = true;
        call();
        bench_meter_masked = false;
    }
    meter_report("masked", name, repetitions, 0);
}

void masked_regions() {
    timeval now;
    const unsigned counts[] = {0, 999999, 4294967295u};
    char name[160];
    for (const unsigned count : counts) {
        bench_gettimer_count = count;
        snprintf(name, sizeof name, "gettimeofday, board count %u us", count);
        masked(name, [&now] { gettimeofday(&now, nullptr); });
        const timeval set = {base, 0};
        snprintf(name, sizeof name, "settimeofday, board count %u us", count);
        masked(name, [&set] { settimeofday(&set, nullptr); });
    }
    bench_gettimer_count = 0;

    itimerval report;
    disarm_all();
    set_clock(base);
    masked("getitimer, slot disarmed", [&report] { getitimer(0, &report); });
    const itimerval armed = {{0, 1000}, {1, 500000}, nullptr};
    setitimer(0, &armed, nullptr);
    masked("getitimer, slot armed, expiry ahead", [&report] { getitimer(0, &report); });
    set_clock(base + 10);
    masked("getitimer, slot armed, expiry passed", [&report] { getitimer(0, &report); });

    // setitimer on slot 0 with three other slots armed alike, as periodic timers
    // and as one-shot timers with that time to their expiry.
    for (const interval &i : intervals) {
        disarm_all();
        set_clock(base);
        arm_four(i.value, i.value);
        const itimerval periodic = {i.value, i.value, nullptr};
        snprintf(name, sizeof name, "setitimer, re-arming, four periodic slots of %s", i.name);
        masked(name, [&periodic] { setitimer(0, &periodic, nullptr); });
        disarm_all();
        arm_four({0, 0}, i.value);
        const itimerval oneshot = {{0, 0}, i.value, nullptr};
        snprintf(name, sizeof name, "setitimer, re-arming, four one-shot slots of %s", i.name);
        masked(name, [&oneshot] { setitimer(0, &oneshot, nullptr); });
    }
    disarm_all();
    const itimerval zero = {};
    masked("setitimer, disarming a disarmed slot", [&zero] { setitimer(0, &zero, nullptr); });
}

} // namespace

extern "C" void run_worst_cases(void) {
    // The first call starts the board timer: the longest masked region of
    // gettimeofday, once per program, with the board's real-time clock read in it.
    timeval start;
    bench_meter_masked = true;
    gettimeofday(&start, nullptr);
    bench_meter_masked = false;
    meter_report("masked", "gettimeofday, first call (starts the board timer)", 1, 0);
    longest_tick();
    masked_regions();
}
