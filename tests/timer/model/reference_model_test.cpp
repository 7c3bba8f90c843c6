// SPDX-License-Identifier: Apache-2.0
// The reference model against worked examples of the rules, so that a fault that the
// model and the service might share cannot pass unseen.
#include "fake_board.h"
#include "reference_model.h"

#include <gtest/gtest.h>

namespace {

using namespace timer_check;

// This changes what the fake board will report, not a timer already running. The figure matters
// when the next reading starts the timer, so it has to be applied before that reading.
Step board_longest(uint32 longest) {
    Step s = step_of(Kind::board_longest_tick);
    s.longest_tick = longest;
    return s;
}

Step board_count(uint32 count) {
    Step s = step_of(Kind::board_count);
    s.count = count;
    return s;
}

Step reading() {
    return step_of(Kind::gettimeofday);
}

// The step carries the caller's interrupt level, so a test can check that the level is the same on
// return. The default of 0 is the unmasked case.
Step setting(Time tv, int level = 0) {
    Step s = step_of(Kind::settimeofday);
    s.tv = tv;
    s.null_tz = true;
    s.level = level;
    return s;
}

// An empty `interval` makes a one-shot timer, and an empty `value` disarms the slot. No old record
// is asked for by default; a test that wants one clears `null_ovalue` before applying the step.
Step arming(int which, Time interval, Time value, int handler = no_handler) {
    Step s = step_of(Kind::setitimer);
    s.which = which;
    s.request = Request{interval, value, handler};
    s.null_ovalue = true;
    return s;
}

// `ticks` counts tick lengths, not microseconds: 4 ticks at a length of 10000 move the clock on by
// 40 ms. The default `ctx` is a recognisable value, so a test can see it handed through to the
// handler.
Step ticking(uint32 ticks, std::uintptr_t ctx = 0x1000) {
    Step s = step_of(Kind::tick);
    s.ticks = ticks;
    s.ctx = ctx;
    return s;
}

// A model whose timer runs from the time of day 1000, no timer armed.
ReferenceModel started(uint32 longest = 20000000) {
    ReferenceModel m;
    // The order matters: the reading after this starts the timer and fixes tick and maxtick from
    // the board's longest tick at that moment.
    m.apply(board_longest(longest), 0);
    m.apply(reading(), 0);
    return m;
}

// The model with its clock at `at` as of the last tick.
ReferenceModel started_at(Time at, uint32 longest = 20000000) {
    ReferenceModel m = started(longest);
    // The board's count is still 0 here, so nothing is taken off and curtime becomes exactly `at`.
    m.apply(setting(at), 0);
    return m;
}

// Keeps the calls in the order they were recorded, so `back()` on the result is the latest one.
// The count and the arguments can both be checked.
std::vector<Event> board_calls(const Observation &obs, fake::Op op) {
    std::vector<Event> out;
    for (const Event &e : obs.events)
        if (e.kind == EventKind::board_call && e.what == static_cast<int>(op))
            out.push_back(e);
    return out;
}

// A record holds the interval in words 0 and 1, the time remaining in words 2 and 3 and the
// handler in word 4. What comes back is therefore a remaining time, not the absolute expiry kept
// in the slot.
Time reported_value(const ReferenceModel &m, int which) {
    const Record r = m.report(which);
    return Time{static_cast<int32>(r[2]), static_cast<int32>(r[3])};
}

struct StartCase {
    uint32 board_longest;
    uint32 tick;
};

class Start : public ::testing::TestWithParam<StartCase> {};

// The first reading starts the timer, so its observation holds the board calls of the start. The
// length must be programmed exactly once and at level 8, that is with interrupts masked.
TEST_P(Start, TakesLargestTableLengthNotAboveBoardsLongest) {
    ReferenceModel m;
    m.apply(board_longest(GetParam().board_longest), 0);
    const Observation obs = m.apply(reading(), 0);
    EXPECT_EQ(obs.result, 0);
    EXPECT_EQ(m.service.tick, GetParam().tick);
    EXPECT_EQ(m.service.maxtick, GetParam().tick);
    const auto settimer = board_calls(obs, fake::Op::settimer);
    ASSERT_EQ(settimer.size(), 1u);
    EXPECT_EQ(settimer[0].arg, GetParam().tick);
    EXPECT_EQ(settimer[0].level, 8);
}

// Values one below a table length must fall to the next shorter one: 19999999 gives 10000000 and
// 999999 gives 500000. The largest uint32 would be negative if compared as signed, and must still
// give 20000000.
INSTANTIATE_TEST_SUITE_P(ServiceModel, Start,
                         ::testing::Values(StartCase{30000000, 20000000},
                                           StartCase{20000000, 20000000},
                                           StartCase{19999999, 10000000},
                                           StartCase{1000000, 1000000}, StartCase{999999, 500000},
                                           StartCase{1000, 1000},
                                           StartCase{4294967295u, 20000000}));

TEST(ServiceModel, BoardWithoutTimerFailsReadingWithEnodevAndStaysStopped) {
    ReferenceModel m;
    m.apply(board_longest(0), 0);
    const Observation obs = m.apply(reading(), 0);
    EXPECT_EQ(obs.result, -1);
    EXPECT_EQ(obs.err, 19);
    EXPECT_EQ(obs.level, 0);
    EXPECT_EQ(obs.events.size(), 2u); // _sbd_gettod, _sbd_inittimer
    // A failed reading must leave the caller's record as it was, so the memory is compared with
    // its contents before the step.
    EXPECT_EQ(obs.memory, memory_before(reading()));
    EXPECT_FALSE(m.running());
}

// The shortest table length is 1000, so with a longest tick of 999 no candidate fits. The program
// must end before any length is programmed.
TEST(ServiceModel, BoardLongestTickBelowOneMillisecondEndsInAssertion) {
    ReferenceModel m;
    m.apply(board_longest(999), 0);
    const Observation obs = m.apply(reading(), 0);
    EXPECT_EQ(obs.assertion, "arch/mips/hal/timer.cpp:274:timerstart:*res != 0");
    EXPECT_TRUE(board_calls(obs, fake::Op::settimer).empty());
    EXPECT_TRUE(m.ended);
}

// The count may hold several seconds, so the carry is more than 1: 600000 + 2500000 = 3100000 us,
// which adds 3 s to 100 and leaves 100000.
TEST(ServiceModel, ReadingAddsBoardCountWithOneCarry) {
    ReferenceModel m = started_at({100, 600000});
    m.apply(board_count(2500000), 0);
    EXPECT_EQ(m.time_of_day(), (Time{103, 100000}));
    // Cleared before the clock is set, since setting takes the count off and would otherwise store
    // less than {100, 999999}.
    m.apply(board_count(0), 0);
    m.apply(setting({100, 999999}), 0);
    m.apply(board_count(1), 0);
    EXPECT_EQ(m.time_of_day(), (Time{101, 0}));
}

// curtime is the time as of the last tick, so the count since then comes off: 50.2 s less 0.7 s is
// 49.5 s. A reading adds it back and gives the requested time. The board's own clock gets the
// requested 50, not the stored 49.
TEST(ServiceModel, SettingTakesBoardCountOffWithOneBorrowAtCallersLevel) {
    ReferenceModel m = started();
    m.apply(board_count(700000), 0);
    const Observation obs = m.apply(setting({50, 200000}, 8), 0);
    EXPECT_EQ(m.service.curtime, (Time{49, 500000}));
    EXPECT_EQ(obs.level, 8);
    const auto settod = board_calls(obs, fake::Op::settod);
    ASSERT_EQ(settod.size(), 1u);
    EXPECT_EQ(settod[0].arg, 50);
    m.apply(board_count(2300000), 0);
    m.apply(setting({50, 0}), 0);
    EXPECT_EQ(m.service.curtime, (Time{47, 700000}));
}

// `curtime` is part of the case because a one-shot timer is matched by its absolute expiry. From
// {1000, 250000}, one second ahead is {1001, 250000}; neither 200000 nor 100000 divides 250000, so
// the tick is 50000.
struct TickChoiceCase {
    uint32 board_longest;
    Time curtime;
    std::vector<Step> arms;
    uint32 tick;
};

class TickChoice : public ::testing::TestWithParam<TickChoiceCase> {};

TEST_P(TickChoice, IsLongestTableLengthFittingEveryPeriod) {
    ReferenceModel m = started_at(GetParam().curtime, GetParam().board_longest);
    Observation last;
    for (const Step &arm : GetParam().arms)
        last = m.apply(arm, 0);
    EXPECT_EQ(last.result, 0);
    EXPECT_EQ(m.service.tick, GetParam().tick);
    // The length must also have reached the board: the model's field alone would not show a choice
    // that was never programmed.
    EXPECT_EQ(board_calls(last, fake::Op::settimer).back().arg, GetParam().tick);
}

// Intervals of 300000 and 500000 us meet at 100000, as 200000 divides neither. No length divides
// 1500, so the shortest, 1000, is taken; one microsecond over 3600 s does the same. A 3601 s
// interval keeps a 10 s tick although 10 does not divide it, so it is not held to exact division.
INSTANTIATE_TEST_SUITE_P(
    ServiceModel, TickChoice,
    ::testing::Values(
        TickChoiceCase{20000000, {1000, 0}, {arming(0, {1, 0}, {2, 0})}, 1000000},
        TickChoiceCase{20000000,
                       {1000, 0},
                       {arming(0, {0, 300000}, {1, 0}), arming(1, {0, 500000}, {1, 0})},
                       100000},
        TickChoiceCase{20000000, {1000, 0}, {arming(2, {0, 1500}, {1, 0})}, 1000},
        TickChoiceCase{20000000, {1000, 0}, {arming(2, {7200, 0}, {1, 0})}, 20000000},
        TickChoiceCase{
            5000000, {1000, 0}, {arming(2, {7200, 0}, {1, 0}), arming(3, {2, 0}, {1, 0})}, 1000000},
        TickChoiceCase{20000000, {1000, 0}, {arming(0, {3600, 0}, {1, 0})}, 20000000},
        TickChoiceCase{20000000, {1000, 0}, {arming(0, {3600, 1}, {1, 0})}, 1000},
        TickChoiceCase{10000000, {1000, 0}, {arming(0, {3601, 0}, {1, 0})}, 10000000},
        // One-shot timers are matched by the microseconds of their expiry.
        TickChoiceCase{20000000, {1000, 0}, {arming(0, {}, {1, 0})}, 1000},
        TickChoiceCase{20000000, {1000, 0}, {arming(0, {}, {0, 500000})}, 500000},
        TickChoiceCase{20000000, {1000, 250000}, {arming(0, {}, {1, 0})}, 50000},
        // Disarming the last one goes back to maxtick.
        TickChoiceCase{
            20000000, {1000, 0}, {arming(0, {0, 1500}, {1, 0}), arming(0, {}, {})}, 20000000}));

TEST(ServiceModel, ArmingRaisesShortRequestsToOneMillisecondAndDropsHandlerOfSlotZero) {
    ReferenceModel m = started();
    m.apply(arming(3, {0, 999}, {0, 1}, plain_handler), 0);
    EXPECT_EQ(m.service.slots[3].interval, (Time{0, 1000}));
    EXPECT_EQ(m.service.slots[3].value, (Time{1000, 1000}));
    EXPECT_EQ(m.service.slots[3].handler, plain_handler);
    // The minimum applies to the whole time, not to its microseconds: {1, 1} is above 1 ms and
    // stays as given.
    m.apply(arming(0, {1, 1}, {1, 1}, plain_handler), 0);
    EXPECT_EQ(m.service.slots[0].interval, (Time{1, 1}));
    EXPECT_EQ(m.service.slots[0].handler, no_handler);
    EXPECT_EQ(m.service.nitimers, 2);
}

// The old record is written before the request is judged, so a refusal with EINVAL (22) still
// reports the slot, while the slot keeps its expiry of 1005 s.
TEST(ServiceModel, RefusedRequestFillsOvalueButChangesNothing) {
    ReferenceModel m = started();
    m.apply(arming(1, {1, 0}, {5, 0}), 0);
    Step refused = arming(1, {0, 0}, {100000001, 0});
    refused.null_ovalue = false;
    refused.level = 8;
    const Observation obs = m.apply(refused, 0);
    EXPECT_EQ(obs.result, -1);
    EXPECT_EQ(obs.err, 22);
    EXPECT_EQ(obs.level, 8); // nothing was masked or unmasked
    EXPECT_TRUE(obs.events.empty());
    const Memory expected_ovalue = {1, 0, 5, 0, no_handler};
    // The first five words of the step's memory are skipped; those after them are the old record.
    EXPECT_EQ(Memory(obs.memory.begin() + 5, obs.memory.end()), expected_ovalue);
    EXPECT_EQ(m.service.slots[1].value, (Time{1005, 0}));
}

// Four ticks of 10 ms take the clock from 9.995 to 10.035, so the handler is told 35 ms. It runs
// once, although 10.01, 10.02 and 10.03 have passed too. The expiry moves on four intervals to
// 10.04, the first later than the clock.
TEST(ServiceModel, PeriodicHandlerGetsLatenessAndExpiryMovesOnByWholeIntervals) {
    ReferenceModel m = started_at({9, 995000});
    m.apply(arming(2, {0, 10000}, {0, 5000}, plain_handler), 0); // expiry {10, 0}
    ASSERT_EQ(m.service.tick, 10000u);
    const Observation obs = m.apply(ticking(4), 0);
    EXPECT_EQ(obs.result, 10000);
    ASSERT_EQ(obs.events.size(), 1u);
    EXPECT_EQ(obs.events[0].kind, EventKind::handler_call);
    EXPECT_EQ(obs.events[0].lateness, (Time{0, 35000}));
    EXPECT_EQ(obs.events[0].ctx, 0x1000u);
    EXPECT_EQ(obs.events[0].level, 8);
    EXPECT_EQ(m.service.slots[2].value, (Time{10, 40000}));
}

// The clock reaches 12 and the expiry goes 10, 11, 12, 13: at 12 it equals the clock, which is not
// later, so another interval is added. Stopping at 12 would leave the slot due straight after its
// tick.
TEST(ServiceModel, ExpiryEqualToCurtimeIsDueAndMovedOnOnceMore) {
    ReferenceModel m = started_at({9, 0});
    m.apply(arming(1, {1, 0}, {1, 0}), 0); // expiry {10, 0}, tick 1000000
    const Observation obs = m.apply(ticking(3), 0);
    ASSERT_EQ(obs.events.size(), 1u);
    EXPECT_EQ(obs.events[0].arg, 26);
    EXPECT_EQ(m.service.slots[1].value, (Time{13, 0}));
    EXPECT_EQ(reported_value(m, 1), (Time{1, 0}));
}

// The expiry falls on a whole second, so its microseconds are 0 and the tick drops to 1000. Once
// the slot is disarmed nothing needs that length, and the callback returns maxtick for the board
// to use next.
TEST(ServiceModel, LastOneShotExpiringReturnsToMaxtick) {
    ReferenceModel m = started_at({9, 999000});
    m.apply(arming(0, {}, {0, 1000}), 0); // expiry {10, 0}, period 0
    ASSERT_EQ(m.service.tick, 1000u);
    const Observation obs = m.apply(ticking(1), 0);
    EXPECT_EQ(obs.result, 20000000);
    ASSERT_EQ(obs.events.size(), 1u);
    EXPECT_EQ(obs.events[0].arg, 14);
    EXPECT_EQ(m.service.nitimers, 0);
    EXPECT_EQ(m.service.slots[0].value, (Time{}));
}

// The slots are armed from 3 down to 0 with the same expiry, so ascending signals cannot come from
// the order of arming.
TEST(ServiceModel, SlotsDueInOneTickRaiseInSlotOrder) {
    ReferenceModel m = started();
    for (int which = 3; which >= 0; --which)
        m.apply(arming(which, {}, {0, 500000}), 0);
    const Observation obs = m.apply(ticking(1), 0);
    std::vector<long long> signals;
    for (const Event &e : obs.events)
        signals.push_back(e.arg);
    EXPECT_EQ(signals, (std::vector<long long>{14, 26, 27, 30}));
}

// Setting the clock leaves the expiry at {10, 500000}, so the remaining time shrinks to zero. No
// tick has run, so the slot has not been notified.
TEST(ServiceModel, ReportCountsRemainingTimeFromCurtime) {
    ReferenceModel m = started_at({9, 700000});
    m.apply(arming(2, {}, {0, 800000}), 0);
    EXPECT_EQ(reported_value(m, 2), (Time{0, 800000}));
    m.apply(setting({10, 500000}), 0); // set forward onto the expiry
    EXPECT_EQ(reported_value(m, 2), (Time{0, 0}));
}

} // namespace
