// The reload of a periodic timer, compared on generated cases with its definition:
// add the interval to the expiry again and again and stop at the first sum later
// than the clock. The definition runs in wide integers; the service in 32-bit seconds
// that wrap, which give the same times for a clock less than 2^31 s past the expiry,
// across the wrap too.
#include "timer_fixture.h"

#include <cstdint>
#include <random>

namespace {

using target::timeval;

// The definition, step by step, in wide integers that cannot wrap.
struct Time {
    int64_t sec;
    int64_t usec;
};

bool later(Time a, Time b) {
    return a.sec > b.sec || (a.sec == b.sec && a.usec > b.usec);
}

Time added(Time a, Time b) {
    Time sum{a.sec + b.sec, a.usec + b.usec};
    if (sum.usec >= 1000000) {
        sum.usec -= 1000000;
        sum.sec += 1;
    }
    return sum;
}

Time reference_reload(Time expiry, Time interval, Time clock) {
    do
        expiry = added(expiry, interval);
    while (!later(expiry, clock));
    return expiry;
}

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
        for (;;) {
            Case c{{first_second(), pick(0, 999999)}, interval(), {}};
            const int64_t interval_usec = c.interval.sec * 1000000 + c.interval.usec;
            const int64_t passed = intervals_passed();
            const int64_t within = pick(0, 3) == 0 ? 0 : pick(0, interval_usec - 1);
            const int64_t clock_usec =
                c.expiry.sec * 1000000 + c.expiry.usec + passed * interval_usec + within;
            c.clock = {floor_div(clock_usec, 1000000),
                       clock_usec - floor_div(clock_usec, 1000000) * 1000000};
            // Within the reach of the wrapped comparison: every sum the definition forms
            // less than 2^31 s after the expiry.
            const Time last = reference_reload(c.expiry, c.interval, c.clock);
            if (last.sec - c.expiry.sec < (int64_t{1} << 31) - 1)
                return c;
        }
    }

  private:
    std::mt19937 rng{20261222};

    int64_t pick(int64_t lo, int64_t hi) {
        return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
    }

    Time interval() {
        switch (pick(0, 5)) {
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

long long usec_between(Time from, Time to) {
    return (to.sec - from.sec) * 1000000 + (to.usec - from.usec);
}

TEST_F(TimeService, ReloadEqualsRepeatedAdditionOnGeneratedCases) {
    start();
    CaseMaker maker;
    int failures = 0;
    for (int i = 0; i < 4000 && failures < 10; ++i) {
        const Case c = maker.next();
        const Time expected = reference_reload(c.expiry, c.interval, c.clock);
        arm_at(1, narrow(c.expiry), narrow(c.interval));
        set_clock(narrow(c.clock));
        fake::clear_calls();
        fake::tick(0);
        const timeval left = report(1).it_value;
        const timeval want = from_usec(usec_between(c.clock, expected));
        if (fake::raises().size() != 1 || !(left == want)) {
            ++failures;
            ADD_FAILURE() << "case " << i << ": expiry " << narrow(c.expiry) << " interval "
                          << narrow(c.interval) << " clock " << narrow(c.clock) << ": "
                          << fake::raises().size() << " notifications,"
                          << " left " << left << ", expected " << narrow(expected);
        }
        ASSERT_EQ(arm(1, {0, 0}), 0);
    }
}

} // namespace
