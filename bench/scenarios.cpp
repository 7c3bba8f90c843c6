// The measured scenarios: each a few lines of set-up through the public calls and
// the board's tick callback, then many repetitions of the measured call, each
// bracketed by the meter. Set-up between repetitions is not counted.
#include <sys/time.h>

#include "bench_board.h"
#include "meter.h"
#include "reference_tick.h"

namespace {

constexpr unsigned many = 1000;

void disarm_all() {
    const itimerval zero = {};
    for (int which = 0; which < 4; ++which)
        setitimer(which, &zero, nullptr);
}

void arm(int which, timeval interval, timeval value) {
    const itimerval request = {interval, value, nullptr};
    setitimer(which, &request, nullptr);
}

// What the meter itself costs, so that it can be taken off the other figures.
void meter_overhead() {
    for (unsigned i = 0; i < many; ++i) {
        meter_begin();
        meter_end();
    }
    meter_report("meter overhead", many);
}

void tick_nothing_due() {
    disarm_all();
    arm(0, {0, 0}, {100000000, 0});
    for (unsigned i = 0; i < many; ++i) {
        meter_begin();
        bench_tick(1);
        meter_end();
    }
    meter_report("tick, nothing due, one slot armed", many);
}

void tick_all_four_due() {
    disarm_all();
    for (int which = 0; which < 4; ++which)
        arm(which, {0, 1000}, {0, 1000});
    for (unsigned i = 0; i < many; ++i) {
        meter_begin();
        bench_tick(1);
        meter_end();
    }
    meter_report("tick, all four slots due, signals raised", many);
}

struct jump {
    const char *service_name;
    const char *reference_name;
    int seconds;
    unsigned reference_repetitions; // the reference walks every interval passed over
};

constexpr jump jumps[] = {
    {"tick reloading a 1 ms timer after a 1 s jump", "reference reload after a 1 s jump", 1, 100},
    {"tick reloading a 1 ms timer after a 1 hour jump", "reference reload after a 1 hour jump",
     3600, 3},
    {"tick reloading a 1 ms timer after a 1 day jump", "reference reload after a 1 day jump", 86400,
     1},
};

void tick_after_clock_jump(const jump &j) {
    disarm_all();
    arm(0, {0, 1000}, {0, 1000});
    for (unsigned i = 0; i < 100; ++i) {
        timeval now;
        gettimeofday(&now, nullptr);
        now.tv_sec += j.seconds;
        settimeofday(&now, nullptr);
        meter_begin();
        bench_tick(1);
        meter_end();
    }
    meter_report(j.service_name, 100);
}

void reference_after_clock_jump(const jump &j) {
    reference_service reference = {{1000, 0}, 1000, {}};
    reference.slots[0] = {{0, 1000}, {1000, 1000}, nullptr};
    for (unsigned i = 0; i < j.reference_repetitions; ++i) {
        reference.curtime.tv_sec += j.seconds;
        meter_begin();
        reference_tick(&reference, 1);
        meter_end();
    }
    meter_report(j.reference_name, j.reference_repetitions);
}

// Four armed periods that no length above the shortest fits: the re-selection
// walks every candidate over every slot.
void setitimer_worst_reselection() {
    disarm_all();
    for (int which = 0; which < 4; ++which)
        arm(which, {0, 1500}, {1, 0});
    const itimerval request = {{0, 1500}, {1, 0}, nullptr};
    for (unsigned i = 0; i < many; ++i) {
        meter_begin();
        setitimer(0, &request, nullptr);
        meter_end();
    }
    meter_report("setitimer, re-selection over four armed slots", many);
}

void calls() {
    disarm_all();
    arm(0, {0, 500000}, {2, 0});
    bench_gettimer_count = 1234;
    itimerval report;
    for (unsigned i = 0; i < many; ++i) {
        meter_begin();
        getitimer(0, &report);
        meter_end();
    }
    meter_report("getitimer", many);
    timeval now;
    for (unsigned i = 0; i < many; ++i) {
        meter_begin();
        gettimeofday(&now, nullptr);
        meter_end();
    }
    meter_report("gettimeofday", many);
    for (unsigned i = 0; i < many; ++i) {
        meter_begin();
        settimeofday(&now, nullptr);
        meter_end();
    }
    meter_report("settimeofday", many);
    bench_gettimer_count = 0;
}

} // namespace

extern "C" void run_scenarios(void) {
    timeval start;
    gettimeofday(&start, nullptr); // starts the board timer
    meter_overhead();
    tick_nothing_due();
    tick_all_four_due();
    for (const jump &j : jumps)
        tick_after_clock_jump(j);
    for (const jump &j : jumps)
        reference_after_clock_jump(j);
    setitimer_worst_reselection();
    calls();
}
