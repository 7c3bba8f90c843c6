// SPDX-License-Identifier: Apache-2.0
// Times across the wrap of the 32-bit seconds (2038-01-19 03:14:08 UTC, when tv_sec
// goes from 2147483647 to -2147483648). The service compares times by the wrapped
// difference of their seconds, so expiries, lateness, remaining times and the
// catch-up of a periodic timer carry on across it as on any other second.
//
// Times here are written unwrapped, as 64-bit microseconds counted from the wrap, and
// narrowed to the target's 32-bit words only where they meet the service.
#include "timer_fixture.h"

#include <vector>

namespace {

using target::itimerval;
using target::timeval;
using target::uint32;

constexpr long long usec = 1;
constexpr long long sec = 1000000 * usec;
constexpr long long wrap_sec = 2147483648ll; // the first second that reads negative

// A time of day `offset` microseconds from the wrap, in the target's words.
timeval at(long long offset) {
    long long s = offset / sec, u = offset % sec;
    if (u < 0) {
        u += sec;
        --s;
    }
    return {static_cast<target::int32>(static_cast<uint32>(wrap_sec + s)),
            static_cast<target::int32>(u)};
}

// Unwrapped microseconds of a time of day near the wrap (within 2^31 s of it).
long long offset_of(timeval t) {
    long long s = static_cast<uint32>(t.tv_sec); // 0 .. 2^32-1
    if (s < wrap_sec / 2)
        s += 1ll << 32; // past the wrap
    return (s - wrap_sec) * sec + t.tv_usec;
}

timeval span(long long usec_count) {
    return {static_cast<target::int32>(usec_count / sec),
            static_cast<target::int32>(usec_count % sec)};
}

struct Lateness {
    timeval lateness;
    long long clock;
};
std::vector<Lateness> handler_calls;
long long clock_now; // the clock the running tick reaches, offset from the wrap

void recording_handler(const timeval *lateness, void *) {
    handler_calls.push_back({*lateness, clock_now});
}

class Wrap : public TimeService {};

// The clock runs over the wrap with a reading between ticks and after each.
TEST_F(Gettimeofday, ClockReadsOnAcrossTheWrap) {
    start();
    set_clock(at(-1 * sec));
    EXPECT_EQ(clock_at_tick(), (timeval{2147483647, 0}));
    fake::board().count = 999999;
    timeval tv{};
    ASSERT_EQ(target::gettimeofday(&tv, nullptr), 0);
    EXPECT_EQ(tv, (timeval{2147483647, 999999}));
    fake::board().count = 1000000;
    ASSERT_EQ(target::gettimeofday(&tv, nullptr), 0);
    EXPECT_EQ(tv, (timeval{-2147483647 - 1, 0}));
    fake::board().count = 0;
    ASSERT_EQ(fake::running_tick(), 20000000u);
    tick(1);
    EXPECT_EQ(clock_at_tick(), (timeval{-2147483647 + 18, 0}));
}

// A setting that lands on a whole second stores that second, not the one before
// with 1000000 microseconds: read at the same count it gives back what was set, and
// an expiry there is reached.
struct SettingCase {
    long long set; // offset from the wrap
    uint32 count;
};

class WrapSetting : public Wrap, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(WrapSetting, WholeSecondIsStoredAsItselfAndReachesAnExpiryThere) {
    const SettingCase &c = GetParam();
    start();
    set_clock(at(c.set - 1 * sec));
    ASSERT_EQ(arm(3, {1, 0}, {0, 0}, recording_handler), 0); // expiry at c.set
    fake::board().count = c.count;
    const timeval tv = at(c.set);
    ASSERT_EQ(target::settimeofday(&tv, nullptr), 0);
    timeval read{};
    ASSERT_EQ(target::gettimeofday(&read, nullptr), 0);
    EXPECT_EQ(read, tv);
    // The clock at the last tick is the set time less the count.
    fake::board().count = 0;
    EXPECT_EQ(clock_at_tick(), at(c.set - c.count));
    EXPECT_EQ(report(3).it_value, (c.count == 0 ? timeval{0, 0} : span(c.count)));
    fake::board().count = c.count;
    fake::tick(0);
    EXPECT_EQ(handler_calls.size(), c.count == 0 ? 1u : 0u) << "expiry reached at the tick";
}

INSTANTIATE_TEST_SUITE_P(Settimeofday, WrapSetting,
                         ::testing::Values(SettingCase{0, 0}, SettingCase{1 * sec, 0},
                                           SettingCase{0, 3000000}, SettingCase{0, 2000000},
                                           SettingCase{2 * sec, 1000000}));

// The same from inside a tick: a handler sets the clock onto a whole second, and a
// slot later in slot order that expires on that second is due in the same tick,
// with lateness zero, before any reader could put the clock's words right.
timeval clock_plan;
void clock_setting_handler(const timeval *, void *) {
    target::settimeofday(&clock_plan, nullptr);
}

class WrapSettingInTick : public Wrap, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(WrapSettingInTick, ReachesALaterSlotOnThatSecondInTheSameTick) {
    const SettingCase &c = GetParam();
    start();
    set_clock(at(c.set - c.count - 1 * sec));
    ASSERT_EQ(arm(3, {1, 0}, {0, 0}, recording_handler), 0); // expiry at c.set - c.count
    set_clock(at(-10 * sec));
    ASSERT_EQ(arm(2, {0, 1000}, {0, 0}, clock_setting_handler), 0);
    clock_plan = at(c.set);
    fake::board().count = c.count;
    fake::tick(1);
    ASSERT_EQ(handler_calls.size(), 1u) << "slot 3 due in the tick that set the clock";
    EXPECT_EQ(handler_calls[0].lateness, (timeval{0, 0}));
    fake::board().count = 0;
    EXPECT_EQ(clock_at_tick(), at(c.set - c.count));
}

INSTANTIATE_TEST_SUITE_P(Settimeofday, WrapSettingInTick,
                         ::testing::Values(SettingCase{0, 0}, SettingCase{1 * sec, 0},
                                           SettingCase{0, 2000000},
                                           SettingCase{-5 * sec, 1000000}));

struct DueCase {
    long long expiry; // offsets from the wrap
    long long clock;
    bool due;
    timeval lateness; // of a due handler; otherwise the remaining time
};

class WrapDue : public Wrap, public ::testing::WithParamInterface<DueCase> {};

TEST_P(WrapDue, ComparesByTheWrappedDifference) {
    const DueCase &c = GetParam();
    start();
    set_clock(at(c.expiry - 1 * sec));
    ASSERT_EQ(arm(2, {1, 0}, {0, 0}, recording_handler), 0);
    set_clock(at(c.clock));
    EXPECT_EQ(report(2).it_value, (c.due ? timeval{0, 0} : c.lateness));
    fake::tick(0);
    if (c.due) {
        ASSERT_EQ(handler_calls.size(), 1u);
        EXPECT_EQ(handler_calls[0].lateness, c.lateness);
        EXPECT_EQ(fake::running_tick(), 20000000u) << "the last timer expired";
    } else {
        EXPECT_TRUE(handler_calls.empty());
        EXPECT_EQ(report(2).it_value, c.lateness);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clocktick, WrapDue,
    ::testing::Values(
        DueCase{0, -1 * usec, false, {0, 1}}, DueCase{0, 0, true, {0, 0}},
        DueCase{0, 1 * usec, true, {0, 1}},
        DueCase{-300000 * usec, 200000 * usec, true, {0, 500000}},
        DueCase{5 * sec + 250000, -3 * sec, false, {8, 250000}},
        DueCase{-2 * sec, 3 * sec + 1, true, {5, 1}},
        // the longest request, armed before the wrap, falls well after it
        DueCase{100000000 * sec - 1000 * sec, -1000 * sec, false, {100000000, 0}},
        DueCase{100000000 * sec - 1000 * sec, 100000000 * sec - 1000 * sec, true, {0, 0}}));

// Every notification of a timer running across the wrap comes at its expiry: one a
// tick, lateness zero, the remaining time exact after each.
struct RunCase {
    timeval value;
    timeval interval; // zero: one-shot
    long long armed_at;
    long long until;
    std::vector<long long> notified_at; // offsets from the wrap
};

class WrapRun : public Wrap, public ::testing::WithParamInterface<RunCase> {};

TEST_P(WrapRun, NotifiesOnTimeAcrossTheWrap) {
    const RunCase &c = GetParam();
    start();
    set_clock(at(c.armed_at));
    ASSERT_EQ(arm(2, c.value, c.interval, recording_handler), 0);
    long long next = c.armed_at + to_usec(c.value);
    for (;;) {
        clock_now = offset_of(clock_at_tick()) + fake::running_tick();
        if (clock_now > c.until)
            break;
        tick(1);
        if (clock_now >= next && !(c.interval == timeval{0, 0}))
            next += to_usec(c.interval);
        const bool armed = !(c.interval == timeval{0, 0}) || clock_now < next;
        EXPECT_EQ(report(2).it_value, (armed ? span(next - clock_now) : timeval{0, 0}))
            << "at " << clock_now;
    }
    std::vector<long long> at_times;
    for (const Lateness &l : handler_calls) {
        at_times.push_back(l.clock);
        EXPECT_EQ(l.lateness, (timeval{0, 0})) << "at " << l.clock;
    }
    EXPECT_EQ(at_times, c.notified_at);
}

INSTANTIATE_TEST_SUITE_P(
    Clocktick, WrapRun,
    ::testing::Values(
        RunCase{
            {1, 0}, {1, 0}, -3 * sec, 3 * sec, {-2 * sec, -1 * sec, 0, 1 * sec, 2 * sec, 3 * sec}},
        RunCase{{0, 500000}, {0, 500000}, -1 * sec, 1 * sec, {-500000, 0, 500000, 1 * sec}},
        RunCase{{5, 250000}, {0, 0}, -3 * sec, 4 * sec, {2 * sec + 250000}},
        RunCase{{3, 0}, {0, 0}, -1 * sec, 3 * sec, {2 * sec}}));

// The clock set far forward over the wrap: one notification, and the next expiry is
// where adding the interval again and again puts it.
struct CatchUpCase {
    timeval interval;
    long long expiry;
    long long clock;
    long long next_expiry;
};

class WrapCatchUp : public Wrap, public ::testing::WithParamInterface<CatchUpCase> {};

TEST_P(WrapCatchUp, EqualsRepeatedAdditionInWrappedSeconds) {
    const CatchUpCase &c = GetParam();
    start();
    set_clock(at(c.expiry - 1 * sec));
    ASSERT_EQ(arm(1, {1, 0}, c.interval), 0);
    set_clock(at(c.clock));
    fake::clear_calls();
    fake::tick(0);
    EXPECT_EQ(fake::raises().size(), 1u);
    EXPECT_EQ(report(1).it_value, span(c.next_expiry - c.clock));
    fake::tick(0);
    EXPECT_EQ(fake::raises().size(), 1u) << "the new expiry lies after the clock";
}

INSTANTIATE_TEST_SUITE_P(
    Clocktick, WrapCatchUp,
    ::testing::Values(CatchUpCase{{1, 0}, -1 * sec, 0, 1 * sec},
                      CatchUpCase{{1, 0}, -1 * sec, -1, 0},
                      CatchUpCase{{0, 1000}, -10 * sec, 12345 * sec + 678901, 12345 * sec + 679000},
                      CatchUpCase{{7, 300000}, -100 * sec, 100 * sec, 104 * sec + 400000},
                      CatchUpCase{{100000000, 999999}, -10 * sec, 0, 99999990 * sec + 999999},
                      CatchUpCase{{3600, 1}, -3600 * sec, 86400 * sec, 86400 * sec + 25}));

} // namespace
