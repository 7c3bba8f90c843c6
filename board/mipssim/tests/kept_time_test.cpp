// SPDX-License-Identifier: Apache-2.0
// A board without a clock: the time of day starts at the documented fixed time,
// stands still on its own, and keeps what settimeofday sets; the time service's
// clock runs from there.
#include "check.h"
#include "start_time.h"
#include "timing.h"

#include <mips/sbd.h>

namespace {

using board::start_time;
constexpr int32_t set_time = 1780315200; // 2026-06-01 12:00:00 UTC

void starts_at_the_fixed_time() {
    CHECK_EQ(_sbd_gettod(), start_time);
    timeval tv;
    CHECK_EQ(gettimeofday(&tv, nullptr), 0);
    CHECK_EQ(tv.tv_sec, start_time);
    timing::spin_usec(1500000);
    CHECK_EQ(_sbd_gettod(), start_time); // it does not run
    CHECK_EQ(gettimeofday(&tv, nullptr), 0);
    CHECK_EQ(tv.tv_sec, start_time + 1); // the service's clock does
}

void keeps_what_is_set() {
    const timeval set = {set_time, 250000};
    CHECK_EQ(settimeofday(&set, nullptr), 0);
    CHECK_EQ(_sbd_gettod(), set_time);
    timing::spin_usec(800000);
    CHECK_EQ(_sbd_gettod(), set_time);
    timeval tv;
    CHECK_EQ(gettimeofday(&tv, nullptr), 0);
    CHECK_EQ(tv.tv_sec, set_time + 1);
    const timeval before_1970 = {-86400, 0};
    CHECK_EQ(settimeofday(&before_1970, nullptr), 0);
    CHECK_EQ(_sbd_gettod(), -86400); // kept as it is: no calendar limits it
}

} // namespace

int main() {
    starts_at_the_fixed_time();
    keeps_what_is_set();
    return check::result();
}
