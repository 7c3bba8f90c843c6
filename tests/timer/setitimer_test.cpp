// SPDX-License-Identifier: Apache-2.0
// setitimer: its refusals, the report of the old setting, the rounding and handler
// rules of a request, arming and disarming, and the start of a stopped board timer.
#include "mask_log.h"
#include "timer_fixture.h"

#include <climits>

namespace {

using mask_log::Hook;
using target::itimerval;
using target::timeval;
using target::uint32;

// Drives setitimer on a fake board and checks what each request leaves visible: its result and
// errno, the old setting, the setting read back, the calls on the board and the masking hooks
// used. Tests that need a running timer call start() first, which also empties the call log; the
// others begin with a stopped one. Logs are cleared just before the call under test, so that only
// its own entries are compared. Expiries are brought about by moving the clock and running the
// tick callback, then read from the raised signals or from handled_by.
constexpr uint32 maxtick = 20000000;

// Nothing empties this list, so comparing it with a single slot holds only because each case runs
// in a process of its own.
std::vector<int> handled_by; // slots whose handler ran, in order

// Each Slot gives a separate function with its own address, so comparing it_handler also tells
// which slot's handler was stored.
template <int Slot>
void handler(const timeval *, void *) {
    handled_by.push_back(Slot);
}

// Negative fields are refused in a request, so no stored setting can equal this one: an old
// setting that still does was not written.
const itimerval sentinel{{-7, -7}, {-7, -7}, handler<3>};
const itimerval zero{{0, 0}, {0, 0}, nullptr};

class BadSlot : public TimeService, public ::testing::WithParamInterface<int> {};

// Runs without start(), so a request that got as far as starting the board timer before its slot
// was checked would show up in the board's calls.
TEST_P(BadSlot, IsRefusedBeforeAnythingIsReadOrWritten) {
    fake::set_level(3);
    fake::set_errno(0);
    const itimerval request{{1, 0}, {1, 0}, nullptr};
    itimerval old = sentinel;
    EXPECT_EQ(target::setitimer(GetParam(), &request, &old), -1);
    EXPECT_EQ(fake::errno_value(), target::err::inval);
    EXPECT_EQ(old, sentinel);
    EXPECT_TRUE(mask_log::uses().empty());
    EXPECT_TRUE(fake::calls().empty()) << "a stopped board timer stays stopped";
    EXPECT_EQ(fake::level(), 3);
    for (int which = 0; which < 4; ++which)
        EXPECT_EQ(report(which), zero);
}

// 4 and -1 are the nearest values outside the valid slots 0 to 3; the int limits are the farthest.
INSTANTIATE_TEST_SUITE_P(Setitimer, BadSlot, ::testing::Values(4, 5, -1, INT_MIN, INT_MAX));

// An accepted request is compared with the report field by field, so its nonzero times must be at
// least 1000 us, or they would be stored raised.
struct RangeCase {
    itimerval request; // for slot 2, whose handler is kept
    bool accepted;
};

class Range : public TimeService, public ::testing::WithParamInterface<RangeCase> {};

// The old setting is reported first, whatever becomes of the request.
TEST_P(Range, RefusalReportsOldSettingAndLeavesEverythingElseAlone) {
    start();
    const itimerval old_setting{{0, 250000}, {3, 0}, handler<2>};
    ASSERT_EQ(target::setitimer(2, &old_setting, nullptr), 0);
    // The 250000 us interval makes the service pick a tick well below the idle length, so a
    // refusal that re-selected or reset the tick would change this value.
    const uint32 running = fake::running_tick();
    fake::clear_calls();
    mask_log::clear();
    fake::set_level(3);
    fake::set_errno(0);

    itimerval old = sentinel;
    const int result = target::setitimer(2, &GetParam().request, &old);
    EXPECT_EQ(old, old_setting);
    if (GetParam().accepted) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(report(2), GetParam().request);
        return;
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(fake::errno_value(), target::err::inval);
    // An accepted request masks a second time, to store the setting, and ends with enable_all. A
    // refusal stops after the report, whose setmask puts back the caller's level, here 3.
    EXPECT_EQ(mask_log::hooks(), (std::vector<Hook>{Hook::disable_all, Hook::setmask}))
        << "only the report of the old setting was masked";
    EXPECT_EQ(fake::level(), 3);
    EXPECT_TRUE(fake::calls().empty());
    EXPECT_EQ(report(2), old_setting);
    EXPECT_EQ(fake::running_tick(), running);
    tick(1); // the service still ticks at the length the board runs at
}

constexpr int int_min = INT_MIN;

// The interval comes first in itimerval, the reverse of arm(). The limits are per field: seconds 0
// to 100000000, microseconds 0 to 999999. So {100000000, 999999} passes although it is longer than
// 100000000 s, while {0, 1000000} is refused although it is only one second.
INSTANTIATE_TEST_SUITE_P(
    Setitimer, Range,
    ::testing::Values(RangeCase{{{0, 0}, {100000000, 0}, handler<2>}, true},
                      RangeCase{{{0, 0}, {100000001, 0}, handler<2>}, false},
                      RangeCase{{{0, 0}, {0, 999999}, handler<2>}, true},
                      RangeCase{{{0, 0}, {0, 1000000}, handler<2>}, false},
                      RangeCase{{{100000000, 0}, {1, 0}, handler<2>}, true},
                      RangeCase{{{100000001, 0}, {1, 0}, handler<2>}, false},
                      RangeCase{{{0, 999999}, {1, 0}, handler<2>}, true},
                      RangeCase{{{0, 1000000}, {1, 0}, handler<2>}, false},
                      RangeCase{{{100000000, 999999}, {100000000, 999999}, nullptr}, true},
                      RangeCase{{{-1, 0}, {1, 0}, nullptr}, false},
                      RangeCase{{{0, -1}, {1, 0}, nullptr}, false},
                      RangeCase{{{1, 0}, {-1, 0}, nullptr}, false},
                      RangeCase{{{1, 0}, {0, -1}, nullptr}, false},
                      RangeCase{{{1, 0}, {int_min, 0}, nullptr}, false},
                      RangeCase{{{1, int_min}, {1, 0}, nullptr}, false},
                      // a disarm request is checked too
                      RangeCase{{{0, 1000000}, {0, 0}, nullptr}, false}));

// The log must hold one masking pair after two calls: the call with an old pointer masks for its
// report, and the one with both pointers null does not mask at all.
TEST_F(Setitimer, NullRequestOnlyReports) {
    start();
    ASSERT_EQ(arm(1, {5, 0}, {1, 0}), 0);
    fake::clear_calls();
    for (int which = 0; which < 4; ++which) {
        const itimerval expected = report(which);
        mask_log::clear();
        fake::set_level(3);
        itimerval old = sentinel;
        EXPECT_EQ(target::setitimer(which, nullptr, &old), 0);
        EXPECT_EQ(old, expected);
        EXPECT_EQ(target::setitimer(which, nullptr, nullptr), 0);
        EXPECT_EQ(mask_log::hooks(), (std::vector<Hook>{Hook::disable_all, Hook::setmask}))
            << "only the report was masked";
        EXPECT_EQ(fake::level(), 3);
    }
    EXPECT_TRUE(fake::calls().empty()) << "the board is not reprogrammed";
    EXPECT_EQ(report(1), (itimerval{{1, 0}, {5, 0}, nullptr}));
}

// A report needs no running timer: an unused slot reads as zero, and the board timer is left
// unregistered for the first real request to start.
TEST_F(Setitimer, NullRequestLeavesAStoppedTimerStopped) {
    itimerval old = sentinel;
    EXPECT_EQ(target::setitimer(0, nullptr, &old), 0);
    EXPECT_EQ(old, zero);
    EXPECT_TRUE(fake::calls().empty());
    EXPECT_FALSE(fake::timer_registered());
}

struct RaiseCase {
    timeval value, interval;               // requested
    timeval stored_value, stored_interval; // as reported right after
};

class RaiseToShortest : public TimeService, public ::testing::WithParamInterface<RaiseCase> {};

// Zero is not raised, since it has a meaning of its own: a zero value disarms and a zero interval
// makes a one-shot. {0, 500} with interval {0, 0} is therefore stored as {0, 1000} and {0, 0}.
TEST_P(RaiseToShortest, BelowOneMillisecondBecomesOneEachIndependently) {
    const RaiseCase &c = GetParam();
    start();
    ASSERT_EQ(arm(3, c.value, c.interval), 0);
    EXPECT_EQ(report(3), (itimerval{c.stored_interval, c.stored_value, nullptr}));
}

// {0, 1001} stays as it is: times above the minimum are not rounded to whole milliseconds. With
// value {0, 0} the slot stays disarmed, yet its interval {0, 5} is still raised.
INSTANTIATE_TEST_SUITE_P(Setitimer, RaiseToShortest,
                         ::testing::Values(RaiseCase{{0, 1}, {0, 999}, {0, 1000}, {0, 1000}},
                                           RaiseCase{{0, 999}, {0, 1}, {0, 1000}, {0, 1000}},
                                           RaiseCase{{0, 1000}, {0, 1001}, {0, 1000}, {0, 1001}},
                                           RaiseCase{{0, 500}, {0, 0}, {0, 1000}, {0, 0}},
                                           RaiseCase{{1, 1}, {1, 1}, {1, 1}, {1, 1}},
                                           RaiseCase{{0, 0}, {0, 5}, {0, 0}, {0, 1000}},
                                           RaiseCase{{0, 0}, {0, 0}, {0, 0}, {0, 0}}));

TEST_F(Setitimer, RaisedExpiryIsOneMillisecondAfterTheClock) {
    start(1000);
    ASSERT_EQ(arm(3, {0, 1}, {0, 999}), 0);
    EXPECT_EQ(fake::running_tick(), 1000u);
    EXPECT_EQ(tick(1), 1000u); // to {1000, 1000}: due and reloaded
    ASSERT_EQ(fake::raises().size(), 1u);
    EXPECT_EQ(fake::raises()[0].signal, target::sig::usr1);
}

struct HandlerCase {
    int slot;
    target::itimer_handler_t given;
    target::itimer_handler_t stored;
    int signal; // raised at expiry when no handler is stored
};

class HandlerRule : public TimeService, public ::testing::WithParamInterface<HandlerCase> {};

// The slot is armed at {100, 0} for 500000 us, so it expires at {100, 500000}. Setting the clock
// there does not move the expiry, and tick(0) runs the callback without advancing time, which
// shows that a timer is due when the clock equals its expiry.
TEST_P(HandlerRule, OnlySlotsTwoAndThreeKeepAHandler) {
    const HandlerCase &c = GetParam();
    start();
    set_clock({100, 0});
    ASSERT_EQ(arm(c.slot, {0, 500000}, {0, 0}, c.given), 0);
    EXPECT_EQ(report(c.slot).it_handler, c.stored);
    set_clock({100, 500000});
    tick(0);
    if (c.stored != nullptr) {
        EXPECT_EQ(handled_by, std::vector<int>{c.slot});
        EXPECT_TRUE(fake::raises().empty());
    } else {
        EXPECT_TRUE(handled_by.empty());
        ASSERT_EQ(fake::raises().size(), 1u);
        EXPECT_EQ(fake::raises()[0].signal, c.signal);
    }
    EXPECT_EQ(report(c.slot).it_handler, c.stored) << "kept after the one-shot disarm";
}

INSTANTIATE_TEST_SUITE_P(Setitimer, HandlerRule,
                         ::testing::Values(HandlerCase{0, handler<0>, nullptr, 14},
                                           HandlerCase{1, handler<1>, nullptr, 26},
                                           HandlerCase{2, handler<2>, handler<2>, 27},
                                           HandlerCase{3, handler<3>, handler<3>, 30},
                                           HandlerCase{2, nullptr, nullptr, 27},
                                           HandlerCase{3, nullptr, nullptr, 30}));

// Each step's tick length shows the count of armed timers: with one count too many
// or too few the re-selection would find no length (1000) or the idle one (maxtick).
struct Step {
    int slot;
    itimerval request;
    uint32 tick;
    itimerval stored; // as reported right after, at {1000, 0}
};

// The steps build on each other, so their order matters. Slot 0 at 500000 us and slot 2 at 200000
// us share a tick of 100000; disarming slot 0 lets it rise to 200000, and disarming slot 2 brings
// back maxtick. The intervals stored in disarmed slots 1 and 3 never shorten it.
TEST_F(Setitimer, ArmRearmAndDisarmKeepTheCountInStep) {
    start(1000);
    const Step steps[] = {
        // disarmed -> armed
        {0, {{1, 0}, {2, 0}, handler<0>}, 1000000, {{1, 0}, {2, 0}, nullptr}},
        // armed -> armed: the new expiry and interval replace the old
        {0, {{0, 500000}, {5, 0}, nullptr}, 500000, {{0, 500000}, {5, 0}, nullptr}},
        // disarmed -> disarmed: interval (and handler) stored all the same
        {1, {{0, 200000}, {0, 0}, nullptr}, 500000, {{0, 200000}, {0, 0}, nullptr}},
        {3, {{0, 5000}, {0, 0}, handler<3>}, 500000, {{0, 5000}, {0, 0}, handler<3>}},
        {2, {{0, 200000}, {7, 0}, handler<2>}, 100000, {{0, 200000}, {7, 0}, handler<2>}},
        // armed -> disarmed
        {0, {{0, 0}, {0, 0}, nullptr}, 200000, zero},
        {0, {{3, 0}, {0, 0}, nullptr}, 200000, {{3, 0}, {0, 0}, nullptr}},
        {2, {{0, 200000}, {0, 0}, handler<2>}, maxtick, {{0, 200000}, {0, 0}, handler<2>}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(::testing::Message() << "slot " << s.slot << " request " << s.request);
        fake::clear_calls();
        ASSERT_EQ(target::setitimer(s.slot, &s.request, nullptr), 0);
        const auto set = fake::calls_of(fake::Op::settimer);
        ASSERT_EQ(set.size(), 1u) << "the board is programmed on every request";
        EXPECT_EQ(set[0].arg, s.tick);
        EXPECT_EQ(report(s.slot), s.stored);
    }
    // One idle tick takes the clock 20 s on, to 1020, past slot 0's former expiry at 1005, so a
    // slot 0 still armed would raise its signal here.
    EXPECT_EQ(tick(1), maxtick);
    EXPECT_TRUE(fake::raises().empty());
}

// The expiry is {1000, 700000} plus {2, 500000}, carried to {1003, 200000}. Had the 900000 us on
// the board's count been added, it would be {1004, 100000} and the last tick would raise nothing.
TEST_F(Setitimer, ArmedExpiryIsCountedFromTheLastTick) {
    start(1000);
    set_clock({1000, 700000});
    fake::board().count = 900000; // time since the tick plays no part
    ASSERT_EQ(arm(0, {2, 500000}), 0);
    fake::board().count = 0;
    set_clock({1003, 199999});
    tick(0);
    EXPECT_TRUE(fake::raises().empty());
    set_clock({1003, 200000});
    tick(0);
    EXPECT_EQ(fake::raises().size(), 1u);
}

// Unlike a report, which restores the level it found, an arming request opens all interrupts
// whatever the level was on entry. Callers cannot rely on their own mask surviving it.
TEST_F(Setitimer, ReturnsWithEveryInterruptOpenMaskingOnce) {
    start();
    for (const int level : {fake::level_none, 3, fake::level_all}) {
        fake::set_level(level);
        mask_log::clear();
        ASSERT_EQ(arm(0, {1, 0}, {1, 0}), 0);
        EXPECT_EQ(fake::level(), fake::level_none);
        EXPECT_EQ(mask_log::hooks(), (std::vector<Hook>{Hook::disable_all, Hook::enable_all}));
    }
}

// The clock is read from the board before its timer is initialised. The first settimer runs the
// board at its longest tick, and the second gives the length chosen for the 1 s interval. Two such
// ticks reach the expiry at {1002, 0}.
TEST_F(Setitimer, FirstRequestStartsTheBoardTimer) {
    fake::board().tod = 1000;
    fake::board().longest_tick = 5000000;
    ASSERT_EQ(arm(0, {2, 0}, {1, 0}), 0);
    const auto &c = fake::calls();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].op, fake::Op::gettod);
    EXPECT_EQ(c[1].op, fake::Op::inittimer);
    EXPECT_EQ(c[2].op, fake::Op::settimer);
    EXPECT_EQ(c[2].arg, 5000000);
    EXPECT_EQ(c[3].op, fake::Op::settimer);
    EXPECT_EQ(c[3].arg, 1000000);
    EXPECT_EQ(clock_at_tick(), (timeval{1000, 0}));
    EXPECT_EQ(report(0).it_value, (timeval{2, 0}));
    tick(2); // to {1002, 0}
    EXPECT_EQ(fake::raises().size(), 1u);
}

