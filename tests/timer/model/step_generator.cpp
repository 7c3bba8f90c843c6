// SPDX-License-Identifier: Apache-2.0
#include "step_generator.h"

#include "reference_model.h"

#include <algorithm>
#include <limits>

namespace timer_check {
namespace {

constexpr long long usec_per_sec = 1000000;
constexpr long long latest_clock_sec = std::numeric_limits<int32>::max();
constexpr long long earliest_clock_sec = std::numeric_limits<int32>::min();
// Lengths in microseconds, from 20 s down to 1 ms. Requests and board settings are drawn from
// them, so that many values fall exactly on a tick length.
constexpr uint32 table[] = {20000000, 10000000, 5000000, 2000000, 1000000, 500000, 200000,
                            100000,   50000,    20000,   10000,   5000,    2000,   1000};

// Works in 64 bits: 32-bit seconds times a million stay far inside the range, so sums and
// differences of two times cannot overflow.
long long usec_of(Time t) {
    return t.sec * usec_per_sec + t.usec;
}

// The seconds wrap to 32 bits, as the clock's do.
Time time_of(long long usec) {
    long long sec = usec / usec_per_sec, rest = usec % usec_per_sec;
    // Division truncates towards zero, so a negative time needs its remainder moved into range: -1
    // gives 0 s and -1 us, which becomes -1 s and 999999 us.
    if (rest < 0) {
        rest += usec_per_sec;
        --sec;
    }
    return Time{static_cast<int32>(static_cast<uint32>(sec)), static_cast<int32>(rest)};
}

// From t to u, the seconds by their wrapped difference, as the service compares them.
long long usec_from(Time t, Time u) {
    // Subtracting as unsigned and reading the result as signed carries the distance across the
    // wrap: from second 2147483647 to second -2147483648 is 1 s ahead, not 4294967295 s back.
    const long long ahead =
        static_cast<int32>(static_cast<uint32>(u.sec) - static_cast<uint32>(t.sec));
    return ahead * usec_per_sec + (u.usec - t.usec);
}

// Levels 0 and 8 get 40 draws in 100 each; the remaining 20 are spread over 1 to 7.
int call_level(Choices &c) {
    const uint32 r = c.below(100);
    if (r < 40)
        return 0;
    if (r < 80)
        return 8;
    return static_cast<int>(1 + c.below(7));
}

// Mostly one of the four slots. The rest are numbers just outside the range and the extremes of
// int, to reach the refusals.
int slot_number(Choices &c) {
    if (c.percent(88))
        return static_cast<int>(c.below(4));
    constexpr int invalid[] = {
        4, 5, -1, -2, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    return c.pick(invalid);
}

int32 any_word(Choices &c) {
    return static_cast<int32>(c.next());
}

Time out_of_range_time(Choices &c) {
    constexpr int32 bad_sec[] = {-1, 100000001, std::numeric_limits<int32>::min(),
                                 std::numeric_limits<int32>::max(), -100};
    constexpr int32 bad_usec[] = {-1, 1000000, 1999999, std::numeric_limits<int32>::min(),
                                  std::numeric_limits<int32>::max()};
    // Only one of the two fields comes from a bad list while the other stays ordinary, so a check
    // on either field is exercised by itself.
    if (c.percent(50))
        return Time{c.pick(bad_sec), static_cast<int32>(c.below(1000000))};
    return Time{static_cast<int32>(c.below(5)), c.pick(bad_usec)};
}

// A table length times a small factor, or the tick in force times one.
Time multiple_of_length(Choices &c, const ReferenceModel &m) {
    // The tick in force is used only while the model's timer runs; otherwise the table supplies
    // the base. A base of 5000000 with factor 3 gives 15 s.
    const uint32 base = c.percent(30) && m.running() ? m.service.tick : c.pick(table);
    return time_of(static_cast<long long>(base) * (1 + c.below(5)));
}

// it_value or it_interval of a request.
Time request_time(Choices &c, const ReferenceModel &m) {
    // The number of case labels is the weight out of 20: a zero time has four, out-of-range times
    // two, and two arbitrary words one.
    switch (c.below(20)) {
    case 0:
    case 1:
    case 2:
    case 3:
        return Time{};
    case 4:
    case 5:
        // From 1 to 999 us, shorter than the smallest length in the table; the next group covers
        // 1000 to 999999 us.
        return Time{0, static_cast<int32>(1 + c.below(999))};
    case 6:
    case 7:
    case 8:
        return Time{0, static_cast<int32>(1000 + c.below(999000))};
    case 9:
    case 10:
    case 11:
        return Time{static_cast<int32>(1 + c.below(10)), static_cast<int32>(c.below(1000000))};
    case 12:
    case 13:
    case 14:
        return multiple_of_length(c, m);
    case 15: {
        constexpr Time long_ones[] = {{3600, 0},           {3600, 1}, {3600, 999999},
                                      {3601, 0},           {7200, 0}, {100000000, 0},
                                      {100000000, 999999}, {1, 1},    {1, 0}};
        return c.pick(long_ones);
    }
    // With the clock at 250000 us the value gets 750000 us. The modulo turns the 1000000 that a
    // clock at 0 us would give into 0.
    case 16:
        // An expiry on a whole second: a one-shot timer of period 0.
        return Time{static_cast<int32>(c.below(5)),
                    static_cast<int32>((usec_per_sec - m.service.curtime.usec) % usec_per_sec)};
    case 17:
    case 18:
        return out_of_range_time(c);
    default:
        return Time{any_word(c), any_word(c)};
    }
}

// With the clock a little below zero: a request whose first expiry, or a reload of
// which, lands exactly on 0 s 0 us, the value that otherwise marks a disarmed slot.
bool aim_at_zero(Choices &c, const ReferenceModel &m, Request &r) {
    const long long now = usec_of(m.service.curtime);
    // Applies only with the clock less than zero and no more than 100 s below it, and then in 30
    // draws of 100. Whenever this function returns false the request is unchanged, and propose
    // fills it with ordinary times.
    if (now >= 0 || now < -100 * usec_per_sec || !c.percent(30))
        return false;
    if (c.percent(30)) {
        r.interval = c.percent(50) ? Time{} : multiple_of_length(c, m);
        // The first expiry itself lands on zero: with the clock at -2.5 s the value is 2.5 s.
        r.value = time_of(-now);
        return true;
    }
    // Here the k-th reload lands on zero. With the clock at -10 s, an interval of 2 s and k = 3,
    // the value is 4 s, and the expiries fall at -6, -4, -2 and 0 s.
    const long long interval = usec_of(multiple_of_length(c, m));
    const long long k = 1 + c.below(3);
    // Gives up when the first expiry would be less than 1000 us away, which also covers a zero or
    // negative remainder when the reloads do not fit before zero.
    if (-now - k * interval < 1000)
        return false;
    r.interval = time_of(interval);
    r.value = time_of(-now - k * interval);
    return true;
}

int request_handler(Choices &c) {
    if (c.percent(40))
        return no_handler;
    // untouched_handler is not in the list, so no generated request installs it.
    constexpr int handlers[] = {plain_handler, other_plain_handler, peeking_handler,
                                clock_setting_handler, rearming_handler};
    return c.pick(handlers);
}

// The soonest armed expiry, if any.
bool soonest_expiry(const ReferenceModel &m, Time *out) {
    bool found = false;
    const Time now = m.service.curtime;
    for (const Slot &s : m.service.slots) {
        if (!s.armed)
            continue;
        if (!found || usec_from(now, s.value) < usec_from(now, *out))
            *out = s.value;
        found = true;
    }
    return found;
}

// A time of day for settimeofday or a clock-setting handler.
Time clock_value(Choices &c, const ReferenceModel &m) {
    const long long now = usec_of(m.service.curtime);
    // Weights out of 20 again: six stay within 5 s of the clock, two keep it as it is, three aim
    // at an expiry, and the last two carry microseconds out of range.
    switch (c.below(20)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        return time_of(now + c.between(-5 * usec_per_sec, 5 * usec_per_sec));
    case 6:
    case 7:
        return m.service.curtime;
    case 8:
    case 9:
    case 10: {
        // Just before, at or just after an expiry, counting the board's count in.
        Time expiry;
        if (!soonest_expiry(m, &expiry))
            return time_of(now + c.between(0, usec_per_sec));
        // With an expiry at 10 s 0 us, a count of 300 and an offset of -1, the clock is set to 10
        // s 299 us.
        return time_of(usec_of(expiry) + m.board.count % 4294967296LL + c.between(-2, 2));
    }
    case 11:
    case 12:
        // Close to zero on both sides; a negative second can bring the clock into the window
        // aim_at_zero needs.
        return Time{static_cast<int32>(c.between(-5, 5)), static_cast<int32>(c.below(1000000))};
    case 13:
    case 14:
        return Time{static_cast<int32>(c.between(earliest_clock_sec, latest_clock_sec)),
                    static_cast<int32>(c.below(1000000))};
    case 15:
    case 16:
        return time_of(now + c.between(-3600 * usec_per_sec, 3600 * usec_per_sec));
    case 17:
        if (c.percent(50)) // a few seconds before the wrap of the seconds
            return Time{static_cast<int32>(latest_clock_sec - c.below(8)),
                        static_cast<int32>(c.below(1000000))};
        return Time{m.service.curtime.sec, 0};
    default: {
        constexpr int32 bad_usec[] = {-1, 1000000, 1999999, std::numeric_limits<int32>::min(),
                                      std::numeric_limits<int32>::max()};
        return Time{m.service.curtime.sec, c.pick(bad_usec)};
    }
    }
}

// Needs a running model, because it divides by the tick. propose keeps to that by offering tick
// steps only once the timer runs.
uint32 tick_count(Choices &c, const ReferenceModel &m) {
    const uint32 tick = m.service.tick;
    // The largest count whose product with the tick still fits in 32 bits: 214748 for a tick of
    // 20000. It caps the aimed and the wide draws below.
    const uint32 limit = std::numeric_limits<uint32>::max() / tick;
    const uint32 r = c.below(100);
    if (r < 5)
        return 0;
    if (r < 40)
        return 1;
    if (r < 60)
        return 2 + c.below(9);
    Time expiry;
    // With no slot armed these draws fall through to the wide range at the end.
    if (r < 90 && soonest_expiry(m, &expiry)) {
        // Land just short of, on or just past the soonest expiry.
        const long long ahead = usec_from(m.service.curtime, expiry);
        // The expiry is already due, so a single tick, or none, is enough to probe it.
        if (ahead <= 0)
            return c.below(2);
        // Rounds up to the first tick that reaches the expiry: 25000 us ahead with a tick of 10000
        // gives 3, and the offset then makes it 2, 3 or 4.
        const long long exact = (ahead + tick - 1) / tick;
        const long long ticks = exact + c.between(-1, 1);
        return static_cast<uint32>(std::clamp<long long>(ticks, 0, limit));
    }
    // Picks a power of two up to 4194304 first, then a count up to it, so short and long runs are
    // about equally likely; a flat draw would almost always be long.
    const uint32 span = 1u << c.below(23);
    return std::min(limit, c.below(span + 1));
}

// The driver casts this number to a pointer and its handlers record it without following it, so it
// need not be a real address.
std::uintptr_t tick_context(Choices &c) {
    constexpr std::uintptr_t contexts[] = {0, 1, 0x1000, 0x7ffffff0, 0xfffffff0};
    if (c.percent(20))
        return c.next();
    return c.pick(contexts);
}

uint32 board_count(Choices &c, const ReferenceModel &m) {
    const uint32 r = c.below(100);
    if (r < 25)
        return 0;
    // Below one tick while the timer runs. The next group reaches 2.5 s whatever the tick is, so
    // the count may exceed a whole tick, and the last group takes any 32-bit value.
    if (r < 60)
        return c.below(m.running() ? m.service.tick : 1000000);
    if (r < 85)
        return c.below(2500000);
    if (r < 90) {
        constexpr uint32 around_a_second[] = {999999, 1000000, 1000001};
        return c.pick(around_a_second);
    }
    return c.next();
}

uint32 board_longest_tick(Choices &c) {
    const uint32 r = c.below(100);
    if (r < 20)
        return 0; // no timer
    if (r < 50)
        return c.pick(table);
    // One microsecond to either side of a table length, such as 49999 or 50001 for 50000. The
    // floor lifts the 999 that 1000 can turn into back to 1000, so this group stays within the
    // board's contract.
    if (r < 70)
        return std::max(1000u, c.pick(table) + (c.percent(50) ? 1 : -1));
    if (r < 90)
        return static_cast<uint32>(c.between(1000, 40000000));
    if (r < 99)
        return std::numeric_limits<uint32>::max();
    return 1 + c.below(999); // breaks the board's contract: the next start asserts
}

int32 board_tod(Choices &c) {
    constexpr int32 tods[] = {
        -5, 0, 1, 1000, 1700000000, std::numeric_limits<int32>::min(), 2147483640, 2147483646};
    if (c.percent(50))
        return c.pick(tods);
    return static_cast<int32>(c.between(-100000, latest_clock_sec));
}

// The four service calls start here because they carry a level; tick and board steps leave the
// level at its default.
Step call_step(Kind kind, Choices &c) {
    Step s;
    s.kind = kind;
    s.level = call_level(c);
    return s;
}

// Draws one step from the model's present state without changing the model, so generate can throw
// a proposal away and ask again.
Step propose(Choices &c, const ReferenceModel &m) {
    // Before the timer runs: mostly the calls that start it, and the board's settings.
    static constexpr Kind stopped[] = {
        Kind::gettimeofday,       Kind::gettimeofday, Kind::gettimeofday, Kind::setitimer,
        Kind::setitimer,          Kind::setitimer,    Kind::settimeofday, Kind::getitimer,
        Kind::board_longest_tick, Kind::board_tod,    Kind::board_count};
    static constexpr Kind started[] = {
        Kind::tick,         Kind::tick,         Kind::tick,
        Kind::tick,         Kind::tick,         Kind::tick,
        Kind::setitimer,    Kind::setitimer,    Kind::setitimer,
        Kind::setitimer,    Kind::setitimer,    Kind::gettimeofday,
        Kind::gettimeofday, Kind::settimeofday, Kind::settimeofday,
        Kind::getitimer,    Kind::getitimer,    Kind::board_count,
        Kind::board_count,  Kind::board_tod,    Kind::board_longest_tick};
    // Repeated entries are weights: 6 of the 21 entries for a running timer are ticks. The list
    // for a stopped timer has no tick, which tick_count depends on.
    const Kind kind = m.running() ? c.pick(started) : c.pick(stopped);
    Step s;
    switch (kind) {
    case Kind::gettimeofday:
        s = call_step(kind, c);
        s.null_tz = c.percent(50);
        break;
    case Kind::settimeofday:
        s = call_step(kind, c);
        s.tv = clock_value(c, m);
        s.null_tz = c.percent(50);
        break;
    case Kind::getitimer:
        s = call_step(kind, c);
        s.which = slot_number(c);
        s.null_value = c.percent(8);
        break;
    case Kind::setitimer:
        s = call_step(kind, c);
        s.which = slot_number(c);
        s.null_value = c.percent(10);
        s.null_ovalue = c.percent(50);
        // On success the interval and value are already set and must not be drawn over; the
        // handler is drawn in both cases.
        if (!aim_at_zero(c, m, s.request)) {
            s.request.interval = request_time(c, m);
            s.request.value = request_time(c, m);
        }
        s.request.handler = request_handler(c);
        break;
    case Kind::tick:
        s.kind = kind;
        s.ticks = tick_count(c, m);
        s.ctx = tick_context(c);
        // The time a clock-setting handler will set if one runs during this tick; the driver hands
        // it over as clock_plan.
        s.tv = clock_value(c, m);
        // What a re-arming handler, and sometimes the signal handler, do in this tick:
        // mostly a setitimer on a slot due now, its own or another.
        s.which = c.percent(90) ? static_cast<int>(c.below(4)) : slot_number(c);
        s.request.interval = request_time(c, m);
        s.request.value = request_time(c, m);
        s.request.handler = request_handler(c);
        s.signal_rearms = c.percent(25);
        break;
    case Kind::board_tod:
        s.kind = kind;
        s.tod = board_tod(c);
        break;
    case Kind::board_longest_tick:
        s.kind = kind;
        s.longest_tick = board_longest_tick(c);
        break;
    case Kind::board_count:
        s.kind = kind;
        s.count = board_count(c, m);
        break;
    }
    return s;
}

} // namespace

// Both ends are included: for -2 to 2 the span is 5 and remainders 0 to 4 give -2 to 2. Two draws
// are joined into 64 bits so that spans beyond 32 bits work and the bias of the remainder stays
// tiny.
long long Choices::between(long long lo, long long hi) {
    const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
    const std::uint64_t r = (std::uint64_t{next()} << 32) | next();
    return lo + static_cast<long long>(r % span);
}

// One SplitMix64 step, of which the upper 32 bits are returned. The state is the only input, so a
// seed fixes the whole series of draws.
uint32 SeededChoices::next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return static_cast<uint32>((z ^ (z >> 31)) >> 32);
}

// Takes up to four bytes, lowest first: 01 02 at the end of the data gives 0x0201, or 513. Missing
// bytes count as zero, so a draw after the end gives 0 and does not read past the data.
uint32 ByteChoices::next() {
    uint32 v = 0;
    for (int i = 0; i < 4 && pos < size; ++i)
        v |= uint32{data[pos++]} << (8 * i);
    return v;
}

// Applies each step to a model of its own while building the list, so that every proposal can aim
// at the state the earlier steps led to. The two board settings come first and are added whatever
// max_steps is. The list ends early when the choices run out or the model has ended.
std::vector<Step> generate(Choices &c, std::size_t max_steps) {
    std::vector<Step> steps;
    ReferenceModel model;
    // What the board reports at the first start.
    // A few boards break the contract with a longest tick under 1000: the first
    // start ends in the assertion.
    Step longest = step_of(Kind::board_longest_tick);
    const uint32 r = c.below(100);
    // Of 100 draws, 15 give a board without a timer, 2 break the contract with 1 to 999, and the
    // others use the general draw.
    longest.longest_tick = r < 15 ? 0 : r < 17 ? 1 + c.below(999) : board_longest_tick(c);
    // The general draw can itself give 0 or a length under 1000. Raising those to 1000 keeps the
    // two special shares at 15 and 2 in 100.
    if (r >= 17 && longest.longest_tick < 1000)
        longest.longest_tick = 1000;
    Step tod = step_of(Kind::board_tod);
    tod.tod = board_tod(c);
    for (const Step &s : {longest, tod}) {
        model.apply(s, 0);
        steps.push_back(s);
    }
    while (steps.size() < max_steps && !c.exhausted() && !model.ended) {
        Step s = propose(c, model);
        // At most eight further tries. The limit guarantees an end: spent byte choices keep
        // returning 0 and could repeat the same inadmissible proposal for ever.
        for (int attempt = 0; attempt < 8 && !admissible(model, s); ++attempt)
            s = propose(c, model);
        if (!admissible(model, s)) {
            s = Step{};
            s.kind = Kind::getitimer; // always admissible: reads slot 0
        }
        // Must follow the admissibility check and come before the next proposal, which reads the
        // clock, slots and tick this step leaves behind.
        model.apply(s, 0);
        steps.push_back(s);
    }
    return steps;
}

} // namespace timer_check
