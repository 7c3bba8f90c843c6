// SPDX-License-Identifier: Apache-2.0
// Linked without a board clock that can be set: settimeofday goes to the service's
// own stub, which keeps nothing, and the software clock still takes the new time.
#include "timer_fixture.h"

namespace {

TEST_F(Settimeofday, DefaultBoardClockKeepsNothingOfASetting) {
    start(1000);
    const target::timeval set{5000, 250000};
    ASSERT_EQ(target::settimeofday(&set, nullptr), 0);
    EXPECT_TRUE(fake::calls_of(fake::Op::settod).empty());
    EXPECT_EQ(clock_at_tick(), set);
}

} // namespace
