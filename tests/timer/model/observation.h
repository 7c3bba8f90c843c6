// SPDX-License-Identifier: Apache-2.0
// What a caller or the board can observe of one step.
#ifndef TESTS_TIMER_MODEL_OBSERVATION_H
#define TESTS_TIMER_MODEL_OBSERVATION_H

#include "steps.h"

#include <cstdint>
#include <string>
#include <vector>

namespace timer_check {

enum class EventKind {
    board_call,         // a platform call, as the fake board records it
    handler_call,       // a timer handler was called
    handler_report,     // the peeking handler's getitimer of one slot
    handler_clock_set,  // the clock-setting handler's settimeofday
    notification_rearm, // a re-arming handler's or signal's setitimer
};

struct Event {
    EventKind kind = EventKind::board_call;
    // board_call: fake::Op; handler_call: Handler; handler_report, notification_rearm: slot
    int what = 0;
    // board_call: its argument; handler_report, handler_clock_set, notification_rearm: result
    long long arg = 0;
    int level = 0; // interrupt level at the call (after it, for handler_report/clock_set)
    bool in_interrupt = false; // board_call: made from the tick callback
    int code = 0;              // _sig_raise's first argument
    std::uintptr_t ctx = 0;    // _sig_raise's and the handler's ctx
    Time lateness;             // handler_call
    Record report{};           // handler_report
    int err = 0;               // handler_report, handler_clock_set: errno after the call
    bool operator==(const Event &) const = default;
};

struct Observation {
    long long result = 0; // the call's result, or the tick callback's
    int err = 0;          // errno after the step
    Memory memory;        // the caller's records after the step
    std::vector<Event> events;
    int level = 0;         // interrupt level on return
    std::string assertion; // a failed target assertion's report, empty if none
    bool operator==(const Observation &) const = default;
};

std::string describe(const Event &event);
// Readable lines for each field in which the two differ; empty when they agree.
std::string differences(const Observation &model, const Observation &service);

} // namespace timer_check

#endif
