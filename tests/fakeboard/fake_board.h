// SPDX-License-Identifier: Apache-2.0
// A fake board-support package, run time and C library for the time service's
// tests. A test chooses what the board reports, drives ticks through the callback
// that the service registered, and reads back every call made to the platform with
// the interrupt level in force at that moment.
//
// The fake checks the board's contract by itself: every board call but
// _sbd_settod must be made with every interrupt masked (level 8).
#ifndef TESTS_FAKEBOARD_FAKE_BOARD_H
#define TESTS_FAKEBOARD_FAKE_BOARD_H

#include "target_abi.h"

#include <functional>
#include <string>
#include <vector>

namespace fake {

constexpr int level_all = 8;  // every interrupt masked
constexpr int level_none = 0; // every interrupt open

enum class Op { gettod, settod, inittimer, settimer, gettimer, sig_raise };

struct Call {
    Op op;
    long long arg; // seconds, microseconds or signal number, as the call takes
    int level;     // interrupt level at the call
    bool in_interrupt;
};

struct Raise {
    int code;
    int signal;
    void *ctx;
    int level;
};

struct AssertReport {
    std::string file;
    int line;
    std::string function;
    std::string expression;
};

// What the board reports; a test sets these before the service asks.
struct Settings {
    int tod = 1000;                         // _sbd_gettod
    target::uint32 longest_tick = 20000000; // _sbd_inittimer; 0 = no timer
    target::uint32 count = 0;               // _sbd_gettimer
};

Settings &board();

const std::vector<Call> &calls();
std::vector<Call> calls_of(Op op);
const std::vector<Raise> &raises();
void clear_calls();

// Interrupt level as the run time keeps it.
int level();
void set_level(int level);

// Contract breaches seen so far, as readable lines.
const std::vector<std::string> &violations();

bool timer_registered();
// Runs the registered tick callback as the timer interrupt would: at level 8,
// marked as interrupt context. Returns the callback's result.
target::uint32 tick(target::uint32 ticks, void *ctx = nullptr);
// The tick length the board is running at: the last one given to _sbd_settimer or
// returned by the tick callback; 0 before either.
target::uint32 running_tick();

// What the run time does when _sig_raise delivers a signal, after recording it: a
// signal handler of the program, which may call back into the service. None by
// default.
void on_signal(std::function<void(int signal, void *ctx)> action);

int errno_value();
void set_errno(int value);

// Runs f; true when it ended in a failed target assertion, whose report is kept.
bool ends_in_assertion(const std::function<void()> &f);
const AssertReport &last_assertion();

namespace detail {
void record(Op op, long long arg);
}

} // namespace fake

#endif
