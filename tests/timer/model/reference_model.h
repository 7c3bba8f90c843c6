// SPDX-License-Identifier: Apache-2.0
// An executable statement of the time service's rules, to compare the real service
// with. Written to be read against the rules, not to be fast: a periodic timer is
// reloaded by adding its interval again and again, the tick length is found by
// walking the table of lengths candidate by candidate over all four slots. It shares
// no code with the service. It also stands for the test board and run time: it
// records every platform call with its interrupt level as the fake board does.
//
// Kept deliberately as the service does it:
//   - settimeofday refuses a tv_usec outside 0 to 999999 with EINVAL and touches
//     nothing (no board call, no masking);
//   - getitimer with a valid slot and a null record gives EFAULT;
//   - a slot is armed by a flag of its own, not by a non-zero expiry, so that an
//     expiry of 0 s 0 us (the clock having been set below zero) is one like any other;
//   - times compare by the difference of their seconds wrapped to 32 bits and read
//     as signed, so that they keep their order across the wrap of tv_sec;
//   - a notification that calls setitimer on its slot leaves the slot as that call
//     made it: the tick neither disarms nor reloads it afterwards.
#ifndef TESTS_TIMER_MODEL_REFERENCE_MODEL_H
#define TESTS_TIMER_MODEL_REFERENCE_MODEL_H

#include "observation.h"
#include "steps.h"

#include <cstdint>
#include <string>
#include <vector>

namespace timer_check {

constexpr int nslots = 4;

struct Slot {
    Time interval;
    Time value; // absolute time of day of the next expiry; zero while disarmed
    int handler = no_handler;
    bool armed = false;
};

// What the fake board reports, with its defaults, and what it keeps.
struct BoardModel {
    int32 tod = 1000;
    uint32 longest_tick = 20000000;
    uint32 count = 0;
    bool callback_registered = false;
    uint32 running_tick = 0; // last length programmed or returned by the callback
};

struct ServiceModel {
    Time curtime;
    uint32 tick = 0;
    uint32 maxtick = 0;
    Slot slots[nslots];
    int32 nitimers = 0;
    std::uint64_t writes[nslots] = {}; // setitimer calls that stored into each slot
};

struct ReferenceModel {
    BoardModel board;
    ServiceModel service;
    int level = 0;      // interrupt level as the run time keeps it
    bool ended = false; // a failed assertion ended the program

    // Set by the step just applied.
    bool clock_set_in_tick = false; // a handler set the time of day during a tick
    std::uint64_t reload_additions = 0;
    bool reload_too_long = false;       // stopped after reload_budget additions
    bool zero_expiry_on_arming = false; // an expiry landed on 0 s 0 us
    bool zero_expiry_on_reload = false;
    bool crossed_wrap = false;         // a tick took the clock past the wrap of the seconds
    bool rearmed_from_handler = false; // a handler's setitimer stored into its own slot
    bool rearmed_from_signal = false;  // so did a signal handler's

    static constexpr std::uint64_t reload_budget = 1u << 16;

    Observation apply(const Step &step, int errno_before);

    bool running() const { return service.tick != 0; }
    // getitimer's report of a slot, without the call.
    Record report(int which) const;
    // gettimeofday's reading at the board's count, without the call.
    Time time_of_day() const;
    // A broken invariant of the rules, described; empty when all hold.
    std::string broken_invariant(bool after_tick) const;
    // Additions the next tick's reloads would take with no time passing.
    std::uint64_t pending_reload_additions() const;

  private:
    int err = 0;
    bool in_interrupt = false;
    Time clock_plan;     // what the clock-setting handler sets during this tick
    int rearm_which = 0; // the re-arming notifications' setitimer during this tick
    Request rearm_plan;
    bool signal_rearms = false;
    int notified = -1; // the slot being notified
    std::vector<Event> events;

    long long perform(const Step &step, Memory &memory);

    // The platform, as the fake board answers and records it.
    void board_call(int op, long long arg);
    int32 sbd_gettod();
    uint32 sbd_inittimer();
    void sbd_settimer(uint32 usec);
    uint32 sbd_gettimer();
    void sbd_settod(int32 seconds);
    void sig_raise(int signal, std::uintptr_t ctx);
    int disable_all();
    void enable_all();
    void setmask(int mask);

    // The service.
    int timerstart();
    int gettimeofday(long long *tv, long long *tz);
    int settimeofday(Time tv);
    int getitimer(int which, long long *value);
    int setitimer(int which, const Request *value, long long *ovalue);
    uint32 clocktick(uint32 ticks, std::uintptr_t ctx);
    void notify(int which, std::uintptr_t ctx);
    void call_handler(int handler, Time lateness, std::uintptr_t ctx);
    void rearm_from_notification();
    void move_past_curtime(Slot &slot);
    uint32 reselect_tick() const;
    uint32 period(const Slot &slot) const;
};

// A periodic slot's reload as the rules state it: the expiry plus the interval, again
// and again, until the sum is later than the clock, times compared by the wrapped
// difference of their seconds. Counts each addition in `additions` and gives up,
// returning false with `expiry` partly moved, once that count would pass `budget`.
// The model's ticks reload so; tests/timer/reload_reference_test.cpp checks the
// service's reload against it. bench/literal/literal_timer.cpp has a copy of its own,
// for the bare board, where this file's C++ library does not exist.
bool reload_by_repeated_addition(Time &expiry, Time interval, Time clock, std::uint64_t budget,
                                 std::uint64_t &additions);

// Whether a step keeps to the board's contract and to the limits of this harness in
// the model's present state: no tick before the timer runs, ticks x tick below 2^32,
// no reload that would need more than reload_budget additions, nothing after a
// failed assertion.
bool admissible(const ReferenceModel &model, const Step &step);

} // namespace timer_check

#endif