// The second settimer is the re-selection with nothing armed. Had the stored 1500 us interval
// counted, it would have asked for 1000 instead of 5000000.
TEST_F(Setitimer, DisarmRequestStartsAStoppedTimerAtMaxtick) {
    fake::board().longest_tick = 5000000;
    ASSERT_EQ(arm(2, {0, 0}, {0, 1500}, handler<2>), 0);
    const auto set = fake::calls_of(fake::Op::settimer);
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].arg, 5000000);
    EXPECT_EQ(set[1].arg, 5000000);
    EXPECT_TRUE(fake::timer_registered());
    EXPECT_EQ(report(2), (itimerval{{0, 1500}, {0, 0}, handler<2>}));
    EXPECT_EQ(tick(1), 5000000u);
}

// A longest tick of 0 makes the start fail. The first masking pair belongs to the report and the
// second to the request, which must unmask on this path too.
TEST_F(Setitimer, StartFailureRefusesUnmasksAndIsRetriedByTheNextRequest) {
    fake::board().longest_tick = 0;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        fake::set_level(fake::level_all);
        fake::set_errno(0);
        mask_log::clear();
        itimerval old = sentinel;
        const itimerval request{{1, 0}, {2, 0}, handler<2>};
        EXPECT_EQ(target::setitimer(2, &request, &old), -1);
        EXPECT_EQ(fake::errno_value(), target::err::inval);
        EXPECT_EQ(old, zero);
        EXPECT_EQ(fake::level(), fake::level_none);
        EXPECT_EQ(mask_log::hooks(), (std::vector<Hook>{Hook::disable_all, Hook::setmask,
                                                        Hook::disable_all, Hook::enable_all}));
        // The board's calls are not cleared between attempts, so the count grows by one each time:
        // a failed start is not remembered as done.
        EXPECT_EQ(fake::calls_of(fake::Op::inittimer).size(), static_cast<size_t>(attempt));
        EXPECT_TRUE(fake::calls_of(fake::Op::settimer).empty());
        for (int which = 0; which < 4; ++which)
            EXPECT_EQ(report(which), zero);
    }
    fake::board().longest_tick = 1000000;
    fake::clear_calls();
    ASSERT_EQ(arm(2, {2, 0}, {1, 0}, handler<2>), 0);
    EXPECT_EQ(fake::calls_of(fake::Op::inittimer).size(), 1u);
    EXPECT_EQ(fake::running_tick(), 1000000u);
    EXPECT_EQ(report(2), (itimerval{{1, 0}, {2, 0}, handler<2>}));
}

} // namespace
