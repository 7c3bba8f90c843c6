// SPDX-License-Identifier: Apache-2.0
// Shared by the time service's tests. Every test runs in a process of its own, so
// the service starts from its program-start state each time.
#ifndef TESTS_TIMER_TIMER_FIXTURE_H
#define TESTS_TIMER_TIMER_FIXTURE_H

#include "fake_board.h"
#include "target_abi.h"

#include <ostream>

#include <gtest/gtest.h>

namespace target {
inline bool operator==(const timeval &a, const timeval &b) {
    return a.tv_sec == b.tv_sec && a.tv_usec == b.tv_usec;
}
inline std::ostream &operator<<(std::ostream &os, const timeval &t) {
    return os << '{' << t.tv_sec << ", " << t.tv_usec << '}';
}
inline bool operator==(const itimerval &a, const itimerval &b) {
    return a.it_interval == b.it_interval && a.it_value == b.it_value &&
           a.it_handler == b.it_handler;
}
inline std::ostream &operator<<(std::ostream &os, const itimerval &v) {
    return os << "{interval " << v.it_interval << ", value " << v.it_value << ", handler "
              << reinterpret_cast<const void *>(v.it_handler) << '}';
}
} // namespace target

// Checks after every test that the service kept the board's contract.
class TimeService : public ::testing::Test {
  protected:
    void TearDown() override {
        for (const std::string &v : fake::violations())
            ADD_FAILURE() << "board contract: " << v;
    }

    // Starts the board timer through the first reading of the clock.
    static void start(int tod = 1000, target::uint32 longest_tick = 20000000) {
        fake::board().tod = tod;
        fake::board().longest_tick = longest_tick;
        target::timeval tv{};
        ASSERT_EQ(target::gettimeofday(&tv, nullptr), 0);
        fake::clear_calls();
    }

    // The clock as read with the board's count at 0 (the moment of the last tick).
    static target::timeval clock_at_tick() {
        const target::uint32 saved = fake::board().count;
        fake::board().count = 0;
        target::timeval tv{};
        EXPECT_EQ(target::gettimeofday(&tv, nullptr), 0);
        fake::board().count = saved;
        return tv;
    }

    // Sets the clock as of the last tick (the board's count at 0).
    static void set_clock(target::timeval tv) {
        const target::uint32 saved = fake::board().count;
        fake::board().count = 0;
        ASSERT_EQ(target::settimeofday(&tv, nullptr), 0);
        fake::board().count = saved;
    }

    static int arm(int which, target::timeval value, target::timeval interval = {0, 0},
                   target::itimer_handler_t handler = nullptr) {
        const target::itimerval request{interval, value, handler};
        return target::setitimer(which, &request, nullptr);
    }

    // Arms a slot so that its stored expiry is the given time of day; moves the clock.
    static void arm_at(int which, target::timeval expiry, target::timeval interval = {0, 0},
                       target::itimer_handler_t handler = nullptr) {
        set_clock(from_usec(to_usec(expiry) - 1000000));
        ASSERT_EQ(arm(which, {1, 0}, interval, handler), 0);
    }

    static target::itimerval report(int which) {
        target::itimerval out{};
        EXPECT_EQ(target::getitimer(which, &out), 0);
        return out;
    }

    // Runs n ticks through the board's callback and checks that the clock advanced by
    // n times the length the board was running at: the service and the board agree
    // on the tick length.
    static target::uint32 tick(target::uint32 n, void *ctx = nullptr) {
        const target::timeval before = clock_at_tick();
        const unsigned long long length = fake::running_tick();
        const target::uint32 result = fake::tick(n, ctx);
        EXPECT_EQ(clock_at_tick(), plus_usec(before, n * length))
            << n << " ticks of " << length << " us";
        return result;
    }

    // Times as signed 64-bit microseconds, for the tests' own arithmetic.
    static long long to_usec(target::timeval t) { return t.tv_sec * 1000000ll + t.tv_usec; }
    static target::timeval from_usec(long long usec) {
        long long sec = usec / 1000000;
        long long rest = usec % 1000000;
        if (rest < 0) {
            rest += 1000000;
            --sec;
        }
        return {static_cast<target::int32>(sec), static_cast<target::int32>(rest)};
    }
    static target::timeval plus_usec(target::timeval t, long long usec) {
        return from_usec(to_usec(t) + usec);
    }
};

// Each suite is named after the call it tests (parameterised suites carry the call as
// their instantiation's name: Setitimer/BadSlot), so that a run of one call's tests is
// a filter away: --gtest_filter='Setitimer*' or ctest -R '^timer\.Setitimer[./]'.
// Start is the board timer's start, which the first request makes; Clocktick the
// board's tick callback; MaskingHooks the interrupt-masking hooks.
using Start = TimeService;
using Gettimeofday = TimeService;
using Settimeofday = TimeService;
using Getitimer = TimeService;
using Setitimer = TimeService;
using Clocktick = TimeService;
using MaskingHooks = TimeService;

#endif
