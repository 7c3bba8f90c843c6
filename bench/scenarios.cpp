// SPDX-License-Identifier: Apache-2.0
// The measured scenarios: each a few lines of set-up through the public calls and
// the board's tick callback, then repetitions of the measured call, each bracketed
// by the meter. Set-up between repetitions is not counted.
//
// Built twice: once against the delivered time service, once against the literal
// transcription (with literal/literal_names.h included first, which renames the
// calls). Each build folds what the calls report (results, every slot's report,
// the clock) into a digest per scenario; the two builds
// must give the same digests.
#include "bench_board.h"
#include "meter.h"

#include <stdint.h>
#include <sys/time.h>

#ifndef bench_implementation
#define bench_implementation "delivered"
#define bench_literal false
#endif

namespace {

constexpr unsigned many = 1000;

uint32_t digest = 2166136261u;
bool checking;

void observe(uint32_t word) {
    if (checking)
        digest = (digest ^ word) * 16777619u;
}

// What a program can see of the service after a call: every slot's report and the clock.
void observe_state() {
    for (int which = 0; which < 4; ++which) {
        itimerval report;
        observe(static_cast<uint32_t>(getitimer(which, &report)));
        observe(static_cast<uint32_t>(report.it_interval.tv_sec));
        observe(static_cast<uint32_t>(report.it_interval.tv_usec));
        observe(static_cast<uint32_t>(report.it_value.tv_sec));
        observe(static_cast<uint32_t>(report.it_value.tv_usec));
        observe(report.it_handler != nullptr);
    }
    timeval now;
    observe(static_cast<uint32_t>(gettimeofday(&now, nullptr)));
    observe(static_cast<uint32_t>(now.tv_sec));
    observe(static_cast<uint32_t>(now.tv_usec));
}

void report(const char *scenario, unsigned repetitions) {
    meter_report(bench_implementation, scenario, repetitions, digest);
    digest = 2166136261u;
}

// Every scenario starts from no timer armed and the same clock, whatever the
// board's clock said and the scenarios before did.
void start_afresh() {
    const itimerval zero = {};
    for (int which = 0; which < 4; ++which)
        setitimer(which, &zero, nullptr);
    const timeval start = {1000000, 0};
    settimeofday(&start, nullptr);
}

void arm(int which, timeval interval, timeval value) {
    const itimerval request = {interval, value, nullptr};
    observe(static_cast<uint32_t>(setitimer(which, &request, nullptr)));
}

void tick_nothing_due() {
    start_afresh();
    arm(0, {0, 0}, {100000000, 0});
    for (unsigned i = 0; i < many; ++i) {
        meter_begin();
        const unsigned length = bench_tick(1);
        meter_end();
        observe(length);
    }
    observe_state();
    report("tick, nothing due (one slot armed)", many);
}

// Every slot raises its signal.
void tick_four_due() {
    start_afresh();
    for (int which = 0; which < 4; ++which)
        arm(which, {0, 1000}, {0, 1000});
    for (unsigned i = 0; i < many; ++i) {
        meter_begin();
        const unsigned length = bench_tick(1);
        meter_end();
        observe(length);
    }
    observe_state();
    report("tick, four due, signals", many);
}

// A tick after the clock was set forward by a jump: a 1 ms timer is behind by the
// whole jump and must be moved on past the new time. The literal transcription
// walks every interval passed over, so it runs fewer repetitions of the long
// jumps; the results are compared over the repetitions both run.
struct jump {
    const char *name;
    uint32_t msec;
};

constexpr jump jumps[] = {
    {"catch-up of a 1 ms timer after a 1 ms jump", 1},
    {"catch-up of a 1 ms timer after a 10 ms jump", 10},
    {"catch-up of a 1 ms timer after a 100 ms jump", 100},
    {"catch-up of a 1 ms timer after a 1 s jump", 1000},
    {"catch-up of a 1 ms timer after a 10 s jump", 10000},
    {"catch-up of a 1 ms timer after a 100 s jump", 100000},
    {"catch-up of a 1 ms timer after a 1000 s jump", 1000000},
    {"catch-up of a 1 ms timer after a 1 h jump", 3600000},
    {"catch-up of a 1 ms timer after a 10000 s jump", 10000000},
    {"catch-up of a 1 ms timer after a 1 day jump", 86400000},
};

// Repetitions both implementations run; the literal one runs no more.
unsigned checked_repetitions(uint32_t msec) {
    return msec <= 100 ? 100 : msec <= 1000 ? 10 : 1;
}

void catch_up(const jump &j, bool literal) {
    start_afresh();
    arm(0, {0, 1000}, {0, 1000});
    const unsigned checked = checked_repetitions(j.msec);
    const unsigned repetitions = literal ? checked : 100;
    for (unsigned i = 0; i < repetitions; ++i) {
        checking = i < checked;
        timeval now;
        gettimeofday(&now, nullptr);
        now.tv_sec += static_cast<time_t>(j.msec / 1000);
        now.tv_usec += static_cast<suseconds_t>(j.msec % 1000 * 1000);
        if (now.tv_usec >= 1000000) {
            now.tv_usec -= 1000000;
            ++now.tv_sec;
        }
        settimeofday(&now, nullptr);
        meter_begin();
        const unsigned length = bench_tick(1);
        meter_end();
        observe(length);
        observe_state();
    }
    checking = true;
    report(j.name, repetitions);
}

// Four armed periods that no length above the shortest fits, each of them longer
// than every candidate: the re-selection walks every candidate over every slot,
// and every match is a division.
void setitimer_worst_reselection() {
    start_afresh();
    for (int which = 0; which < 4; ++which)
        arm(which, {3600, 999999}, {1, 0});
    const itimerval request = {{3600, 999999}, {1, 0}, nullptr};
    for (unsigned i = 0; i < many; ++i) {
        meter_begin();
        const int result = setitimer(0, &request, nullptr);
        meter_end();
        observe(static_cast<uint32_t>(result));
    }
    observe_state();
    report("setitimer, worst re-selection (four slots, nothing fits)", many);
}

// Not measured: the edges where a literal reading and the service could part, for
// the comparison of results only. A handler that re-arms its own slot, ticks across
// the wrap of the seconds, and a one-shot timer expiring on 0 s 0 us.
void rearming_handler(const timeval *lateness, void *) {
    observe(static_cast<uint32_t>(lateness->tv_sec));
    observe(static_cast<uint32_t>(lateness->tv_usec));
    const itimerval again = {{0, 0}, {0, 3000}, rearming_handler};
    observe(static_cast<uint32_t>(setitimer(2, &again, nullptr)));
}

void edges() {
    start_afresh();
    const timeval before_wrap = {2147483647, 990000};
    settimeofday(&before_wrap, nullptr);
    arm(0, {0, 1000}, {0, 1000});
    const itimerval rearming = {{0, 2000}, {0, 2000}, rearming_handler};
    observe(static_cast<uint32_t>(setitimer(2, &rearming, nullptr)));
    for (unsigned i = 0; i < 30; ++i) {
        observe(bench_tick(1));
        observe_state();
    }
    start_afresh();
    const timeval below_zero = {-1, 998000};
    settimeofday(&below_zero, nullptr);
    arm(1, {0, 0}, {0, 2000}); // expires at 0 s 0 us
    for (unsigned i = 0; i < 4; ++i) {
        observe(bench_tick(1));
        observe_state();
    }
    report("check: re-arming handler, wrap of the seconds, expiry on 0 s 0 us", 1);
}

void calls() {
    start_afresh();
    arm(0, {0, 500000}, {2, 0});
    bench_gettimer_count = 1234;
    itimerval slot;
    for (unsigned i = 0; i < many; ++i) {
        meter_begin();
        const int result = getitimer(0, &slot);
        meter_end();
        observe(static_cast<uint32_t>(result));
    }
    observe(static_cast<uint32_t>(slot.it_value.tv_sec));
    observe(static_cast<uint32_t>(slot.it_value.tv_usec));
    report("getitimer (armed slot)", many);

    timeval now = {};
    for (unsigned i = 0; i < many; ++i) {
        meter_begin();
        const int result = gettimeofday(&now, nullptr);
        meter_end();
        observe(static_cast<uint32_t>(result));
    }
    observe(static_cast<uint32_t>(now.tv_sec));
    observe(static_cast<uint32_t>(now.tv_usec));
    report("gettimeofday", many);

    // The board's own work in settimeofday, its real-time clock write, is measured
    // apart with this same time (platform.cpp) and taken off.
    const timeval set = {1000000, 500000};
    for (unsigned i = 0; i < many; ++i) {
        meter_begin();
        const int result = settimeofday(&set, nullptr);
        meter_end();
        observe(static_cast<uint32_t>(result));
    }
    observe_state();
    report("settimeofday", many);
    bench_gettimer_count = 0;
}

} // namespace

extern "C" void run_scenarios(void) {
    checking = true;
    timeval start;
    gettimeofday(&start, nullptr); // starts the board timer
    tick_nothing_due();
    tick_four_due();
    for (const jump &j : jumps)
        catch_up(j, bench_literal);
    setitimer_worst_reselection();
    calls();
    edges();
}
