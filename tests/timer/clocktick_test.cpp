// SPDX-License-Identifier: Apache-2.0
// The tick callback and the interval timers it services: when a slot is due, how it
// is notified (signal or handler, once, in slot order), and what becomes of it
// (one-shot disarm, periodic reload), and the tick length it hands back.
#include "timer_fixture.h"

#include <vector>

namespace {

using target::itimerval;
using target::timeval;
using target::uint32;

int ctx_marker;
void *const ctx = &ctx_marker;

struct HandlerCall {
    int slot;
    timeval lateness;
    void *ctx;
    int level;
    size_t raises_before; // signals raised earlier in the same tick
    itimerval own_report; // the slot as getitimer saw it from inside the handler
    int level_after_report;
};

std::vector<HandlerCall> handler_calls;

template <int Slot>
void recording_handler(const timeval *lateness, void *ctx) {
    const int level = fake::level();
    itimerval own{};
    target::getitimer(Slot, &own);
    handler_calls.push_back(
        {Slot, *lateness, ctx, level, fake::raises().size(), own, fake::level()});
}

constexpr uint32 maxtick = 20000000;

struct DueCase {
    timeval expiry;
    timeval clock;
    bool due;
};

class Due : public TimeService, public ::testing::WithParamInterface<DueCase> {};

TEST_P(Due, SecondsDecideFirstSignedAndEqualIsDue) {
    const DueCase &c = GetParam();
    start();
    arm_at(0, c.expiry);
    set_clock(c.clock);
    const uint32 running = fake::running_tick();
    fake::clear_calls();
    const uint32 result = tick(0, ctx);
    if (c.due) {
        ASSERT_EQ(fake::raises().size(), 1u);
        EXPECT_EQ(fake::raises()[0].code, 0);
        EXPECT_EQ(fake::raises()[0].signal, target::sig::alrm);
        EXPECT_EQ(fake::raises()[0].ctx, ctx);
        EXPECT_EQ(report(0).it_value, (timeval{0, 0})) << "a one-shot timer is disarmed";
        EXPECT_EQ(result, maxtick);
    } else {
        EXPECT_TRUE(fake::raises().empty());
        EXPECT_EQ(report(0).it_value, from_usec(to_usec(c.expiry) - to_usec(c.clock)));
        EXPECT_EQ(result, running);
    }
    EXPECT_TRUE(fake::calls_of(fake::Op::settimer).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Clocktick, Due,
    ::testing::Values(DueCase{{10, 0}, {10, 0}, true}, DueCase{{10, 0}, {9, 999999}, false},
                      DueCase{{11, 0}, {10, 999999}, false}, DueCase{{10, 500000}, {11, 0}, true},
                      DueCase{{10, 500000}, {10, 500001}, true},
                      DueCase{{10, 500000}, {10, 499999}, false}, DueCase{{3, 0}, {-5, 0}, false},
                      DueCase{{-5, 0}, {3, 0}, true}, DueCase{{0, 500000}, {-1, 999999}, false},
                      DueCase{{-1, 999999}, {0, 500000}, true}));

struct ReachCase {
    timeval before;
    bool due; // whether one tick of 1000 us reaches the expiry {10, 0}
};

class Reach : public TimeService, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(Reach, LastOneShotFallsBackToMaxtickWithoutProgrammingTheBoard) {
    start();
    arm_at(0, {10, 0});
    ASSERT_EQ(fake::running_tick(), 1000u) << "a whole-second one-shot timer ticks at 1000";
    set_clock(GetParam().before);
    fake::clear_calls();
    const uint32 result = tick(1, ctx);
    EXPECT_TRUE(fake::calls_of(fake::Op::settimer).empty());
    if (GetParam().due) {
        ASSERT_EQ(fake::raises().size(), 1u);
        EXPECT_EQ(fake::raises()[0].signal, target::sig::alrm);
        EXPECT_EQ(result, maxtick);
        EXPECT_EQ(report(0), (itimerval{{0, 0}, {0, 0}, nullptr}));
        // Nothing is armed: every following tick is one of maxtick.
        EXPECT_EQ(tick(1), maxtick);
        EXPECT_EQ(tick(3), maxtick);
    } else {
        EXPECT_TRUE(fake::raises().empty());
        EXPECT_EQ(result, 1000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Clocktick, Reach,
                         ::testing::Values(ReachCase{{9, 999000}, true},
                                           ReachCase{{9, 998999}, false}));

TEST_F(Clocktick, OneShotExpiryKeepsTickWhileAnotherTimerStaysArmed) {
    start();
    set_clock({1000, 250000});
    ASSERT_EQ(arm(0, {1, 0}), 0);         // one-shot at {1001, 250000}: period 250000
    ASSERT_EQ(arm(1, {5, 0}, {1, 0}), 0); // periodic, 1000000
    ASSERT_EQ(fake::running_tick(), 50000u);
    fake::clear_calls();
    EXPECT_EQ(tick(20), 50000u); // to {1001, 250000}
    ASSERT_EQ(fake::raises().size(), 1u);
    EXPECT_EQ(fake::raises()[0].signal, target::sig::alrm);
    EXPECT_TRUE(fake::calls_of(fake::Op::settimer).empty());
    EXPECT_EQ(tick(1), 50000u) << "the length chosen for the one-shot timer stays in force";

    // One timer is left armed: a second periodic one of 200000 gives 200000, which
    // only a count of two armed timers can match.
    ASSERT_EQ(arm(2, {1, 0}, {0, 200000}), 0);
    EXPECT_EQ(fake::running_tick(), 200000u);
}

TEST_F(Clocktick, DisarmedSlotIsNeverNotifiedWhateverItHolds) {
    start();
    // A disarm request leaves the interval and handler in the slot.
    ASSERT_EQ(arm(2, {0, 0}, {0, 10000}, recording_handler<2>), 0);
    ASSERT_EQ(arm(3, {0, 0}, {1, 0}), 0);
    set_clock({5000, 0});
    EXPECT_EQ(tick(1), maxtick);
    EXPECT_EQ(tick(0), maxtick);
    EXPECT_TRUE(handler_calls.empty());
    EXPECT_TRUE(fake::raises().empty());
}

struct HandlerCase {
    timeval interval;
    timeval expiry;
    timeval clock;
    timeval lateness;
    timeval next_expiry; // zero for a one-shot timer
};

class Handler : public TimeService, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(Handler, GetsLatenessAndCtxInPlaceOfTheSignalBeforeReloadOrDisarm) {
    const HandlerCase &c = GetParam();
    start();
    arm_at(2, c.expiry, c.interval, recording_handler<2>);
    set_clock(c.clock);
    fake::clear_calls();
    tick(0, ctx);
    EXPECT_TRUE(fake::raises().empty());
    ASSERT_EQ(handler_calls.size(), 1u);
    const HandlerCall &h = handler_calls[0];
    EXPECT_EQ(h.lateness, c.lateness);
    EXPECT_EQ(h.ctx, ctx);
    EXPECT_EQ(h.level, fake::level_all);
    // Called before its slot moved on: the slot still reads as due.
    EXPECT_EQ(h.own_report, (itimerval{c.interval, {0, 0}, recording_handler<2>}));
    EXPECT_EQ(h.level_after_report, fake::level_all);

    const timeval left = c.next_expiry == timeval{0, 0}
                             ? timeval{0, 0}
                             : from_usec(to_usec(c.next_expiry) - to_usec(c.clock));
    EXPECT_EQ(report(2), (itimerval{c.interval, left, recording_handler<2>}));
}

INSTANTIATE_TEST_SUITE_P(
    Clocktick, Handler,
    ::testing::Values(HandlerCase{{0, 0}, {10, 0}, {10, 0}, {0, 0}, {0, 0}},
                      HandlerCase{{0, 0}, {10, 900000}, {12, 100000}, {1, 200000}, {0, 0}},
                      HandlerCase{{0, 10000}, {10, 0}, {10, 35000}, {0, 35000}, {10, 40000}},
                      HandlerCase{{1, 0}, {10, 0}, {12, 0}, {2, 0}, {13, 0}},
                      // Just under 2^31 s late (the clock at 101 s + 2^31 s, wrapped):
                      // the seconds' difference wraps to INT32_MIN, and the borrow
                      // wraps it on to INT32_MAX.
                      HandlerCase{
                          {0, 0}, {101, 500000}, {-2147483547, 0}, {2147483647, 500000}, {0, 0}}));

TEST_F(Clocktick, PeriodicHandlerOverSeveralTicksIsCalledOnce) {
    start();
    arm_at(2, {10, 0}, {0, 10000}, recording_handler<2>);
    ASSERT_EQ(fake::running_tick(), 10000u);
    set_clock({9, 995000});
    EXPECT_EQ(tick(4, ctx), 10000u); // to {10, 35000}
    ASSERT_EQ(handler_calls.size(), 1u);
    EXPECT_EQ(handler_calls[0].lateness, (timeval{0, 35000}));
    EXPECT_EQ(handler_calls[0].ctx, ctx);
    EXPECT_TRUE(fake::raises().empty());
    EXPECT_EQ(report(2).it_value, (timeval{0, 5000})); // next expiry {10, 40000}
    EXPECT_EQ(tick(1, ctx), 10000u);                   // {10, 45000}
    EXPECT_EQ(handler_calls.size(), 2u);
}

TEST_F(Clocktick, DueSlotsAreNotifiedInSlotOrder) {
    start();
    set_clock({100, 0});
    for (int which = 0; which < 4; ++which)
        ASSERT_EQ(arm(which, {0, 500000}), 0);
    set_clock({100, 500000});
    fake::clear_calls();
    EXPECT_EQ(tick(0, ctx), maxtick);
    ASSERT_EQ(fake::raises().size(), 4u);
    const int signals[] = {target::sig::alrm, target::sig::vtalrm, target::sig::prof,
                           target::sig::usr1};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(fake::raises()[i].code, 0);
        EXPECT_EQ(fake::raises()[i].signal, signals[i]);
        EXPECT_EQ(fake::raises()[i].ctx, ctx);
        EXPECT_EQ(fake::raises()[i].level, fake::level_all);
    }
}

TEST_F(Clocktick, HandlersAndSignalsShareTheSlotOrder) {
    start();
    set_clock({100, 0});
    ASSERT_EQ(arm(3, {0, 500000}, {0, 500000}, recording_handler<3>), 0);
    ASSERT_EQ(arm(2, {0, 500000}, {0, 500000}, recording_handler<2>), 0);
    ASSERT_EQ(arm(1, {0, 500000}, {0, 500000}), 0);
    ASSERT_EQ(arm(0, {0, 500000}, {0, 500000}), 0);
    EXPECT_EQ(tick(1, ctx), 500000u);
    ASSERT_EQ(fake::raises().size(), 2u);
    EXPECT_EQ(fake::raises()[0].signal, target::sig::alrm);
    EXPECT_EQ(fake::raises()[1].signal, target::sig::vtalrm);
    ASSERT_EQ(handler_calls.size(), 2u);
    EXPECT_EQ(handler_calls[0].slot, 2);
    EXPECT_EQ(handler_calls[1].slot, 3);
    EXPECT_EQ(handler_calls[0].raises_before, 2u);
    EXPECT_EQ(handler_calls[1].raises_before, 2u);
}

struct ReloadCase {
    timeval interval;
    timeval expiry;
    timeval clock;
    timeval next_expiry;
};

class Reload : public TimeService, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(Reload, MovesPastTheClockByWholeIntervalsWithOneNotification) {
    const ReloadCase &c = GetParam();
    start();
    arm_at(1, c.expiry, c.interval);
    set_clock(c.clock);
    fake::clear_calls();
    const uint32 running = fake::running_tick();
    EXPECT_EQ(tick(0, ctx), running) << "a periodic timer stays armed";
    ASSERT_EQ(fake::raises().size(), 1u);
    EXPECT_EQ(fake::raises()[0].signal, target::sig::vtalrm);
    const timeval left = from_usec(to_usec(c.next_expiry) - to_usec(c.clock));
    EXPECT_EQ(report(1), (itimerval{c.interval, left, nullptr}));
    // The new expiry is later than the clock: nothing more is due at it.
    tick(0, ctx);
    EXPECT_EQ(fake::raises().size(), 1u);
    EXPECT_EQ(report(1).it_value, left);
}

INSTANTIATE_TEST_SUITE_P(
    Clocktick, Reload,
    ::testing::Values(ReloadCase{{1, 0}, {10, 0}, {10, 0}, {11, 0}},
                      ReloadCase{{1, 0}, {10, 0}, {10, 999999}, {11, 0}},
                      ReloadCase{
                          {1, 0}, {10, 0}, {11, 0}, {12, 0}}, // a sum equal to the clock moves on
                      ReloadCase{{1, 0}, {10, 0}, {12, 0}, {13, 0}},
                      ReloadCase{{0, 300000}, {10, 900000}, {11, 100000}, {11, 200000}},
                      ReloadCase{{0, 10000}, {10, 0}, {10, 35000}, {10, 40000}},
                      // The clock set a day forward with a 1 ms timer: 86400000 intervals passed.
                      ReloadCase{{0, 1000}, {1000, 0}, {87400, 500}, {87400, 1000}},
                      ReloadCase{{0, 1000}, {1000, 0}, {87400, 0}, {87400, 1000}},
                      ReloadCase{{7, 300000}, {1000, 100000}, {7301000, 100000}, {7301007, 400000}},
                      ReloadCase{{100000000, 999999}, {10, 0}, {10, 0}, {100000010, 999999}},
                      ReloadCase{{3, 700000}, {-10, 500000}, {-1, 0}, {1, 600000}}));

// An expiry of 0 s 0 us (the clock set below zero) is one like any other: the tick
// that reaches it notifies it, the slot stays armed and counted until then, and its
// remaining time is exact.
TEST_F(Clocktick, OneShotExpiryOnTheZeroInstantIsReachedByItsTick) {
    start();
    set_clock({-2, 0});
    ASSERT_EQ(arm(0, {2, 0}), 0);
    EXPECT_EQ(report(0).it_value, (timeval{2, 0}));
    EXPECT_EQ(fake::running_tick(), 1000u) << "a whole-second expiry, counted";
    set_clock({-1, 999000});
    EXPECT_EQ(report(0).it_value, (timeval{0, 1000}));
    EXPECT_EQ(tick(1), maxtick) << "the last armed timer expired";
    EXPECT_EQ(fake::raises().size(), 1u);
    EXPECT_EQ(report(0).it_value, (timeval{0, 0}));
}

TEST_F(Clocktick, DisarmingAnExpiryOnTheZeroInstantUncountsIt) {
    start();
    set_clock({-1, 0});
    ASSERT_EQ(arm(2, {1, 0}, {0, 500000}), 0); // expiry {0, 0}
    ASSERT_EQ(arm(3, {5, 0}, {0, 200000}), 0);
    EXPECT_EQ(fake::running_tick(), 100000u);
    ASSERT_EQ(arm(3, {0, 0}), 0);
    EXPECT_EQ(fake::running_tick(), 500000u) << "slot 2 stays armed on {0, 0}";
    ASSERT_EQ(arm(2, {0, 0}), 0);
    EXPECT_EQ(fake::running_tick(), maxtick) << "no timer is left counted";
}

// A periodic timer whose grid passes 0 s 0 us: every tick on the grid notifies it
// with lateness zero, and the remaining time after each is one interval.
struct ZeroGridCase {
    timeval interval;
    timeval clock; // where it is armed, one interval before its first expiry
    int ticks;
};

class ZeroGrid : public TimeService, public ::testing::WithParamInterface<ZeroGridCase> {};

TEST_P(ZeroGrid, RepeatedAdditionCarriesThroughZero) {
    const ZeroGridCase &c = GetParam();
    start();
    set_clock(c.clock);
    ASSERT_EQ(arm(2, c.interval, c.interval, recording_handler<2>), 0);
    const uint32 length = fake::running_tick();
    ASSERT_EQ(static_cast<long long>(length), to_usec(c.interval));
    for (int i = 1; i <= c.ticks; ++i) {
        EXPECT_EQ(tick(1), length);
        ASSERT_EQ(handler_calls.size(), static_cast<size_t>(i)) << "at " << clock_at_tick();
        EXPECT_EQ(handler_calls.back().lateness, (timeval{0, 0})) << "at " << clock_at_tick();
        EXPECT_EQ(report(2).it_value, c.interval) << "at " << clock_at_tick();
    }
    // Still counted: a re-selection over another slot keeps the timer's length.
    ASSERT_EQ(arm(0, {0, 0}), 0);
    EXPECT_EQ(fake::running_tick(), length);
}

INSTANTIATE_TEST_SUITE_P(Clocktick, ZeroGrid,
                         ::testing::Values(ZeroGridCase{{0, 500000}, {-2, 0}, 8},
                                           ZeroGridCase{{1, 0}, {-3, 0}, 5},
                                           ZeroGridCase{{0, 1000}, {-1, 996000}, 6},
                                           ZeroGridCase{{2, 0}, {-4, 0}, 4}));

// A one-shot timer's handler that sets the clock back, once and then again: the slot
// is disarmed after it whatever the clock says, and is not notified again.
int set_back_calls;
void set_back_twice(const timeval *, void *) {
    ++set_back_calls;
    for (const timeval back : {timeval{5, 0}, timeval{3, 0}})
        target::settimeofday(&back, nullptr);
}

TEST_F(Clocktick, OneShotHandlerSettingTheClockBackTwiceLeavesItDisarmed) {
    start();
    arm_at(2, {10, 0}, {0, 0}, set_back_twice);
    set_clock({10, 0});
    EXPECT_EQ(fake::tick(0, ctx), maxtick) << "no timer is left armed";
    ASSERT_EQ(set_back_calls, 1);
    EXPECT_EQ(clock_at_tick(), (timeval{3, 0}));
    EXPECT_EQ(report(2).it_value, (timeval{0, 0}));
    set_clock({20, 0});
    fake::tick(0, ctx);
    EXPECT_EQ(set_back_calls, 1);
}

} // namespace
