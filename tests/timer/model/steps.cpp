// SPDX-License-Identifier: Apache-2.0
#include "steps.h"

#include <sstream>

namespace timer_check {
namespace {

// Patterns for records a call may write. Each word keeps its top bit clear, because brace
// initialization of an int32 rejects a constant that does not fit. The microseconds here, about
// 1.01 billion, lie far above 999999, so no normalized time looks like this one.
constexpr Time untouched_time = {0x5a5a5a5a, 0x3c3c3c3c};
constexpr Time untouched_tz = {0x0f0f0f0f, 0x70707070};
constexpr Time settimeofday_tz = {-120, 1}; // only read, never written

void append(Memory &m, Time t) {
    m.push_back(t.sec);
    m.push_back(t.usec);
}

void append(Memory &m, const Record &r) {
    m.insert(m.end(), r.begin(), r.end());
}

// Word order must match untouched_record: interval, value, then the handler last, as its Handler
// number rather than an address.
Record record_of(const Request &r) {
    return {r.interval.sec, r.interval.usec, r.value.sec, r.value.usec, r.handler};
}

std::ostream &operator<<(std::ostream &os, Time t) {
    return os << '{' << t.sec << ", " << t.usec << '}';
}

// Takes an int because Request stores one; a number outside the enum prints as "?" instead of
// failing.
const char *handler_name(int h) {
    switch (h) {
    case no_handler:
        return "null";
    case plain_handler:
        return "plain";
    case other_plain_handler:
        return "other_plain";
    case peeking_handler:
        return "peeking";
    case clock_setting_handler:
        return "clock_setting";
    case rearming_handler:
        return "rearming";
    case untouched_handler:
        return "untouched";
    }
    return "?";
}

} // namespace

// Decides in describe whether the interrupt level is printed, since ticks and board changes do not
// use it.
bool is_call(const Step &step) {
    switch (step.kind) {
    case Kind::gettimeofday:
    case Kind::settimeofday:
    case Kind::getitimer:
    case Kind::setitimer:
        return true;
    default:
        return false;
    }
}

Record untouched_record() {
    return {0x11111111, 0x22222222, 0x33333333, 0x44444444, untouched_handler};
}

// Appends records in argument order, and a null one takes no words, so later records move up:
// setitimer with both records gives 10 words with ovalue at index 5, but with a null value ovalue
// starts at index 0.
Memory memory_before(const Step &step) {
    Memory m;
    switch (step.kind) {
    case Kind::gettimeofday:
        append(m, untouched_time);
        if (!step.null_tz)
            append(m, untouched_tz);
        break;
    case Kind::settimeofday:
        // An input, so it holds the step's real time instead of a pattern.
        append(m, step.tv);
        if (!step.null_tz)
            append(m, settimeofday_tz);
        break;
    case Kind::getitimer:
        if (!step.null_value)
            append(m, untouched_record());
        break;
    case Kind::setitimer:
        // Of the two records only value is read by the call and carries the request; ovalue is
        // filled with the pattern.
        if (!step.null_value)
            append(m, record_of(step.request));
        if (!step.null_ovalue)
            append(m, untouched_record());
        break;
    // Ticks and board changes pass no caller records, so the result stays empty.
    default:
        break;
    }
    return m;
}

std::string describe(const Step &s) {
    std::ostringstream os;
    const char *tz = s.null_tz ? "null" : "&tz";
    switch (s.kind) {
    case Kind::gettimeofday:
        os << "gettimeofday(&tv, " << tz << ")";
        break;
    case Kind::settimeofday:
        os << "settimeofday(" << s.tv << ", " << tz << ")";
        break;
    case Kind::getitimer:
        os << "getitimer(" << s.which << ", " << (s.null_value ? "null" : "&value") << ")";
        break;
    case Kind::setitimer:
        os << "setitimer(" << s.which << ", ";
        if (s.null_value)
            os << "null";
        else
            os << "{interval " << s.request.interval << ", value " << s.request.value
               << ", handler " << handler_name(s.request.handler) << "}";
        os << ", " << (s.null_ovalue ? "null" : "&ovalue") << ")";
        break;
    // The handler settings and the re-arming plan are printed for every tick, whether or not such
    // a handler runs; which is the plan's slot here.
    case Kind::tick:
        os << "tick(" << s.ticks << ", ctx " << s.ctx << "), a clock-setting handler sets " << s.tv
           << ", a re-arming " << (s.signal_rearms ? "handler or signal" : "handler")
           << " calls setitimer(" << s.which << ", {interval " << s.request.interval << ", value "
           << s.request.value << ", handler " << handler_name(s.request.handler) << "})";
        break;
    case Kind::board_tod:
        os << "board: time of day " << s.tod;
        break;
    case Kind::board_longest_tick:
        os << "board: longest tick " << s.longest_tick;
        break;
    case Kind::board_count:
        os << "board: count " << s.count;
        break;
    }
    if (is_call(s))
        os << " at level " << s.level;
    return os.str();
}

// Numbers the steps from 0, one a line; an empty sequence gives an empty string.
std::string describe(const std::vector<Step> &steps) {
    std::ostringstream os;
    for (std::size_t i = 0; i < steps.size(); ++i)
        os << "  " << i << ": " << describe(steps[i]) << '\n';
    return os.str();
}

} // namespace timer_check
