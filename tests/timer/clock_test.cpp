// SPDX-License-Identifier: Apache-2.0
// The clock: board-timer start, tick length from the board's longest tick, and the
// time-of-day calls with their single carry and borrow.
#include "timer_fixture.h"

namespace {

using target::timeval;
using target::uint32;

// Both lengths are in microseconds: the test converts the tick to seconds by dividing by 1000000.
struct LongestTickCase {
    uint32 board_longest;
    uint32 expected_tick;
};

// WithParamInterface adds GetParam() to the shared fixture without the second Test base that
// TestWithParam would bring.
class TickLength : public TimeService, public ::testing::WithParamInterface<LongestTickCase> {};

TEST_P(TickLength, IsLargestTableLengthNotAboveBoardsLongest) {
    fake::board().longest_tick = GetParam().board_longest;
    timeval tv{};
    ASSERT_EQ(target::gettimeofday(&tv, nullptr), 0);
    // Starting the timer must program the board exactly once, so a trial setting that is corrected
    // afterwards would fail here.
    const auto set = fake::calls_of(fake::Op::settimer);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].arg, GetParam().expected_tick);
    // The clock advances by ticks of exactly that length.
    fake::tick(3);
    EXPECT_EQ(fake::running_tick(), GetParam().expected_tick);
    // Three ticks of 500000 make 1500000, so the clock reads {1001, 500000}; three of 20000000
    // make a whole minute, {1060, 0}.
    const unsigned long long advanced = 3ull * GetParam().expected_tick;
    const timeval now = clock_at_tick();
    EXPECT_EQ(now, (timeval{static_cast<target::int32>(1000 + advanced / 1000000),
                            static_cast<target::int32>(advanced % 1000000)}));
}

// The cases sit on both sides of the table's steps: 20000000 is taken as it is, while 19999999
// falls to 10000000 and 999999 to 500000. A board limit of 2001 gives 2000, so the limit itself is
// not used as the length.
INSTANTIATE_TEST_SUITE_P(
    Start, TickLength,
    ::testing::Values(LongestTickCase{4294967295u, 20000000}, LongestTickCase{30000000, 20000000},
                      LongestTickCase{20000000, 20000000}, LongestTickCase{19999999, 10000000},
                      LongestTickCase{1000000, 1000000}, LongestTickCase{999999, 500000},
                      LongestTickCase{2001, 2000}, LongestTickCase{1000, 1000}));

// The first reading does the whole start before it answers. Its result joins two board values: the
// seconds come from gettod and the 250 microseconds from the gettimer call made last, once the
// tick is programmed.
TEST_F(Start, StartReadsBoardClockThenRegistersThenProgramsTickAllMasked) {
    fake::board().tod = 1234;
    fake::board().count = 250;
    fake::set_level(fake::level_none);
    timeval tv{};
    ASSERT_EQ(target::gettimeofday(&tv, nullptr), 0);
    EXPECT_EQ(tv, (timeval{1234, 250}));
    const auto &c = fake::calls();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].op, fake::Op::gettod);
    EXPECT_EQ(c[1].op, fake::Op::inittimer);
    EXPECT_EQ(c[2].op, fake::Op::settimer);
    EXPECT_EQ(c[3].op, fake::Op::gettimer);
    EXPECT_TRUE(fake::timer_registered());
    EXPECT_EQ(fake::level(), fake::level_none);
}

TEST_F(Start, StartHappensOnceAndTakesBoardClockInWholeSeconds) {
    start(1000);
    // A different value from the one used at the start makes a second look at the board's clock
    // visible: the reading would jump to 5000.
    fake::board().tod = 5000; // no longer asked once the timer runs
    EXPECT_EQ(clock_at_tick(), (timeval{1000, 0}));
    EXPECT_TRUE(fake::calls_of(fake::Op::gettod).empty());
    EXPECT_TRUE(fake::calls_of(fake::Op::inittimer).empty());
}

TEST_F(Start, NegativeBoardClockStartsAtZero) {
    start(-5);
    EXPECT_EQ(clock_at_tick(), (timeval{0, 0}));
}

