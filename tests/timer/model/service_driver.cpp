// SPDX-License-Identifier: Apache-2.0
#include "service_driver.h"

#include "fake_board.h"

#include <vector>

namespace timer_check {
namespace {

// Events the handlers record, each with the number of platform calls made before it,
// so that they can be put in order among the board's calls.
struct Recorded {
    std::size_t calls_before;
    Event event;
};
// Shared between the handlers, which append while a step runs, and merged_events, which reads once
// it is over. apply_to_service empties it before each step.
std::vector<Recorded> recorded;
// Plans for the current tick. A handler gets only a lateness and a context, so call_service leaves
// here what clock_setting and rearm_from_notification are to do.
target::timeval clock_plan;
int rearm_which;
target::itimerval rearm_plan;

// The number of board calls so far is the event's position: one recorded after three calls goes in
// front of the call with index 3 in merged_events.
void record(const Event &e) {
    recorded.push_back({fake::calls().size(), e});
}

void record_call(int handler, const target::timeval *lateness, void *ctx) {
    Event e;
    e.kind = EventKind::handler_call;
    e.what = handler;
    e.level = fake::level();
    e.ctx = reinterpret_cast<std::uintptr_t>(ctx);
    e.lateness = Time{lateness->tv_sec, lateness->tv_usec};
    record(e);
}

Record words_of(const target::itimerval &r);
target::itimerval record_from(const long long *words);

void plain(const target::timeval *lateness, void *ctx) {
    record_call(plain_handler, lateness, ctx);
}

void other_plain(const target::timeval *lateness, void *ctx) {
    record_call(other_plain_handler, lateness, ctx);
}

void peeking(const target::timeval *lateness, void *ctx) {
    record_call(peeking_handler, lateness, ctx);
    for (int which = 0; which < 4; ++which) {
        // Each slot starts from a fresh copy of the untouched pattern, so words that getitimer
        // leaves alone still show that pattern in the report instead of the previous slot's
        // answer.
        const Record before = untouched_record();
        target::itimerval r = record_from(before.data());
        Event e;
        e.kind = EventKind::handler_report;
        e.what = which;
        e.arg = target::getitimer(which, &r);
        e.report = words_of(r);
        e.err = fake::errno_value();
        e.level = fake::level();
        record(e);
    }
}

void clock_setting(const target::timeval *lateness, void *ctx) {
    record_call(clock_setting_handler, lateness, ctx);
    Event e;
    e.kind = EventKind::handler_clock_set;
    e.arg = target::settimeofday(&clock_plan, nullptr);
    e.err = fake::errno_value();
    e.level = fake::level();
    record(e);
}

// Used by the rearming handler and, when a step sets signal_rearms, by the board's signal hook, so
// both leave the same kind of event.
void rearm_from_notification() {
    Event e;
    e.kind = EventKind::notification_rearm;
    e.what = rearm_which;
    e.arg = target::setitimer(rearm_which, &rearm_plan, nullptr);
    e.err = fake::errno_value();
    e.level = fake::level();
    record(e);
}

void rearming(const target::timeval *lateness, void *ctx) {
    record_call(rearming_handler, lateness, ctx);
    rearm_from_notification();
}

// Only records, like plain. Being a function of its own gives untouched_handler a distinct address
// that handler_number can turn back into its number.
void untouched(const target::timeval *lateness, void *ctx) {
    record_call(untouched_handler, lateness, ctx);
}

// Steps and observations carry handlers as numbers, since the model has no use for addresses. A
// number not listed here becomes a null handler.
target::itimer_handler_t handler_function(long long h) {
    switch (h) {
    case plain_handler:
        return plain;
    case other_plain_handler:
        return other_plain;
    case peeking_handler:
        return peeking;
    case clock_setting_handler:
        return clock_setting;
    case rearming_handler:
        return rearming;
    case untouched_handler:
        return untouched;
    default:
        return nullptr;
    }
}

// An address that is none of ours shows as -1.
long long handler_number(target::itimer_handler_t f) {
    if (f == nullptr)
        return no_handler;
    // Inverts handler_function by search, so the pairs are written down once. A new handler needs
    // both a case there and an entry in this list, or it reads back as -1.
    for (int h : {plain_handler, other_plain_handler, peeking_handler, clock_setting_handler,
                  rearming_handler, untouched_handler})
        if (handler_function(h) == f)
            return h;
    return -1;
}

// Fixes the word order that record_from relies on: interval seconds and microseconds, value
// seconds and microseconds, then the handler number.
Record words_of(const target::itimerval &r) {
    return {r.it_interval.tv_sec, r.it_interval.tv_usec, r.it_value.tv_sec, r.it_value.tv_usec,
            handler_number(r.it_handler)};
}

target::itimerval record_from(const long long *w) {
    target::itimerval r;
    r.it_interval = {static_cast<int32>(w[0]), static_cast<int32>(w[1])};
    r.it_value = {static_cast<int32>(w[2]), static_cast<int32>(w[3])};
    r.it_handler = handler_function(w[4]);
    return r;
}

target::timeval timeval_from(const long long *w) {
    return {static_cast<int32>(w[0]), static_cast<int32>(w[1])};
}

void store(long long *w, const target::timeval &t) {
    w[0] = t.tv_sec;
    w[1] = t.tv_usec;
}

void store(long long *w, const target::itimerval &r) {
    const Record words = words_of(r);
    for (int i = 0; i < itimerval_words; ++i)
        w[i] = words[i];
}

// The board's calls in order, with the handlers' events put where they happened.
std::vector<Event> merged_events() {
    const std::vector<fake::Call> &calls = fake::calls();
    const std::vector<fake::Raise> &raises = fake::raises();
    std::vector<Event> out;
    std::size_t next_recorded = 0, next_raise = 0;
    // Runs one past the last call so that events recorded after it are not lost: with three calls,
    // an event whose calls_before is 3 comes out at i == 3, just before the break.
    for (std::size_t i = 0; i <= calls.size(); ++i) {
        while (next_recorded < recorded.size() && recorded[next_recorded].calls_before == i)
            out.push_back(recorded[next_recorded++].event);
        if (i == calls.size())
            break;
        Event e;
        e.kind = EventKind::board_call;
        e.what = static_cast<int>(calls[i].op);
        e.arg = calls[i].arg;
        e.level = calls[i].level;
        e.in_interrupt = calls[i].in_interrupt;
        // Raises are kept apart from the calls, so they are paired by order: the first sig_raise
        // call takes the first raise, the second takes the next.
        if (calls[i].op == fake::Op::sig_raise && next_raise < raises.size()) {
            e.code = raises[next_raise].code;
            e.ctx = reinterpret_cast<std::uintptr_t>(raises[next_raise].ctx);
            ++next_raise;
        }
        out.push_back(e);
    }
    return out;
}

// Caller records as the service sees them. Kept outside the call so that a failed
// assertion, which leaves the call by a long jump, skips no destructor.
struct CallerRecords {
    target::timeval tv;
    target::timezone tz;
    target::itimerval value;
    target::itimerval ovalue;
};

// Returns what the service or the tick answered; the steps that only change a board setting answer
// 0.
long long call_service(const Step &s, CallerRecords &r) {
    switch (s.kind) {
    case Kind::gettimeofday:
        return target::gettimeofday(&r.tv, s.null_tz ? nullptr : &r.tz);
    case Kind::settimeofday:
        return target::settimeofday(&r.tv, s.null_tz ? nullptr : &r.tz);
    case Kind::getitimer:
        return target::getitimer(s.which, s.null_value ? nullptr : &r.value);
    case Kind::setitimer:
        return target::setitimer(s.which, s.null_value ? nullptr : &r.value,
                                 s.null_ovalue ? nullptr : &r.ovalue);
    case Kind::tick: {
        // Both plans must be in place before fake::tick, because the handlers that read them run
        // inside it.
        clock_plan = {s.tv.sec, s.tv.usec};
        rearm_which = s.which;
        const Request &r = s.request;
        const Record plan = {r.interval.sec, r.interval.usec, r.value.sec, r.value.usec, r.handler};
        rearm_plan = record_from(plan.data());
        if (s.signal_rearms)
            fake::on_signal([](int, void *) { rearm_from_notification(); });
        const long long length = fake::tick(s.ticks, reinterpret_cast<void *>(s.ctx));
        // The hook belongs to this step alone, so it is taken off once the tick returns.
        fake::on_signal(nullptr);
        return length;
    }
    case Kind::board_tod:
        fake::board().tod = s.tod;
        return 0;
    case Kind::board_longest_tick:
        fake::board().longest_tick = s.longest_tick;
        return 0;
    case Kind::board_count:
        fake::board().count = s.count;
        return 0;
    }
    return 0;
}

// Where each record sits in the memory layout of steps.h.
struct Layout {
    int tz = -1, value = -1, ovalue = -1; // word offsets; -1 = null or not passed
};

Layout layout_of(const Step &s) {
    Layout l;
    switch (s.kind) {
    case Kind::gettimeofday:
    case Kind::settimeofday:
        if (!s.null_tz)
            l.tz = timeval_words;
        break;
    case Kind::getitimer:
        if (!s.null_value)
            l.value = 0;
        break;
    case Kind::setitimer:
        if (!s.null_value)
            l.value = 0;
        // A null value takes up no words, so ovalue then moves to the front of the memory;
        // otherwise it follows the value record.
        if (!s.null_ovalue)
            l.ovalue = s.null_value ? 0 : itimerval_words;
        break;
    default:
        break;
    }
    return l;
}

// Copies the step's flat memory into typed records. A record without an offset in the layout keeps
// the zeros apply_to_service gave it.
void fill(const Step &s, const Memory &m, CallerRecords &r) {
    const Layout l = layout_of(s);
    if (s.kind == Kind::gettimeofday || s.kind == Kind::settimeofday)
        r.tv = timeval_from(&m[0]);
    if (l.tz >= 0)
        r.tz = {static_cast<int32>(m[l.tz]), static_cast<int32>(m[l.tz + 1])};
    if (l.value >= 0)
        r.value = record_from(&m[l.value]);
    if (l.ovalue >= 0)
        r.ovalue = record_from(&m[l.ovalue]);
}

// Mirror of fill, with the same layout, so words the service did not write return as they were.
// Inputs are copied back too, which shows a change to a record the service was only meant to read.
void read_back(const Step &s, const CallerRecords &r, Memory &m) {
    const Layout l = layout_of(s);
    if (s.kind == Kind::gettimeofday || s.kind == Kind::settimeofday)
        store(&m[0], r.tv);
    // The time zone is two words as well, so it borrows the timeval form of store: minutes west
    // first, then the daylight saving field.
    if (l.tz >= 0)
        store(&m[l.tz], target::timeval{r.tz.tz_minuteswest, r.tz.tz_dsttime});
    if (l.value >= 0)
        store(&m[l.value], r.value);
    if (l.ovalue >= 0)
        store(&m[l.ovalue], r.ovalue);
}

} // namespace

// Runs one step and gathers what was observable. The board's calls and the recorded events are
// cleared together, because calls_before counts from the start of the call list. The errno is set
// before the step so that a call which leaves it alone shows the caller's value.
Observation apply_to_service(const Step &step, int errno_before) {
    fake::clear_calls();
    recorded.clear();
    fake::set_errno(errno_before);
    // Only service calls carry a level of their own; other steps run at the level already in
    // force.
    if (is_call(step))
        fake::set_level(step.level);

    Observation obs;
    obs.memory = memory_before(step);
    CallerRecords records{};
    fill(step, obs.memory, records);
    long long result = 0;
    // If an assertion ends the call, the assignment is never reached and result stays 0. The
    // report is flattened into one string, file:line:function:expression.
    if (fake::ends_in_assertion([&] { result = call_service(step, records); })) {
        const fake::AssertReport &a = fake::last_assertion();
        obs.assertion =
            a.file + ":" + std::to_string(a.line) + ":" + a.function + ":" + a.expression;
    }
    // Done after an assertion as well, so whatever the service wrote before it stopped is part of
    // the observation.
    read_back(step, records, obs.memory);
    obs.result = result;
    obs.err = fake::errno_value();
    obs.events = merged_events();
    obs.level = fake::level();
    return obs;
}

// When getitimer refuses, the untouched pattern is returned, so a refusal does not look like a
// slot report.
Record service_report(int which) {
    const Record before = untouched_record();
    target::itimerval r = record_from(before.data());
    if (target::getitimer(which, &r) != 0)
        return before;
    return words_of(r);
}

Time service_time_of_day() {
    const int level = fake::level();
    target::timeval tv{};
    target::gettimeofday(&tv, nullptr);
    fake::set_level(level);
    return Time{tv.tv_sec, tv.tv_usec};
}

uint32 board_running_tick() {
    return fake::running_tick();
}
std::size_t board_violations() {
    return fake::violations().size();
}
std::string board_violation(std::size_t index) {
    // The index must be below board_violations(); at throws std::out_of_range otherwise.
    return fake::violations().at(index);
}

} // namespace timer_check
