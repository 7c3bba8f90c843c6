// SPDX-License-Identifier: Apache-2.0
// The reload of a periodic timer, compared on generated cases with its definition:
// add the interval to the expiry again and again and stop at the first sum later
// than the clock. The definition is the model's (tests/timer/model), in the target's
// 32-bit seconds that wrap, as the service's; the cases are made in wide integers
// that cannot wrap, and kept to clocks whose reload lands less than 2^31 s past the
// expiry, where wrapped seconds give the same times as wide ones, across the wrap too.
#include "reference_model.h"
#include "timer_fixture.h"

#include <cstdint>
#include <random>

namespace {

using target::timeval;

// A time in wide integers that cannot wrap.
struct Time {
    int64_t sec;
    int64_t usec;
};

struct Case {
    Time expiry, interval, clock;
};

// Normalised expiries anywhere in 32-bit seconds and intervals of every size a
// request accepts, and clocks from the expiry itself up to many thousands of
// intervals past it, often exactly on a later expiry, the wrap of the seconds often
// in between.
class CaseMaker {
  public:
    Case next() {
        // First the steps at the edge of 32 bits: intervals of 2^32 us and 1 us either
        // side, the clock on the second expiry after the first, so that the step is
        // the whole interval.
        if (edge_cases_made < 3) {
            const Time interval{4294, 967295 + edge_cases_made++};
            return {{100, 0}, interval, {100 + 2 * 4294 + 1, 2 * interval.usec - 1000000}};
        }
        for (;;) {
            Case c{{first_second(), pick(0, 999999)}, interval(), {}};
            const int64_t expiry_usec = c.expiry.sec * 1000000 + c.expiry.usec;
            const int64_t interval_usec = c.interval.sec * 1000000 + c.interval.usec;
            const int64_t passed = intervals_passed();
            const int64_t within = pick(0, 3) == 0 ? 0 : pick(0, interval_usec - 1);
            const int64_t clock_usec = expiry_usec + passed * interval_usec + within;
            c.clock = {floor_div(clock_usec, 1000000),
                       clock_usec - floor_div(clock_usec, 1000000) * 1000000};
            // Within the reach of the wrapped comparison: every sum the definition forms
            // less than 2^31 s after the expiry. The last is the expiry plus one interval
            // more than have passed by the clock.
            const int64_t last_usec = expiry_usec + (passed + 1) * interval_usec;
            if (floor_div(last_usec, 1000000) - c.expiry.sec < (int64_t{1} << 31) - 1)
                return c;
        }
    }

  private:
    std::mt19937 rng{20261222};
    int edge_cases_made = 0;

    int64_t pick(int64_t lo, int64_t hi) {
        return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
    }

    Time interval() {
        switch (pick(0, 6)) {
        case 0:
            return {0, pick(1000, 999999)};
        case 1:
            return {0, 1000 * pick(1, 999)};
        case 2:
            return {pick(1, 59), pick(0, 999999)};
        case 3:
            return {pick(1, 3600), 0};
        case 4:
            return {pick(3601, 100000000), pick(0, 999999)};
        case 5: // about 2^32 us (4294.967296 s), where a step stops fitting 32 bits
            return {4294, pick(900000, 999999)};
        default:
            return pick(0, 1) == 0 ? Time{0, 1000} : Time{1, 0};
        }
    }

    // Often just before the wrap, so that the clock and the reloads pass it.
    int64_t first_second() {
        if (pick(0, 2) == 0)
            return INT32_MAX - pick(0, 200000000);
        return pick(INT32_MIN, INT32_MAX);
    }

    int64_t intervals_passed() {
        switch (pick(0, 4)) {
        case 0:
            return 0;
        case 1:
            return 1;
        case 2:
            return pick(2, 10);
        case 3:
            return pick(11, 1000);
        default:
            return pick(1001, 20000);
        }
    }

    static int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }
};

// The target's words: the seconds wrapped to 32 bits.
timeval narrow(Time t) {
    return {static_cast<target::int32>(static_cast<uint32_t>(t.sec)),
            static_cast<target::int32>(t.usec)};
}

timer_check::Time in_model(timeval t) {
    return {t.tv_sec, t.tv_usec};
}

// The time from `from` to `to`, seconds by their wrapped difference.
long long usec_between(timer_check::Time from, timer_check::Time to) {
    const auto seconds =
        static_cast<target::int32>(static_cast<uint32_t>(to.sec) - static_cast<uint32_t>(from.sec));
    return seconds * 1000000ll + (to.usec - from.usec);
}

TEST_F(Clocktick, ReloadEqualsRepeatedAdditionOnGeneratedCases) {
    start();
    CaseMaker maker;
    int failures = 0;
    for (int i = 0; i < 4000 && failures < 10; ++i) {
        const Case c = maker.next();
        timer_check::Time expected = in_model(narrow(c.expiry));
        std::uint64_t additions = 0; // no budget: a case takes at most 20001
        timer_check::reload_by_repeated_addition(expected, in_model(narrow(c.interval)),
                                                 in_model(narrow(c.clock)), UINT64_MAX, additions);
        arm_at(1, narrow(c.expiry), narrow(c.interval));
        set_clock(narrow(c.clock));
        fake::clear_calls();
        fake::tick(0);
        const timeval left = report(1).it_value;
        const timeval want = from_usec(usec_between(in_model(narrow(c.clock)), expected));
        if (fake::raises().size() != 1 || !(left == want)) {
            ++failures;
            ADD_FAILURE() << "case " << i << ": expiry " << narrow(c.expiry) << " interval "
                          << narrow(c.interval) << " clock " << narrow(c.clock) << ": "
                          << fake::raises().size() << " notifications,"
                          << " left " << left << ", expected expiry {" << expected.sec << ", "
                          << expected.usec << '}';
        }
        ASSERT_EQ(arm(1, {0, 0}), 0);
    }
}

} // namespace