// The first start loads the clock from the board, so a time set before it is lost, microseconds
// included: {77, 123456} becomes {1000, 0}.
TEST_F(Start, StartOverwritesAClockSetWhileStopped) {
    const timeval set{77, 123456};
    ASSERT_EQ(target::settimeofday(&set, nullptr), 0);
    start(1000);
    EXPECT_EQ(clock_at_tick(), (timeval{1000, 0}));
}

// A failed start must leave nothing marked as started. Each of the three readings therefore asks
// for the board's clock and timer again, and stops before programming a tick or reading the count.
TEST_F(Start, BoardWithoutTimerFailsEveryReadingAndRetriesTheStart) {
    fake::board().longest_tick = 0;
    fake::set_level(fake::level_all);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The -7 values are sentinels: a failing call must leave both of the caller's records
        // unwritten, the zone as well as the time.
        timeval tv{-7, -7};
        target::timezone tz{-7, -7};
        // Cleared on each pass, so that the error number left by the previous attempt cannot
        // satisfy the check below.
        fake::set_errno(0);
        EXPECT_EQ(target::gettimeofday(&tv, &tz), -1);
        EXPECT_EQ(fake::errno_value(), target::err::nodev);
        EXPECT_EQ(tv, (timeval{-7, -7}));
        EXPECT_EQ(tz.tz_minuteswest, -7);
        EXPECT_EQ(tz.tz_dsttime, -7);
        EXPECT_EQ(fake::level(), fake::level_none);
    }
    EXPECT_EQ(fake::calls_of(fake::Op::gettod).size(), 3u);
    EXPECT_EQ(fake::calls_of(fake::Op::inittimer).size(), 3u);
    EXPECT_TRUE(fake::calls_of(fake::Op::settimer).empty());
    EXPECT_TRUE(fake::calls_of(fake::Op::gettimer).empty());

    // A timer that appears later is found by the next reading.
    fake::board().longest_tick = 1000000;
    timeval tv{};
    EXPECT_EQ(target::gettimeofday(&tv, nullptr), 0);
    EXPECT_EQ(fake::calls_of(fake::Op::settimer).back().arg, 1000000);
}

// 999 is just below 1000, the shortest length that the tick-length cases reach, so no length fits
// and the start asserts instead of returning an error as it does for 0.
TEST_F(Start, BoardLongestTickBelowOneMillisecondFailsTheStartAssertion) {
    fake::board().longest_tick = 999;
    ASSERT_TRUE(fake::ends_in_assertion([] {
        timeval tv{};
        target::gettimeofday(&tv, nullptr);
    }));
    const fake::AssertReport &r = fake::last_assertion();
    EXPECT_EQ(r.file, "arch/mips/hal/timer.cpp");
    // The expected line number is exact, so a change that moves the reported line in the timer
    // source needs this number changed too.
    EXPECT_EQ(r.line, 274);
    EXPECT_EQ(r.function, "timerstart");
    EXPECT_EQ(r.expression, "*res != 0");
    EXPECT_TRUE(fake::calls_of(fake::Op::settimer).empty());
}

struct ReadingCase {
    timeval clock; // set at count 0
    uint32 count;
    timeval expected;
};

class Reading : public TimeService, public ::testing::WithParamInterface<ReadingCase> {};

// The clock is set at count 0, so the stored time is exactly the case's, and only then does the
// count move. With {100, 600000} and 2500000, the count gives 2 s and 500000 us; the microseconds
// add up to 1100000, and one carry makes {103, 100000}.
TEST_P(Reading, AddsBoardCountWithOneCarry) {
    start();
    fake::board().count = 0;
    ASSERT_EQ(target::settimeofday(&GetParam().clock, nullptr), 0);
    fake::board().count = GetParam().count;
    timeval tv{};
    ASSERT_EQ(target::gettimeofday(&tv, nullptr), 0);
    EXPECT_EQ(tv, GetParam().expected);
}

