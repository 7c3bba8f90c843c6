// SPDX-License-Identifier: Apache-2.0
// getitimer: the report of a slot's setting with the time left from the last tick,
// its refusals, and the interrupt level it leaves.
#include "mask_log.h"
#include "timer_fixture.h"

#include <climits>

namespace {

using mask_log::Hook;
using target::itimerval;
using target::timeval;

// Does nothing when called, because the tests only compare its address in the reports that come
// back.
void some_handler(const timeval *, void *) {}

// Negative times and a handler make this record unlike any report expected below, so a refused
// call that wrote even one member would break the comparison with it.
const itimerval sentinel{{-7, -7}, {-7, -7}, some_handler};

// The expiry, the clock at the last tick and the time left that getitimer must report for them.
struct LeftCase {
    timeval expiry;
    timeval clock;
    timeval left;
};

class Left : public TimeService, public ::testing::WithParamInterface<LeftCase> {};

// The time left is the expiry minus the clock, with one borrow: {10, 500000} less {9, 700000} is
// {1, -200000}, which becomes {0, 800000}. A clock before zero works the same way: {10, 0} less
// {-5, 500000} gives {14, 500000}.
TEST_P(Left, CountsFromTheLastTickAndIsZeroOnceDue) {
    start();
    arm_at(3, GetParam().expiry, {0, 250000}, some_handler);
    set_clock(GetParam().clock);
    fake::board().count = 400000; // time since the tick plays no part
    EXPECT_EQ(report(3), (itimerval{{0, 250000}, GetParam().left, some_handler}));
}

INSTANTIATE_TEST_SUITE_P(Getitimer, Left,
                         ::testing::Values(LeftCase{{10, 500000}, {9, 700000}, {0, 800000}},
                                           LeftCase{{10, 500000}, {10, 499999}, {0, 1}},
                                           LeftCase{{10, 0}, {-5, 500000}, {14, 500000}},
                                           LeftCase{{10, 500000}, {10, 500000}, {0, 0}},
                                           // the clock set past the expiry, before the tick
                                           LeftCase{{10, 500000}, {11, 0}, {0, 0}},
                                           LeftCase{{10, 500000}, {5000, 0}, {0, 0}}));

// The expiry is stored as clock plus request, {1004, 599999} here after a carry, and the report
// subtracts the clock again with a borrow. The two corrections must cancel out exactly to give
// back {3, 600000}.
TEST_F(Getitimer, ReportRightAfterArmingIsTheAcceptedValue) {
    start();
    set_clock({1000, 999999});
    const itimerval request{{2, 5}, {3, 600000}, some_handler};
    ASSERT_EQ(target::setitimer(2, &request, nullptr), 0);
    EXPECT_EQ(report(2), request);
}

TEST_F(Getitimer, DisarmedSlotReportsZeroTimeWithWhatItStillHolds) {
    start();
    set_clock({10, 0});
    ASSERT_EQ(arm(3, {1, 0}, {0, 0}, some_handler), 0);
    set_clock({11, 0});
    // The clock already stands at the expiry, so a tick that adds no time is enough to make the
    // slot due.
    fake::tick(0); // the one-shot timer expires
    EXPECT_EQ(report(3), (itimerval{{0, 0}, {0, 0}, some_handler}));

    // A zero value disarms the slot but still stores the interval and the handler, which the
    // report must show.
    ASSERT_EQ(arm(2, {0, 0}, {4, 4}, some_handler), 0);
    EXPECT_EQ(report(2), (itimerval{{4, 4}, {0, 0}, some_handler}));
}

// Unlike setitimer, getitimer must not start the clock: a slot nobody has set reads as zero, and
// the board sees no call.
TEST_F(Getitimer, BeforeTheFirstStartReportsZeroAndStartsNothing) {
    for (int which = 0; which < 4; ++which) {
        itimerval out = sentinel;
        EXPECT_EQ(target::getitimer(which, &out), 0);
        EXPECT_EQ(out, (itimerval{{0, 0}, {0, 0}, nullptr}));
    }
    EXPECT_TRUE(fake::calls().empty());
    EXPECT_FALSE(fake::timer_registered());
}

class BadSlot : public TimeService, public ::testing::WithParamInterface<int> {};

TEST_P(BadSlot, IsRefusedWithoutWritingOrMasking) {
    start();
    ASSERT_EQ(arm(0, {1, 0}), 0);
    // Level 3 is neither none nor all, so a stray masking or unmasking would show at the end of
    // the test.
    fake::set_level(3);
    fake::set_errno(0);
    mask_log::clear();
    itimerval out = sentinel;
    EXPECT_EQ(target::getitimer(GetParam(), &out), -1);
    EXPECT_EQ(fake::errno_value(), target::err::inval);
    EXPECT_EQ(out, sentinel);
    EXPECT_TRUE(mask_log::uses().empty());
    EXPECT_EQ(fake::level(), 3);
}

// 4 is the first number past the last slot. The negative values check that the lower bound is
// refused as well.
INSTANTIATE_TEST_SUITE_P(Getitimer, BadSlot, ::testing::Values(4, 5, -1, INT_MIN, INT_MAX));

TEST_F(Getitimer, NullRecordIsRefusedWithFaultAndChangesNothing) {
    start();
    for (int which = 0; which < 4; ++which) {
        fake::set_level(3);
        fake::set_errno(0);
        mask_log::clear();
        // Starting the service made board calls, so the log is emptied to leave just what this
        // getitimer does.
        fake::clear_calls();
        EXPECT_EQ(target::getitimer(which, nullptr), -1);
        EXPECT_EQ(fake::errno_value(), target::err::fault);
        EXPECT_TRUE(mask_log::uses().empty());
        EXPECT_TRUE(fake::calls().empty());
        EXPECT_EQ(fake::level(), 3);
    }
    // An invalid slot is the first refusal.
    EXPECT_EQ(target::getitimer(4, nullptr), -1);
    EXPECT_EQ(fake::errno_value(), target::err::inval);
}

TEST_F(Getitimer, MasksOnceAndRestoresTheLevelItFound) {
    start();
    ASSERT_EQ(arm(1, {1, 0}, {1, 0}), 0);
    // With nothing masked, restoring and enabling everything look alike; the other two levels tell
    // them apart.
    for (const int level : {fake::level_none, 3, fake::level_all}) {
        fake::set_level(level);
        mask_log::clear();
        itimerval out{};
        EXPECT_EQ(target::getitimer(1, &out), 0);
        EXPECT_EQ(fake::level(), level);
        EXPECT_EQ(mask_log::hooks(), (std::vector<Hook>{Hook::disable_all, Hook::setmask}));
        // The second hook must still find everything masked, which shows that the masked region
        // lasted until the restore.
        EXPECT_EQ(mask_log::uses()[1].level_before, fake::level_all);
    }
}

} // namespace
