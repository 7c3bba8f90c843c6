// SPDX-License-Identifier: Apache-2.0
// One step of a randomized sequence: a call of the time service, a tick of the
// board, or a change of what the board reports. The reference model and the driver
// of the real service take the same steps and answer with the same Observation, so
// that the two can be compared field by field.
#ifndef TESTS_TIMER_MODEL_STEPS_H
#define TESTS_TIMER_MODEL_STEPS_H

#include "target_abi.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace timer_check {

using target::int32;
using target::uint32;

// A time value as a caller passes it, members unchecked.
struct Time {
    int32 sec = 0;
    int32 usec = 0;
    bool operator==(const Time &) const = default;
};

// Handlers that a request can name. The driver binds each to a function that records
// its call; the model knows what each of them does.
enum Handler : int {
    no_handler = 0,
    plain_handler = 1,         // records its call
    other_plain_handler = 2,   // the same at another address
    peeking_handler = 3,       // records, then reads all four slots with getitimer
    clock_setting_handler = 4, // records, then sets the time of day
    rearming_handler = 5,      // records, then calls setitimer with the tick's plan
    untouched_handler = 99,    // fills a caller's record before the call; never armed
};

struct Request {
    Time interval;
    Time value;
    int handler = no_handler;
};

enum class Kind {
    gettimeofday,
    settimeofday,
    getitimer,
    setitimer,
    tick,               // the board's timer interrupt runs the tick callback
    board_tod,          // what _sbd_gettod reports from now on
    board_longest_tick, // what _sbd_inittimer reports from now on
    board_count,        // what _sbd_gettimer reports from now on
};

struct Step {
    Kind kind = Kind::getitimer;
    int level = 0; // interrupt level of the caller (calls only)
    int which = 0;
    bool null_tz = false;
    bool null_value = false;
    bool null_ovalue = false;
    Time tv;         // settimeofday's argument; on a tick, what a clock-setting handler sets
    Request request; // setitimer's; on a tick, the re-arming plan: setitimer(which, &request)
    // On a tick: the program's signal handler calls setitimer with the plan too.
    bool signal_rearms = false;
    uint32 ticks = 0;
    std::uintptr_t ctx = 0;
    int32 tod = 0;
    uint32 longest_tick = 0;
    uint32 count = 0;
};

inline Step step_of(Kind kind) {
    Step s;
    s.kind = kind;
    return s;
}

bool is_call(const Step &step);
std::string describe(const Step &step);
std::string describe(const std::vector<Step> &steps);

// The caller's records that a call passes, one word each member, a handler as its
// Handler number. Laid out as:
//   gettimeofday  tv (2 words), then tz (2) unless null
//   settimeofday  tv (2), then tz (2) unless null
//   getitimer     value (5) unless null
//   setitimer     value (5) unless null, then ovalue (5) unless null
// Records the call may write start with values no call writes, so that a record left
// alone shows as such.
using Memory = std::vector<long long>;
constexpr int timeval_words = 2;
constexpr int itimerval_words = 5;
using Record = std::array<long long, itimerval_words>;

Memory memory_before(const Step &step);
Record untouched_record();

} // namespace timer_check

#endif
