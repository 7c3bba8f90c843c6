// SPDX-License-Identifier: Apache-2.0
// The tick length that setitimer chooses for the armed timers: the longest table
// length not above maxtick that fits every armed timer's period, 1000 at the least.
#include "timer_fixture.h"

#include <string>
#include <vector>

namespace {

using target::timeval;
using target::uint32;

// Arms and disarms slots in the order a case lists them and checks the tick length the board was
// last given. Each request makes the service choose again, so a case can arm a slot and later
// disarm it, and only the final choice is compared. A closing tick confirms that the service's
// clock advances by that same length. Value comes before interval here, as in arm() and unlike
// itimerval.
struct Request {
    int slot;
    timeval value; // zero disarms
    timeval interval;
};

// board_longest becomes the service's maxtick; clock matters for one-shots, whose period depends
// on the time of day at which they expire.
struct SelectionCase {
    const char *name;
    uint32 board_longest;
    timeval clock;
    std::vector<Request> requests;
    uint32 expected;
};

class Periods : public TimeService, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(Periods, IsLongestFittingLengthNotAboveMaxtick) {
    const SelectionCase &c = GetParam();
    start(1000, c.board_longest);
    set_clock(c.clock);
    for (const Request &r : c.requests)
        ASSERT_EQ(arm(r.slot, r.value, r.interval), 0);
    // start() emptied the log, so one settimer per request is expected, and the last holds the
    // length for the final set of timers.
    const auto set = fake::calls_of(fake::Op::settimer);
    ASSERT_EQ(set.size(), c.requests.size());
    EXPECT_EQ(set.back().arg, c.expected);
    tick(1); // the service ticks at the length it gave the board
}

// Used where the interval alone decides: any nonzero value arms the slot, and a periodic timer's
// first expiry has no effect on the length.
constexpr timeval soon{1, 0};
// As a value it disarms the slot; as an interval it makes the timer a one-shot.
constexpr timeval none{0, 0};

// A length fits when it divides the period: 100000 divides both 300000 and 500000. Nothing longer
// than 1000 fits 1500, so the minimum is used although it does not divide it. Periods from 3601 s
// up count as maxtick: under 5 s, 7200 s counts as 5 s, and with 2 s beside it the answer is
// 1000000. A one-shot set for 1 s at {1000, 250000} expires at {1001, 250000}, so its period is
// 250000 and the length 50000.
INSTANTIATE_TEST_SUITE_P(
    TickSelection, Periods,
    ::testing::Values(
        SelectionCase{"P300000And500000",
                      20000000,
                      {1000, 0},
                      {{0, soon, {0, 300000}}, {1, soon, {0, 500000}}},
                      100000},
        SelectionCase{"P1500", 20000000, {1000, 0}, {{0, soon, {0, 1500}}}, 1000},
        SelectionCase{"P1500000", 20000000, {1000, 0}, {{0, soon, {1, 500000}}}, 500000},
        SelectionCase{"P20sIsACandidate", 20000000, {1000, 0}, {{0, soon, {20, 0}}}, 20000000},
        SelectionCase{"P3600s", 20000000, {1000, 0}, {{0, soon, {3600, 0}}}, 20000000},
        SelectionCase{"P3600sAnd1us", 20000000, {1000, 0}, {{0, soon, {3600, 1}}}, 1000},
        SelectionCase{"P3600sAnd999999us", 20000000, {1000, 0}, {{0, soon, {3600, 999999}}}, 1000},
        SelectionCase{
            "P7200sCountsAsMaxtick", 20000000, {1000, 0}, {{0, soon, {7200, 0}}}, 20000000},
        SelectionCase{"P100000000sCountsAsMaxtick",
                      20000000,
                      {1000, 0},
                      {{2, soon, {100000000, 0}}},
                      20000000},
        SelectionCase{"P7200sAnd2sUnderMaxtick5s",
                      5000000,
                      {1000, 0},
                      {{0, soon, {7200, 0}}, {1, soon, {2, 0}}},
                      1000000},
        SelectionCase{
            "P3601sUnderMaxtick10s", 10000000, {1000, 0}, {{3, soon, {3601, 0}}}, 10000000},
        SelectionCase{
            "LongerThanMaxtickPassedOver", 2500000, {1000, 0}, {{0, soon, {10, 0}}}, 2000000},
        SelectionCase{"FirstExpiryOfPeriodicPlaysNoPart",
                      20000000,
                      {1000, 0},
                      {{0, {0, 300000}, {0, 500000}}},
                      500000},
        SelectionCase{"DisarmedSlotPlaysNoPart",
                      20000000,
                      {1000, 0},
                      {{0, soon, {0, 1500}}, {0, none, {0, 1500}}, {1, soon, {1, 0}}},
                      1000000},
        SelectionCase{"LastDisarmGivesMaxtick",
                      5000000,
                      {1000, 0},
                      {{0, soon, {0, 1500}}, {0, none, {0, 0}}},
                      5000000},
        // one-shot timers: the period is the microseconds of the expiry
        SelectionCase{"OneShotOnWholeSecond", 20000000, {1000, 0}, {{0, {1, 0}, none}}, 1000},
        SelectionCase{"OneShotOnHalfSecond", 20000000, {1000, 0}, {{0, {0, 500000}, none}}, 500000},
        SelectionCase{
            "OneShotFromQuarterSecond", 20000000, {1000, 250000}, {{0, {1, 0}, none}}, 50000},
        SelectionCase{"OneShotAndPeriodic",
                      20000000,
                      {1000, 0},
                      {{0, {0, 500000}, none}, {2, soon, {1, 0}}},
                      500000}),
    [](const ::testing::TestParamInfo<SelectionCase> &info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them
        // unique within the suite, which binds the name given to each case.
        return std::string(info.param.name);
    });

} // namespace
