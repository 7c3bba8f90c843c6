// SPDX-License-Identifier: Apache-2.0
#include "reference_model.h"

#include "fake_board.h"

#include <limits>
#include <sstream>

namespace timer_check {
namespace {

constexpr long long usec_per_sec = 1000000;
// Longest first, so the first length that passes a test is also the longest that does. The 0 marks
// the end and is not a length.
constexpr uint32 resolutions[] = {20000000, 10000000, 5000000, 2000000, 1000000,
                                  500000,   200000,   100000,  50000,   20000,
                                  10000,    5000,     2000,    1000,    0};
// Slot i raises itimersig[i]: SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1. Written out here
// rather than taken from the target's headers, so that the model shares nothing with
// the service; its twins are the service's table (arch/mips/hal/timer.cpp) and the
// benchmark's literal transcription (bench/literal/literal_timer.cpp), which must
// build bare metal. docs/changing-the-time-service.md lists every copy of both tables.
constexpr int itimersig[nslots] = {14, 26, 27, 30};
constexpr int efault = 14, enodev = 19, einval = 22;
constexpr int all_masked = 8, none_masked = 0;

// Thrown to leave a call from any depth, as a failed assertion would. The state stays as it was at
// that point, and apply then marks the model as ended.
struct FailedAssertion {
    std::string report;
};

// 32-bit arithmetic that wraps.
int32 wrap(long long v) {
    // The callers add in 64 bits, where nothing overflows, and this cuts the sum to 32: 2147483648
    // becomes -2147483648.
    return static_cast<int32>(static_cast<uint32>(v));
}

// Both tests, at most one correction.
void correct_once(Time &a) {
    // A value further out stays out of range: 2300000 microseconds become one second and 1300000,
    // not two seconds and 300000.
    if (a.usec < 0) {
        a.sec = wrap(a.sec - 1LL);
        a.usec = wrap(a.usec + usec_per_sec);
    } else if (a.usec >= usec_per_sec) {
        a.sec = wrap(a.sec + 1LL);
        a.usec = wrap(a.usec - usec_per_sec);
    }
}

// {1, 700000} plus {2, 500000} is {3, 1200000}, which the correction turns into {4, 200000}.
void timevaladd(Time &a, Time b) {
    a.sec = wrap(static_cast<long long>(a.sec) + b.sec);
    a.usec = wrap(static_cast<long long>(a.usec) + b.usec);
    correct_once(a);
}

// {5, 100000} less {2, 300000} is {3, -200000}, which the correction turns into {2, 800000}.
void timevalsub(Time &a, Time b) {
    a.sec = wrap(static_cast<long long>(a.sec) - b.sec);
    a.usec = wrap(static_cast<long long>(a.usec) - b.usec);
    correct_once(a);
}

// Seconds by their wrapped difference: u.sec - t.sec in 32 bits, read as signed.
long long seconds_ahead(Time t, Time u) {
    // Keeps the order across the wrap: from 2147483647 to -2148483648 + 1000000 the difference
    // comes out as 1, so the second time is one second ahead.
    return wrap(static_cast<long long>(u.sec) - t.sec);
}

// t earlier than u: seconds first, by their wrapped difference, then microseconds.
bool earlier(Time t, Time u) {
    const long long ahead = seconds_ahead(t, u);
    return ahead > 0 || (ahead == 0 && t.usec < u.usec);
}

bool is_zero(Time t) {
    return t.sec == 0 && t.usec == 0;
}
bool armed(const Slot &s) {
    // The expiry cannot serve as the mark, because {0, 0} is a possible expiry when the clock runs
    // before zero.
    return s.armed;
}

// Adds an unsigned count of microseconds: quotient to seconds, remainder to
// microseconds, one carry.
Time plus_usec(Time t, uint32 e) {
    // {10, 900000} plus 2300000 is first {12, 1200000} and then {13, 200000}. One carry is enough
    // as long as t.usec starts within 0 to 999999, since the remainder is below a million too.
    t.sec = wrap(static_cast<long long>(t.sec) + e / usec_per_sec);
    t.usec = wrap(static_cast<long long>(t.usec) + e % usec_per_sec);
    if (t.usec >= usec_per_sec) {
        t.usec = wrap(t.usec - usec_per_sec);
        t.sec = wrap(t.sec + 1LL);
    }
    return t;
}

// A request member is read as unsigned.
bool in_range(Time t) {
    // A negative member turns into a huge unsigned number, so one comparison refuses it along with
    // values that are too large. Both limits are themselves accepted.
    return static_cast<uint32>(t.sec) <= 100000000 && static_cast<uint32>(t.usec) <= 999999;
}

// Lifts 1 to 999 microseconds to 1000, the shortest tick. Zero stays zero, because it means disarm
// in a value and one-shot in an interval.
void raise_to_shortest(Time &t) {
    if (t.sec == 0 && t.usec >= 1 && t.usec <= 999)
        t.usec = 1000;
}

// The tick must divide the period exactly: a period of 30000 rules out 20000 but allows 10000. A
// period of 0 fits no candidate.
bool fits(uint32 candidate, uint32 period) {
    return period == candidate || (period > candidate && period % candidate == 0);
}

bool in_table(uint32 length) {
    for (uint32 r : resolutions)
        if (r != 0 && r == length)
            return true;
    return false;
}

// Needs 64 bits, as the longest accepted interval is about 10^14 microseconds.
long long in_usec(Time t) {
    return t.sec * usec_per_sec + t.usec;
}

// From t to u in microseconds, the seconds by their wrapped difference.
long long usec_between(Time t, Time u) {
    return seconds_ahead(t, u) * usec_per_sec + (u.usec - t.usec);
}

void write(long long *words, Time t) {
    words[0] = t.sec;
    words[1] = t.usec;
}

} // namespace

// Adds at least once and stops only when the expiry is strictly later than the clock. From {10, 0}
// by {2, 0} with the clock at {14, 0}, it passes 12 and 14 and ends at {16, 0} after three
// additions. The count runs on from call to call, so the budget covers all the slots reloaded in
// one step.
bool reload_by_repeated_addition(Time &expiry, Time interval, Time clock, std::uint64_t budget,
                                 std::uint64_t &additions) {
    do {
        if (++additions > budget)
            return false;
        timevaladd(expiry, interval);
    } while (!earlier(clock, expiry));
    return true;
}

// ---------------------------------------------------------------------------
// The platform

void ReferenceModel::board_call(int op, long long arg) {
    // Records the level at the moment of the call, so a board call made inside or outside a masked
    // region shows up as a difference.
    Event e;
    e.kind = EventKind::board_call;
    e.what = op;
    e.arg = arg;
    e.level = level;
    e.in_interrupt = in_interrupt;
    events.push_back(e);
}

int32 ReferenceModel::sbd_gettod() {
    board_call(static_cast<int>(fake::Op::gettod), 0);
    return board.tod;
}

uint32 ReferenceModel::sbd_inittimer() {
    board_call(static_cast<int>(fake::Op::inittimer), 0);
    // A longest tick of 0 stands for a board without a timer: no callback is registered, and the
    // start fails.
    board.callback_registered = board.longest_tick != 0;
    return board.longest_tick;
}

void ReferenceModel::sbd_settimer(uint32 usec) {
    board_call(static_cast<int>(fake::Op::settimer), usec);
    board.running_tick = usec;
}

uint32 ReferenceModel::sbd_gettimer() {
    board_call(static_cast<int>(fake::Op::gettimer), 0);
    return board.count;
}

void ReferenceModel::sbd_settod(int32 seconds) {
    board_call(static_cast<int>(fake::Op::settod), seconds);
}

void ReferenceModel::sig_raise(int signal, std::uintptr_t ctx) {
    board_call(static_cast<int>(fake::Op::sig_raise), signal);
    // Filled in before any re-arming, which appends further events and would make back() a
    // different one.
    events.back().code = 0;
    events.back().ctx = ctx;
    if (signal_rearms) {
        rearmed_from_signal |= rearm_which == notified;
        rearm_from_notification();
    }
}

// The program's code in a notification calls setitimer with the tick's plan.
void ReferenceModel::rearm_from_notification() {
    // Added after the call returns, so the board calls made by setitimer come before it in the
    // list, and the level is the one setitimer left.
    Event e;
    e.kind = EventKind::notification_rearm;
    e.what = rearm_which;
    e.arg = setitimer(rearm_which, &rearm_plan, nullptr);
    e.err = err;
    e.level = level;
    events.push_back(e);
}

// Returns the level it found, for callers that restore it through setmask. Those that end with
// enable_all drop it and return at level 0.
int ReferenceModel::disable_all() {
    const int previous = level;
    level = all_masked;
    return previous;
}

void ReferenceModel::enable_all() {
    level = none_masked;
}
void ReferenceModel::setmask(int mask) {
    level = mask;
}

// ---------------------------------------------------------------------------
// Clock start and time of day

int ReferenceModel::timerstart() {
    ServiceModel &s = service;
    // The clock is set before the board is asked for its timer, so a failed start changes curtime
    // as well.
    s.curtime.usec = 0;
    const int32 tod = sbd_gettod();
    // A board time before zero starts the clock at zero.
    s.curtime.sec = tod < 0 ? 0 : tod;
    s.maxtick = sbd_inittimer();
    // The tick is still 0 here, which is what makes the next call that needs the clock try the
    // start again.
    if (s.maxtick == 0)
        return 0;
    uint32 chosen = 0;
    if (s.maxtick >= 20000000) {
        chosen = 20000000;
    } else {
        // Takes the longest table entry that the board can manage: 3000000 gives 2000000. The
        // first entry was dealt with above, so the search begins at the second.
        for (int entry = 1;; ++entry) {
            if (resolutions[entry] == 0)
                throw FailedAssertion{"arch/mips/hal/timer.cpp:274:timerstart:*res != 0"};
            if (resolutions[entry] <= s.maxtick) {
                chosen = resolutions[entry];
                break;
            }
        }
    }
    s.tick = chosen;
    // Replaces the board's own figure with the table length, so later choices compare table
    // lengths only.
    s.maxtick = chosen;
    sbd_settimer(chosen);
    return 1;
}

Time ReferenceModel::time_of_day() const {
    // Reads the count directly instead of through sbd_gettimer, so that looking at the time adds
    // no event to the step.
    return plus_usec(service.curtime, board.count);
}

int ReferenceModel::gettimeofday(long long *tv, long long *tz) {
    disable_all();
    // A tick of 0 means the clock has not started, so the first call starts it.
    if (service.tick == 0 && timerstart() == 0) {
        enable_all();
        err = enodev;
        return -1;
    }
    write(tv, plus_usec(service.curtime, sbd_gettimer()));
    // Lowers the level to 0 whatever it was before the call, unlike settimeofday and getitimer,
    // which restore it.
    enable_all();
    if (tz != nullptr)
        write(tz, Time{0, 0});
    return 0;
}

int ReferenceModel::settimeofday(Time tv) {
    // Only the microseconds are checked; the seconds may have any value, negative ones included.
    if (static_cast<uint32>(tv.usec) > 999999) {
        err = einval;
        return -1;
    }
    const int mask = disable_all();
    // curtime is the time at the last tick, so the time since then is taken off. Setting {5000,
    // 250000} with a count of 400000 stores {4999, 850000}, and a reading that adds the count
    // again gives the time that was set.
    const uint32 e = sbd_gettimer();
    Time &c = service.curtime;
    c.sec = wrap(static_cast<long long>(tv.sec) - e / usec_per_sec);
    c.usec = wrap(static_cast<long long>(tv.usec) - e % usec_per_sec);
    if (c.usec < 0) {
        c.usec = wrap(c.usec + usec_per_sec);
        c.sec = wrap(c.sec - 1LL);
    }
    setmask(mask);
    // Made after the restore, so the event carries the caller's level. The expiries of armed slots
    // do not move with the clock.
    sbd_settod(tv.sec);
    return 0;
}

// ---------------------------------------------------------------------------
// Interval timers

Record ReferenceModel::report(int which) const {
    const Slot &slot = service.slots[which];
    Time left{0, 0};
    // Time is left while the clock is earlier than the expiry; otherwise the slot is
    // due. The two tests part ways only for times 2^31 s apart, which neither is
    // earlier than the other: such a slot is due, as the tick takes it.
    if (armed(slot) && earlier(service.curtime, slot.value)) {
        left = slot.value;
        timevalsub(left, service.curtime);
    }
    return {slot.interval.sec, slot.interval.usec, left.sec, left.usec, slot.handler};
}

int ReferenceModel::getitimer(int which, long long *value) {
    // The slot is checked first, so a bad slot with a null record gives einval and not efault.
    if (static_cast<uint32>(which) >= nslots) {
        err = einval;
        return -1;
    }
    if (value == nullptr) {
        err = efault;
        return -1;
    }
    const int mask = disable_all();
    const Record r = report(which);
    setmask(mask);
    // The report is taken under the mask, but the caller's record is written after the level has
    // been restored.
    for (int i = 0; i < itimerval_words; ++i)
        value[i] = r[i];
    return 0;
}

// The first expiry + k * interval, k = 1, 2, 3 ..., that is later than curtime.
void ReferenceModel::move_past_curtime(Slot &slot) {
    // Works on a copy, so a reload that runs out of budget leaves the slot as it was;
    // reload_too_long then makes admissible reject the step.
    Time expiry = slot.value;
    if (!reload_by_repeated_addition(expiry, slot.interval, service.curtime, reload_budget,
                                     reload_additions)) {
        reload_too_long = true;
        return;
    }
    zero_expiry_on_reload |= is_zero(expiry);
    slot.value = expiry;
}

void ReferenceModel::call_handler(int handler, Time lateness, std::uintptr_t ctx) {
    Event call;
    call.kind = EventKind::handler_call;
    call.what = handler;
    call.level = level;
    call.ctx = ctx;
    call.lateness = lateness;
    // Recorded before the handler acts, so that whatever it does follows it in the list.
    events.push_back(call);
    if (handler == peeking_handler) {
        // Runs before the reload, so the notified slot still has its old expiry and reports no
        // time left. Starting from an untouched record shows which words getitimer wrote.
        for (int which = 0; which < nslots; ++which) {
            Record r = untouched_record();
            Event e;
            e.kind = EventKind::handler_report;
            e.what = which;
            e.arg = getitimer(which, r.data());
            e.report = r;
            e.err = err;
            e.level = level;
            events.push_back(e);
        }
    } else if (handler == rearming_handler) {
        rearmed_from_handler |= rearm_which == notified;
        rearm_from_notification();
    } else if (handler == clock_setting_handler) {
        Event e;
        e.kind = EventKind::handler_clock_set;
        e.arg = settimeofday(clock_plan);
        e.err = err;
        e.level = level;
        events.push_back(e);
        // The new time can lie past the expiry of a slot that this tick has already dealt with, so
        // broken_invariant leaves out its check of the expiries.
        clock_set_in_tick = true;
    }
}

void ReferenceModel::notify(int which, std::uintptr_t ctx) {
    const Slot &slot = service.slots[which];
    if (slot.handler != no_handler) {
        Time lateness = service.curtime;
        // How far the clock is past the expiry, which works only because the slot has not been
        // reloaded or cleared yet.
        timevalsub(lateness, slot.value);
        call_handler(slot.handler, lateness, ctx);
    } else {
        sig_raise(itimersig[which], ctx);
    }
}

uint32 ReferenceModel::clocktick(uint32 ticks, std::uintptr_t ctx) {
    ServiceModel &s = service;
    // Uses the tick length that was in force while the time passed, before a notification can
    // change it. admissible keeps the product within 32 bits.
    const uint32 e = ticks * s.tick;
    const Time before = s.curtime;
    s.curtime = plus_usec(s.curtime, e);
    crossed_wrap |= before.sec > 0 && s.curtime.sec < 0;
    // Slots go in ascending order and read the clock and their own state afresh, so a handler that
    // sets the clock or another slot affects the slots after it in the same tick.
    for (int which = 0; which < nslots; ++which) {
        Slot &slot = s.slots[which];
        if (!armed(slot))
            continue;
        if (earlier(s.curtime, slot.value))
            continue;
        // Counting writes also catches a setitimer that stores the same values again, which
        // comparing the slot's contents would miss.
        const std::uint64_t writes = s.writes[which];
        notified = which;
        notify(which, ctx);
        notified = -1;
        if (s.writes[which] != writes)
            continue; // the notification's own setitimer left the slot as it is
        // A one-shot slot is disarmed after its notification and keeps its handler, which later
        // reports still show.
        if (is_zero(slot.interval)) {
            slot.value = Time{0, 0};
            slot.armed = false;
            s.nitimers -= 1;
        } else {
            move_past_curtime(slot);
        }
    }
    // Reads the tick again, since a notification that set a timer may have chosen a new length.
    // With nothing armed, the clock goes back to its longest tick.
    if (s.nitimers != 0)
        return s.tick;
    s.tick = s.maxtick;
    return s.maxtick;
}

// The period of an armed slot, from its stored words.
uint32 ReferenceModel::period(const Slot &slot) const {
    const Time i = slot.interval;
    // The largest sum, 3600999999, still fits in 32 bits. Longer intervals count as maxtick.
    if (i.sec >= 1 && i.sec <= 3600)
        return static_cast<uint32>(i.sec) * 1000000u + static_cast<uint32>(i.usec);
    if (i.sec > 3600)
        return service.maxtick;
    if (i.sec == 0 && i.usec != 0)
        return static_cast<uint32>(i.usec);
    // Taken from the stored expiry, not from the requested time, and without its seconds. An
    // expiry of {1004, 250000} gives 250000, for which the longest fitting tick is 50000; a result
    // of 0 leads to 1000.
    return static_cast<uint32>(slot.value.usec); // one-shot
}

uint32 ReferenceModel::reselect_tick() const {
    for (uint32 candidate : resolutions) {
        // Taken without a test, so the search always ends with a usable length, even when some
        // period is not a multiple of it.
        if (candidate <= 1000)
            return candidate;
        if (candidate > service.maxtick)
            continue;
        int32 count = 0;
        for (const Slot &slot : service.slots)
            if (armed(slot) && fits(candidate, period(slot)))
                ++count;
        // The candidate must suit every armed slot. Periods of 30000 and 50000 give 10000, because
        // 50000 suits only the second and 20000 suits neither.
        if (count == service.nitimers)
            return candidate;
    }
    return 0; // not reached: 1000 is taken first
}

int ReferenceModel::setitimer(int which, const Request *value, long long *ovalue) {
    if (static_cast<uint32>(which) >= nslots) {
        err = einval;
        return -1;
    }
    // Comes before the request is looked at, so the old setting is written even when the request
    // is then refused. With a null value, this is all the call does.
    if (ovalue != nullptr)
        getitimer(which, ovalue);
    if (value == nullptr)
        return 0;
    Request copy = *value;
    if (!in_range(copy.value)) {
        err = einval;
        return -1;
    }
    raise_to_shortest(copy.value);
    if (!in_range(copy.interval)) {
        err = einval;
        return -1;
    }
    raise_to_shortest(copy.interval);
    // Slots 0 and 1 always notify by signal, so a handler given for them is dropped and does not
    // appear in later reports.
    if (which == 0 || which == 1)
        copy.handler = no_handler;
    disable_all();
    if (service.tick == 0 && timerstart() == 0) {
        enable_all();
        err = einval;
        return -1;
    }
    Slot &slot = service.slots[which];
    const bool arming = !is_zero(copy.value);
    if (arming) {
        // The count changes only when a slot goes from disarmed to armed or back; setting an armed
        // slot again leaves it alone.
        if (!armed(slot))
            service.nitimers += 1;
        // Counts from the last tick, not from the present moment, so that a report right after
        // arming gives back the accepted value.
        timevaladd(copy.value, service.curtime);
        zero_expiry_on_arming |= is_zero(copy.value);
    } else if (armed(slot)) {
        service.nitimers -= 1;
    }
    slot = Slot{copy.interval, copy.value, copy.handler, arming};
    // Tells clocktick that the slot was set during its own notification and must be neither
    // reloaded nor cleared.
    service.writes[which] += 1;
    const uint32 length = service.nitimers == 0 ? service.maxtick : reselect_tick();
    service.tick = length;
    // Called for every accepted request, even when the length does not change or the slot was just
    // disarmed.
    sbd_settimer(length);
    enable_all();
    return 0;
}

// ---------------------------------------------------------------------------
// Steps

long long ReferenceModel::perform(const Step &step, Memory &memory) {
    switch (step.kind) {
    case Kind::gettimeofday:
        return gettimeofday(&memory[0], step.null_tz ? nullptr : &memory[timeval_words]);
    case Kind::settimeofday:
        return settimeofday(step.tv);
    case Kind::getitimer:
        return getitimer(step.which, step.null_value ? nullptr : &memory[0]);
    case Kind::setitimer: {
        long long *ovalue = nullptr;
        // The old setting goes behind the words of the request when there is one, and to the start
        // of the memory otherwise.
        if (!step.null_ovalue)
            ovalue = &memory[step.null_value ? 0 : itimerval_words];
        return setitimer(step.which, step.null_value ? nullptr : &step.request, ovalue);
    }
    case Kind::tick: {
        // The board's interrupt runs the callback at level 8 and restores the level.
        const int interrupted = level;
        level = all_masked;
        in_interrupt = true;
        clock_plan = step.tv;
        rearm_which = step.which;
        rearm_plan = step.request;
        signal_rearms = step.signal_rearms;
        const uint32 length = clocktick(step.ticks, step.ctx);
        in_interrupt = false;
        signal_rearms = false;
        level = interrupted;
        board.running_tick = length;
        return length;
    }
    case Kind::board_tod:
        board.tod = step.tod;
        return 0;
    case Kind::board_longest_tick:
        board.longest_tick = step.longest_tick;
        return 0;
    case Kind::board_count:
        board.count = step.count;
        return 0;
    }
    return 0;
}

// Clears what describes a single step, while the clock, the slots, the board and the level carry
// over from the step before.
Observation ReferenceModel::apply(const Step &step, int errno_before) {
    events.clear();
    err = errno_before;
    clock_set_in_tick = false;
    reload_additions = 0;
    reload_too_long = false;
    zero_expiry_on_arming = false;
    zero_expiry_on_reload = false;
    crossed_wrap = false;
    rearmed_from_handler = false;
    rearmed_from_signal = false;
    Observation obs;
    obs.memory = memory_before(step);
    // Only calls choose their level; ticks and board changes happen at the level the previous step
    // left.
    if (is_call(step))
        level = step.level;
    try {
        obs.result = perform(step, obs.memory);
    } catch (const FailedAssertion &failed) {
        obs.assertion = failed.report;
        // The result stays 0, while the level and the memory are reported as they stood when the
        // assertion failed.
        ended = true;
    }
    obs.err = err;
    obs.events = events;
    obs.level = level;
    return obs;
}

// ---------------------------------------------------------------------------
// Invariants and limits

std::string ReferenceModel::broken_invariant(bool after_tick) const {
    // Collects every broken rule in one text, which is empty when all hold.
    std::ostringstream os;
    const ServiceModel &s = service;
    int32 armed_slots = 0;
    for (const Slot &slot : s.slots)
        armed_slots += armed(slot) ? 1 : 0;
    if (s.nitimers != armed_slots)
        os << "nitimers " << s.nitimers << " but " << armed_slots << " armed slots; ";
    if (s.tick != 0 && (!in_table(s.tick) || !in_table(s.maxtick) || s.tick > s.maxtick))
        os << "tick " << s.tick << " with maxtick " << s.maxtick << "; ";
    if (s.tick == 0 && s.maxtick != 0)
        os << "maxtick " << s.maxtick << " while stopped; ";
    // After a tick each due slot has been notified and then reloaded, cleared or set again, so no
    // armed slot may still be due.
    if (after_tick && !clock_set_in_tick)
        for (int which = 0; which < nslots; ++which)
            if (armed(s.slots[which]) && !earlier(s.curtime, s.slots[which].value))
                os << "slot " << which << " armed but not later than curtime after a tick; ";
    return os.str();
}

std::uint64_t ReferenceModel::pending_reload_additions() const {
    std::uint64_t total = 0;
    for (const Slot &slot : service.slots) {
        if (!armed(slot) || is_zero(slot.interval) || earlier(service.curtime, slot.value))
            continue;
        // The additions a reload would need if the slot were taken at the present clock. An expiry
        // of {10, 0}, a clock of {14, 0} and an interval of {2, 0} give 4 / 2 + 1 = 3, the same
        // count as adding step by step.
        total += usec_between(slot.value, service.curtime) / in_usec(slot.interval) + 1;
    }
    return total;
}

bool admissible(const ReferenceModel &model, const Step &step) {
    if (model.ended)
        return false;
    if (step.kind == Kind::tick) {
        // Before the clock starts there is no registered callback that a tick could call.
        if (!model.running())
            return false;
        if (std::uint64_t{step.ticks} * model.service.tick > std::numeric_limits<uint32>::max())
            return false;
    }
    // Tries the step on a copy, so the caller's model is unchanged whatever the answer is.
    ReferenceModel trial = model;
    trial.apply(step, 0);
    if (trial.reload_too_long)
        return false;
    // Keep the next tick within the limit too, so that a sequence cannot wedge itself.
    return trial.pending_reload_additions() <= ReferenceModel::reload_budget / 2;
}

} // namespace timer_check
