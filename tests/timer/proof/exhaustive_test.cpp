// SPDX-License-Identifier: Apache-2.0
// The service's arithmetic run through every input of a domain small enough to
// enumerate, against the rules it implements (the proofs, prove_arith.py, cover the
// rest): every fit target below a second, which is every one-shot slot's and every
// periodic interval's below a second, and the catch-up of every interval that divides
// a second from every expiry microsecond of the second behind the clock.
#include "service_arith.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr uint32_t usec_per_sec = 1000000;

std::vector<uint32_t> table() {
    std::vector<uint32_t> lengths;
    for (int entry = 0; arith_resolution(entry) != 0; ++entry)
        lengths.push_back(arith_resolution(entry));
    return lengths;
}

// A length fits a target equal to it or a whole multiple of it; 1000 us always counts.
uint32_t fit_rule(const std::vector<uint32_t> &lengths, uint32_t target) {
    uint32_t mask = 0;
    for (size_t i = 0; i < lengths.size(); ++i) {
        const uint32_t c = lengths[i];
        if (c == 1000 || target == c || (target > c && target % c == 0))
            mask |= 0x8000u >> i;
    }
    return mask;
}

TEST(Proof, FitMaskOfEveryTargetBelowASecond) {
    const std::vector<uint32_t> lengths = table();
    for (uint32_t target = 0; target < usec_per_sec; ++target)
        ASSERT_EQ(arith_fitting_lengths(target), fit_rule(lengths, target)) << target;
}

// From an expiry not later than the clock: later than it, at most one interval
// later, whole intervals after the expiry (times as microseconds in one day).
TEST(Proof, CatchUpOfEveryIntervalDividingASecondFromEveryMicrosecondBehind) {
    const arith_time now = {86400, 0};
    for (uint32_t interval = 1000; interval < usec_per_sec; ++interval) {
        if (usec_per_sec % interval != 0)
            continue;
        for (uint32_t usec = 0; usec < usec_per_sec; ++usec) {
            const arith_time expiry = {now.sec - 1, usec};
            const arith_time next = arith_catch_up(now, expiry, {0, interval});
            const long long at = next.sec * 1000000ll + next.usec;
            const long long clock = now.sec * 1000000ll + now.usec;
            const long long from = expiry.sec * 1000000ll + expiry.usec;
            ASSERT_TRUE(next.usec < usec_per_sec && at > clock && at - clock <= interval &&
                        (at - from) % interval == 0)
                << "interval " << interval << ", expiry {" << expiry.sec << ", " << usec << "}: {"
                << next.sec << ", " << next.usec << "}";
        }
    }
}

} // namespace