// Splitting the count before adding matters for the largest one: 4294967295 + 999999 does not fit
// 32 bits. Split, it is 4294 s and 967295 us, and the sum 1967294 carries once to {4395, 967294}.
INSTANTIATE_TEST_SUITE_P(
    Gettimeofday, Reading,
    ::testing::Values(ReadingCase{{100, 999999}, 1, {101, 0}},
                      ReadingCase{{100, 600000}, 2500000, {103, 100000}},
                      ReadingCase{{100, 0}, 0, {100, 0}},
                      ReadingCase{{100, 999999}, 999999, {101, 999998}},
                      ReadingCase{{100, 0}, 4294967295u, {4394, 967295}},
                      // the count divided, and its remainder still carrying
                      ReadingCase{{100, 999999}, 4294967295u, {4395, 967294}},
                      // 32-bit seconds wrap rather than overflow
                      ReadingCase{{2147483647, 500000}, 500000, {-2147483647 - 1, 0}}));

// clock_at_tick is the time the service must hold for the tick itself, so that adding the count
// gives the time that was set.
struct SettingCase {
    timeval set;
    uint32 count;
    timeval clock_at_tick;
};

class Setting : public TimeService, public ::testing::WithParamInterface<SettingCase> {};

// Setting {50, 200000} at count 700000 needs a borrow, 1200000 - 700000, and stores {49, 500000}.
// The reading adds the same count back and returns {50, 200000}.
TEST_P(Setting, TakesBoardCountOffWithOneBorrowAndReadsBack) {
    start();
    fake::board().count = GetParam().count;
    ASSERT_EQ(target::settimeofday(&GetParam().set, nullptr), 0);
    EXPECT_EQ(clock_at_tick(), GetParam().clock_at_tick);
    timeval tv{};
    ASSERT_EQ(target::gettimeofday(&tv, nullptr), 0);
    EXPECT_EQ(tv, GetParam().set);
}

// A count above one second loses its whole seconds first: 2300000 takes off 2 s, then 300000 us
// with a borrow, so {50, 0} becomes {47, 700000}. Below zero the microseconds stay positive: {-3,
// 0} less 1 is {-4, 999999}.
INSTANTIATE_TEST_SUITE_P(Settimeofday, Setting,
                         ::testing::Values(SettingCase{{50, 200000}, 700000, {49, 500000}},
                                           SettingCase{{50, 0}, 2300000, {47, 700000}},
                                           SettingCase{{50, 999999}, 0, {50, 999999}},
                                           SettingCase{{-3, 0}, 1, {-4, 999999}},
                                           SettingCase{{0, 0}, 0, {0, 0}}));

TEST_F(Settimeofday, SettingPassesWholeSecondsToBoardAtCallersLevel) {
    start();
    // Both levels are needed: a call that simply ended unmasked would pass the first round and
    // fail the second.
    for (const int level : {fake::level_none, fake::level_all}) {
        fake::clear_calls();
        fake::set_level(level);
        const timeval set{4242, 999999};
        ASSERT_EQ(target::settimeofday(&set, nullptr), 0);
        EXPECT_EQ(fake::level(), level) << "settimeofday restores the level it found";
        const auto settod = fake::calls_of(fake::Op::settod);
        ASSERT_EQ(settod.size(), 1u);
        // The microseconds are dropped, not rounded: 999999 still gives 4242.
        EXPECT_EQ(settod[0].arg, 4242);
        EXPECT_EQ(settod[0].level, level);
        const auto count = fake::calls_of(fake::Op::gettimer);
        ASSERT_EQ(count.size(), 1u);
        // The count is read with everything masked, while the board's clock is written back at the
        // caller's own level.
        EXPECT_EQ(count[0].level, fake::level_all);
    }
}

// Setting still takes the count off while stopped, but only a reading starts the timer.
TEST_F(Settimeofday, SettingWhileStoppedReadsCountButDoesNotStartTimer) {
    const timeval set{10, 0};
    ASSERT_EQ(target::settimeofday(&set, nullptr), 0);
    EXPECT_EQ(fake::calls_of(fake::Op::gettimer).size(), 1u);
    EXPECT_TRUE(fake::calls_of(fake::Op::inittimer).empty());
    EXPECT_FALSE(fake::timer_registered());
}

