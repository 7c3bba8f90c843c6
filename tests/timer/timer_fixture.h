// Shared by the time service's tests. Every test runs in a process of its own, so
// the service starts from its program-start state each time.
#ifndef TESTS_TIMER_TIMER_FIXTURE_H
#define TESTS_TIMER_TIMER_FIXTURE_H

#include "fake_board.h"
#include "target_abi.h"

#include <gtest/gtest.h>

#include <ostream>

namespace target {
inline bool operator==(const timeval &a, const timeval &b) {
    return a.tv_sec == b.tv_sec && a.tv_usec == b.tv_usec;
}
inline std::ostream &operator<<(std::ostream &os, const timeval &t) {
    return os << '{' << t.tv_sec << ", " << t.tv_usec << '}';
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
};

#endif