TEST_F(Settimeofday, SettingRefusesMicrosecondsOutOfRangeAndChangesNothing) {
    start();
    const timeval good{500, 250000};
    ASSERT_EQ(target::settimeofday(&good, nullptr), 0);
    // The accepted range is 0 to 999999, so -1 and 1000000 are its nearest misses. The lowest
    // value is written as a subtraction because 2147483648 does not fit an int, and a wider type
    // among the ints would stop the list's type from being deduced.
    for (const target::int32 usec : {-1, 1000000, 2000000, -2147483647 - 1, 2147483647}) {
        fake::clear_calls();
        fake::set_level(fake::level_all);
        fake::set_errno(0);
        const timeval bad{600, usec};
        EXPECT_EQ(target::settimeofday(&bad, nullptr), -1) << usec;
        EXPECT_EQ(fake::errno_value(), target::err::inval);
        EXPECT_TRUE(fake::calls().empty()) << "neither the board nor its clock is touched";
        EXPECT_EQ(fake::level(), fake::level_all);
        fake::set_level(fake::level_none);
        // The seconds of the refused time, 600, must not have been stored either, so the earlier
        // time is read back after each refusal.
        EXPECT_EQ(clock_at_tick(), good);
    }
}

TEST_F(Gettimeofday, TimeZoneIsZeroedByReadingAndIgnoredBySetting) {
    start();
    // Nonzero fields to begin with, so that the zeros afterwards can only have been written by the
    // call.
    target::timezone tz{-60, 1};
    timeval tv{};
    ASSERT_EQ(target::gettimeofday(&tv, &tz), 0);
    EXPECT_EQ(tz.tz_minuteswest, 0);
    EXPECT_EQ(tz.tz_dsttime, 0);
    const target::timezone given{-60, 1};
    ASSERT_EQ(target::settimeofday(&tv, &given), 0);
}

// Unlike settimeofday, a reading does not restore the level it found: a caller that reads the time
// with interrupts masked has them open on return and must mask them again.
TEST_F(Gettimeofday, ReadingLeavesEveryInterruptOpenWhateverTheLevelFound) {
    start();
    for (const int level : {fake::level_none, fake::level_all}) {
        fake::set_level(level);
        timeval tv{};
        ASSERT_EQ(target::gettimeofday(&tv, nullptr), 0);
        EXPECT_EQ(fake::level(), fake::level_none);
    }
}

// Three ticks of 200000 on {5, 600000} make 1200000 us, one carry, so {6, 200000}. A callback for
// zero ticks leaves the clock alone and still returns the tick length.
TEST_F(Clocktick, TickAdvancesClockByTicksTimesLengthWithOneCarry) {
    start(5, 200000);
    const timeval set{5, 600000};
    ASSERT_EQ(target::settimeofday(&set, nullptr), 0);
    EXPECT_EQ(fake::tick(3), 200000u);
    EXPECT_EQ(clock_at_tick(), (timeval{6, 200000}));
    EXPECT_EQ(fake::tick(0), 200000u);
    EXPECT_EQ(clock_at_tick(), (timeval{6, 200000}));
}

// Each hook returns the level it replaced, so the calls form a chain: disabling returns 3, setting
// 3 again returns level_all, and enabling returns 3.
TEST_F(MaskingHooks, CallTheRunTimesLevels) {
    fake::set_level(3);
    EXPECT_EQ(target::intr_disable_all(), 3);
    EXPECT_EQ(fake::level(), fake::level_all);
    EXPECT_EQ(target::intr_setmask(3), fake::level_all);
    EXPECT_EQ(fake::level(), 3);
    EXPECT_EQ(target::intr_enable_all(), 3);
    EXPECT_EQ(fake::level(), fake::level_none);
}

} // namespace
