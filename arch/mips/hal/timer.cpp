// SPDX-License-Identifier: Apache-2.0
// Time service of the MIPS32 runtime: the time of day kept in software from the
// board's tick interrupt, gettimeofday/settimeofday, and four interval timers
// through getitimer/setitimer.
//
// Shared with the tick interrupt: the record `state` (curtime, tick, maxtick, armed,
// marks, fitting, supported, itimers).
// clocktick runs inside the board's timer interrupt and masks nothing; every other
// access to that state is made with interrupts masked at level 8, and only through
// the three masking hooks below, so that a thread package can take them over.
//
// All state is static and zero at program start; nothing is allocated.

#include <assert.h>
#include <errno.h>
#include <mips/intr.h>
#include <mips/sbd.h>
#include <signal.h>
#include <stdint.h>
#include <sys/time.h>

// ---------------------------------------------------------------------------
// Masking hooks and the settable-clock stub: weak, for replacement at link time.

extern "C" {

__attribute__((weak)) int __vornthread_intr_disable_all(void) {
    return spln(SPL_ALL);
}
__attribute__((weak)) int __vornthread_intr_enable_all(void) {
    return spln(SPL_NONE);
}
__attribute__((weak)) int __vornthread_intr_setmask(int mask) {
    return splx(mask);
}

// A board whose clock cannot be set keeps nothing of settimeofday.
void _stub_sbd_settod(int) {}
void _sbd_settod(int seconds) __attribute__((weak, alias("_stub_sbd_settod")));

// The tick callback: the board calls it through a C function pointer; not exported.
static uint32_t clocktick(uint32_t ticks, void *ctx);

} // extern "C"

// GCC's noipa keeps a function out of interprocedural optimisation, so that a
// constant argument stays a parameter; compilers without it (the fuzzing build's
// clang) get noinline.
#if __has_attribute(noipa)
#define TIMER_NOIPA __attribute__((noipa))
#else
#define TIMER_NOIPA __attribute__((noinline))
#endif

namespace {

constexpr uint32_t usec_per_sec = 1000000;

// The tick lengths the service chooses from, in microseconds, longest first: a 1-2-5
// series ended by 0. Its copies elsewhere are listed in docs/changing-the-time-service.md.
constexpr uint32_t resolutions[] = {20000000, 10000000, 5000000, 2000000, 1000000,
                                    500000,   200000,   100000,  50000,   20000,
                                    10000,    5000,     2000,    1000,    0};
constexpr int nentries = sizeof(resolutions) / sizeof(resolutions[0]) - 1; // before the 0
constexpr int shortest_tick_entry = nentries - 1;
constexpr uint32_t shortest_tick = resolutions[shortest_tick_entry];

constexpr bool descends_to_zero() {
    for (int i = 0; i < nentries; ++i)
        if (resolutions[i] <= resolutions[i + 1])
            return false;
    return resolutions[nentries] == 0;
}
// The walks of the table (longest_supported_tick, fitting_lengths) stop at the
// shortest entry by its value, never reaching the 0, and take the first entry not
// above a length as the longest such entry. Each check below takes the ones before
// it as given, so that a change fails the first check it breaks, and that one alone.
static_assert(descends_to_zero(),
              "resolutions: each entry shorter than the one before it, the last one 0");
static_assert(!descends_to_zero() || shortest_tick == 1000,
              "resolutions: the shortest entry must be 1000 us, the length that setitimer "
              "rounds short requests up to and that every board supports (see timerstart "
              "and raise_to_shortest); change those rules with it");
// The fit masks (`fitting`, `supported`): a bit for each entry, entry 0 highest (see
// entry_bit), so that the longest length left is the highest bit set.
using fit_mask = uint16_t;
constexpr int fit_mask_bits = sizeof(fit_mask) * 8;
static_assert(fit_mask_bits <= 32, "fit_mask: at most 32 bits, the width of reselect_tick's clz");
static_assert(nentries <= fit_mask_bits,
              "resolutions: at most as many entries as fit_mask has bits; widen fit_mask for more");

constexpr int nslots = 4;
// The signal that each slot raises. Its copies elsewhere are listed in
// docs/changing-the-time-service.md.
constexpr int itimersig[] = {SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1};
constexpr int nsignals = sizeof(itimersig) / sizeof(itimersig[0]);
static_assert(nsignals == nslots, "itimersig: one signal for each of the nslots slots");

// The same, signal_bits for each slot, slot 0 lowest, so that the tick walks the
// signals by shifting and takes each by signal_mask.
constexpr uint32_t signal_bits = 8;
constexpr uint32_t signal_mask = (1u << signal_bits) - 1;
constexpr bool signals_fit_word = nslots * signal_bits <= 32;
static_assert(nsignals != nslots || signals_fit_word,
              "itimersig_bytes: signal_bits for each slot in its 32 bits; fewer slots or "
              "narrower signals, or widen it and the tick's `signals`");
constexpr uint32_t pack_signals() {
    uint32_t packed = 0;
    if (nsignals != nslots || !signals_fit_word)
        return packed; // reported above
    for (int which = 0; which < nslots; ++which) {
        if (itimersig[which] <= 0 || static_cast<uint32_t>(itimersig[which]) > signal_mask)
            return 0;
        packed |= static_cast<uint32_t>(itimersig[which]) << (signal_bits * which);
    }
    return packed;
}
constexpr uint32_t itimersig_bytes = pack_signals();
static_assert(nsignals != nslots || !signals_fit_word || itimersig_bytes != 0,
              "itimersig: every signal from 1 to signal_mask, to fit its signal_bits");

// Requests longer than this are refused. An expiry is at most one request ahead of the
// clock, and a reload adds at most one interval to an expiry not later than the clock:
// the times compared then stay within the reach of the wrapped comparison of seconds
// (see earlier).
constexpr uint32_t longest_request_sec = 100000000;
static_assert(2ull * longest_request_sec < 1ull << 31,
              "longest_request_sec: twice the longest request must stay below 2^31 s, "
              "the reach of earlier()");
// Intervals longer than this tick at the longest length (see fit_target).
constexpr int32_t longest_fitted_interval_sec = 3600;
static_assert(uint64_t{longest_fitted_interval_sec} * usec_per_sec + usec_per_sec - 1 <= UINT32_MAX,
              "longest_fitted_interval_sec: the longest fitted interval in microseconds "
              "must fit the 32 bits of a fit target");

// Board-support checks report this line whatever the layout of the file, so that
// reports from every release of the service read the same.
constexpr int timerstart_assert_line = 274;

// The state shared with the tick interrupt, in one record so that the code reaches
// every member from one base address; each member goes by its own name below.
struct shared_state {
    timeval curtime; // time of day at the last tick
    uint32_t tick;   // current tick length; 0 while the board timer is stopped
    // maxtick serves twice: as the cap of every tick length chosen (the board's
    // longest tick, brought down to a table entry by timerstart), and as the length
    // in force while nothing is armed. It also stands in as the fit target of an
    // interval longer than an hour (see fit_target).
    uint32_t maxtick;
    // Marks left by a notification for the tick that made it, which clears them
    // before each notification; the tick callback alone reads them. Each bit has one
    // meaning: setitimer sets the slot's bit (1 << which), the slot rewritten, and the
    // tick then leaves that slot as the notification's own setitimer made it;
    // settimeofday sets clock_set_flag, the clock set, and the tick then disarms a
    // one-shot slot without comparing its expiry with the clock, which the
    // notification may have set behind it. The flag lies above every slot's bit, so
    // that the tick tells the common case, neither mark, by one compare (see
    // service_due_slots; docs/performance.md measures a flag of its own against it).
    uint8_t marks;
    // Bit (1 << which) of `armed` is set while slot `which` is armed, so that an
    // expiry of 0 s 0 us, which a clock set below zero can reach, is an expiry like
    // any other; `armed` is 0 exactly when no slot is armed. The count of armed
    // slots (nitimers) is the number of its bits set, and is not kept apart.
    uint8_t armed;
    // For each slot, set by setitimer when it arms the slot, the tick lengths that
    // fit its fit target: entry_bit(i) for resolutions[i], the shortest length always
    // set. setitimer ands them over the armed slots and takes the longest length
    // left, so that no re-selection repeats a division for a slot it did not change.
    fit_mask fitting[nslots];
    // The entries not above maxtick, in the bits of `fitting`: set by timerstart with
    // maxtick, it starts every re-selection, which then gives maxtick itself when
    // nothing is armed.
    fit_mask supported;
    itimerval itimers[nslots]; // armed slots hold the absolute time of day of expiry
} state;
static_assert(nslots <= 8, "armed, marks: a bit for each slot in 8 bits; widen them for more");

constexpr timeval &curtime = state.curtime;
constexpr uint32_t &tick = state.tick;
constexpr uint32_t &maxtick = state.maxtick;
constexpr uint8_t &armed = state.armed;
constexpr uint8_t &marks = state.marks;
constexpr uint8_t clock_set_flag = 0x80;
static_assert(1u << (nslots - 1) < clock_set_flag,
              "marks: every slot's bit must lie below the flag, and the flag in its 8 bits; "
              "with more slots, move the flag up and widen `marks`");
constexpr fit_mask (&fitting)[nslots] = state.fitting;
constexpr fit_mask &supported = state.supported;
constexpr itimerval (&itimers)[nslots] = state.itimers;

// 32-bit seconds wrap on purpose, through unsigned arithmetic.
int32_t wrapping_add(int32_t a, uint32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + b);
}
int32_t wrapping_sub(int32_t a, uint32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - b);
}

// Every time value this file adds or subtracts is normalised: requests are checked,
// settimeofday refuses what is not, and the clock and the expiries stay normalised.
// Of the two corrections only one can then be needed, and only that one is made:
// the carry of a sum (below 2000000 us) and the borrow of a difference (above
// -1000000 us). The result is normalised.
void timevaladd(timeval *a, const timeval *b) {
    a->tv_sec = wrapping_add(a->tv_sec, static_cast<uint32_t>(b->tv_sec));
    a->tv_usec += b->tv_usec;
    if (a->tv_usec >= static_cast<int32_t>(usec_per_sec)) {
        a->tv_usec -= usec_per_sec;
        a->tv_sec = wrapping_add(a->tv_sec, 1);
    }
}

void timevalsub(timeval *a, const timeval *b) {
    a->tv_sec = wrapping_sub(a->tv_sec, static_cast<uint32_t>(b->tv_sec));
    a->tv_usec -= b->tv_usec;
    if (a->tv_usec < 0) {
        a->tv_usec += usec_per_sec;
        a->tv_sec = wrapping_sub(a->tv_sec, 1);
    }
}

// Adds an unsigned count of microseconds, with a single carry. Below a second,
// as in most ticks, there is nothing to divide. The empty asm hides that the divisor
// is a constant, so that the compiler divides rather than multiplying by the
// reciprocal (docs/performance.md, the fast paths), and keeps the divisor in one
// register for the division and the carry both.
void advance(timeval *t, uint32_t usec) {
    uint32_t divisor = usec_per_sec;
    asm("" : "+r"(divisor));
    if (usec >= divisor) {
        t->tv_sec = wrapping_add(t->tv_sec, usec / divisor);
        usec %= divisor;
    }
    t->tv_usec = wrapping_add(t->tv_usec, usec);
    if (t->tv_usec >= static_cast<int32_t>(divisor)) {
        t->tv_usec = wrapping_sub(t->tv_usec, divisor);
        t->tv_sec = wrapping_add(t->tv_sec, 1);
    }
}

// Seconds decide first, by their difference wrapped to 32 bits and read as signed, so
// that times keep their order across the wrap of tv_sec (for any two less than 2^31 s
// apart); where they are equal, the microseconds decide (normalised, as every time
// here is, so that their difference cannot overflow).
bool earlier(const timeval &t, const timeval &u) {
    const int32_t ahead = wrapping_sub(u.tv_sec, static_cast<uint32_t>(t.tv_sec));
    const int32_t decides = ahead != 0 ? ahead : u.tv_usec - t.tv_usec;
    return decides > 0;
}

bool is_zero(const timeval &t) {
    return t.tv_sec == 0 && t.tv_usec == 0;
}
uint32_t bit(int which) {
    return 1u << which;
}
bool is_armed(int which) {
    return ((armed >> which) & 1) != 0;
}

// Masked regions. The two kinds of exit differ on purpose: callers that may run
// masked (getitimer, and settimeofday, which masks by hand to keep the mask in its
// frame) restore the level they found, the others leave every interrupt open.
template <typename Body>
auto masked_then_restore(Body body) {
    const int mask = __vornthread_intr_disable_all();
    auto result = body();
    __vornthread_intr_setmask(mask);
    return result;
}

template <typename Body>
auto masked_then_unmask_all(Body body) {
    __vornthread_intr_disable_all();
    auto result = body();
    __vornthread_intr_enable_all();
    return result;
}

// The one way out with an error: errno set, -1 returned. Errors are rare: the setting
// is out of line and cold, apart from the calls' own paths.
__attribute__((noinline, cold)) void set_errno(int error) {
    errno = error;
}
int fail(int error) {
    set_errno(error);
    return -1;
}

// The bit of resolutions[i] in the fit masks (`fitting`, `supported`).
constexpr uint32_t entry_bit(int i) {
    return static_cast<uint32_t>(fit_mask{1} << (fit_mask_bits - 1)) >> i;
}
// The largest table entry not above the board's longest tick; the closing 0 when
// the board's is below every entry. (A board at 20 s or more stops at entry 0.)
// `entries` gets the bits, as in `fitting`, of that entry and the shorter ones.
const uint32_t *longest_supported_tick(uint32_t board_longest, uint32_t &entries) {
    const uint32_t *res = resolutions;
    entries = entry_bit(0) * 2 - 1;
    for (; *res > board_longest; ++res)
        entries >>= 1;
    return res;
}

// Called with interrupts masked while tick is 0. Returns 1 when the board timer
// runs, 0 when the board has none. Runs until the first start succeeds: cold.
__attribute__((cold)) int timerstart() {
    curtime.tv_usec = 0;
    const int tod = _sbd_gettod();
    curtime.tv_sec = tod < 0 ? 0 : tod;
    const uint32_t board_longest = _sbd_inittimer(clocktick);
    if (board_longest != 0) { // otherwise maxtick stays 0, as tick does
        uint32_t entries;
        const uint32_t *res = longest_supported_tick(board_longest, entries);
        if (*res == 0)
            __assert_func(__FILE__, timerstart_assert_line, "timerstart", "*res != 0");
        tick = maxtick = *res;
        supported = static_cast<fit_mask>(entries);
        _sbd_settimer(tick);
    }
    return board_longest != 0;
}

// ---------------------------------------------------------------------------
// Interval timers

// A periodic expiry moves on to the first expiry + k * interval (k >= 1) that is
// later than curtime; an equal sum moves on once more.
//
//   expiry    expiry+i   ...  expiry+k*i <= curtime < expiry+(k+1)*i
//     |---------|-------  ...  ----|--------x-----|
//                                        curtime  ^ new expiry
//
// At most two adds and compares when at most two intervals were passed (reload).
// Otherwise (the clock was set forward) catch_up takes the remainder of the
// distance behind curtime, divided by the interval, which gives the step at once,
// however many intervals were passed over: in 32 bits for an interval that divides
// a second, in 64 for the others.
uint64_t in_usec(const timeval &t) {
    return uint64_t{static_cast<uint32_t>(t.tv_sec)} * usec_per_sec +
           static_cast<uint32_t>(t.tv_usec);
}

__attribute__((noinline)) void catch_up(const shared_state &s, timeval *expiry,
                                        const timeval &interval) {
    // The distance behind the clock (expiry <= curtime, across the wrap too), its
    // microseconds left between -1000000 and 1000000, unnormalised: a second more or
    // less is a whole number of any interval that divides a second.
    const uint32_t behind_sec =
        static_cast<uint32_t>(s.curtime.tv_sec) - static_cast<uint32_t>(expiry->tv_sec);
    const int32_t behind_usec = s.curtime.tv_usec - expiry->tv_usec;
    const uint32_t interval_usec = static_cast<uint32_t>(interval.tv_usec);
    timeval ahead;
    if (interval.tv_sec == 0 && usec_per_sec % interval_usec == 0) {
        // Whole seconds behind are whole intervals: the step is below a second.
        const uint32_t rest = (static_cast<uint32_t>(behind_usec) + usec_per_sec) % interval_usec;
        ahead = {0, static_cast<suseconds_t>(interval_usec - rest)};
    } else {
        const uint64_t whole = in_usec(interval);
        const uint64_t behind = uint64_t{behind_sec} * usec_per_sec +
                                static_cast<uint64_t>(static_cast<int64_t>(behind_usec));
        const uint64_t step = whole - behind % whole;
        const uint32_t low = static_cast<uint32_t>(step);
        const uint32_t step_sec = static_cast<uint32_t>(step / usec_per_sec);
        ahead = {static_cast<time_t>(step_sec),
                 static_cast<suseconds_t>(low - step_sec * usec_per_sec)};
    }
    timeval next = s.curtime;
    timevaladd(&next, &ahead);
    *expiry = next;
}

// The tick goes back to maxtick with the last slot disarmed, as every writer of
// `armed` leaves it.
void disarm(shared_state &s, itimerval *slot, uint32_t mine) {
    const uint8_t left = static_cast<uint8_t>(s.armed & ~mine);
    const uint32_t tick_now = left != 0 ? s.tick : s.maxtick;
    slot->it_value = timeval{0, 0};
    s.armed = left;
    s.tick = tick_now;
}

bool due(int which) {
    return is_armed(which) && !earlier(curtime, itimers[which].it_value);
}

// Moves on to the next slot that is armed (in `armed_now`) and due at `now`, with
// its bit and its signal in the low signal_bits; false when no armed slot is left after
// this one.
bool next_due(itimerval *&slot, uint32_t &mine, uint32_t &signals, uint32_t armed_now,
              const timeval &now) {
    do {
        ++slot;
        mine <<= 1;
        signals >>= signal_bits;
        // mine is a power of two: armed_now has a bit at or above mine's exactly
        // when it is not below mine.
        if (armed_now < mine) // no armed slot from this one on
            return false;
        // A disarmed slot between armed ones is the rare case.
    } while (__builtin_expect((armed_now & mine) == 0, 0) || earlier(now, slot->it_value));
    return true;
}

void notify(const shared_state &s, const itimerval *slot, uint32_t signals, void *ctx) {
    // Slots 0 and 1 never have a handler; 2 and 3 raise their signal while theirs is null.
    if (slot->it_handler != nullptr) {
        timeval lateness = s.curtime;
        timevalsub(&lateness, &slot->it_value);
        slot->it_handler(&lateness, ctx);
    } else {
        _sig_raise(0, static_cast<int>(signals & signal_mask), ctx);
    }
}

// After a notification that left a mark: true when the slot is done with, rewritten
// by its own notification; false when it is reloaded against the clock as it stands.
// A one-shot slot's expiry may be ahead of a clock that the notification set back:
// it is taken to the clock, so that the reload finds it not later, and disarms it.
bool settled_by_marks(shared_state &s, itimerval *slot, uint32_t mine, uint32_t marks_now) {
    if ((marks_now & mine) != 0)
        return true;
    if (is_zero(slot->it_interval))
        slot->it_value = s.curtime;
    return false;
}

// The rest of a reload, off the common path, once the slot's expiry plus one interval
// has turned out not later than the clock. A one-shot slot's interval is zero, so
// that it always comes here: it is disarmed. A periodic slot takes a second
// interval, which is enough when at most two were passed; otherwise it catches up.
void reload_late(shared_state &s, itimerval *slot, uint32_t mine) {
    if (is_zero(slot->it_interval)) {
        disarm(s, slot, mine);
        return;
    }
    timeval next = slot->it_value;
    timevaladd(&next, &slot->it_interval);
    if (earlier(s.curtime, next))
        slot->it_value = next;
    else
        catch_up(s, &slot->it_value, slot->it_interval);
}

// From the due slot `which` on, notifies each due slot once, in slot order, and
// reloads or disarms it; returns the tick length for the ticks to come. A
// notification may call setitimer and settimeofday (see `marks`); setitimer also
// chooses the tick.
// setitimer ends by unmasking every interrupt: that is safe here only on a board
// that holds interrupts off for the whole of its handler whatever the mask says, as
// an exception level does; a board that nests interrupts would let the next tick in.
//
// The shared state comes as the parameter `s`, the one name by which this loop and
// its callees reach it; noipa keeps it a parameter (docs/performance.md, the fast
// paths). (ctx second, where clocktick has it.)
TIMER_NOIPA uint32_t service_due_slots(int which, void *ctx, shared_state &s) {
    itimerval *slot = &s.itimers[which];
    uint32_t mine = bit(which);
    uint32_t signals = itimersig_bytes >> (signal_bits * which); // this slot's lowest
    for (;;) {
        // Only this slot's bit and clock_set_flag are read after the notification:
        // clearing them all is clearing those.
        s.marks = 0;
        notify(s, slot, signals, ctx);
        // The notification's marks. The flag lies above every slot's bit, so that one
        // compare tells the common case: below mine, neither this slot nor a later one
        // was rewritten, and the clock was not set.
        const uint32_t marks_now = s.marks;
        if (__builtin_expect(marks_now < mine, 1) || !settled_by_marks(s, slot, mine, marks_now)) {
            timeval next = slot->it_value;
            timevaladd(&next, &slot->it_interval);
            slot->it_value = next;
            if (!earlier(s.curtime, next))
                reload_late(s, slot, mine);
        }
        // Read once for the walk, after the stores above.
        const timeval now = s.curtime;
        if (!next_due(slot, mine, signals, s.armed, now))
            break;
    }
    return s.tick;
}

} // namespace

// The tick callback, at interrupt level: advances the clock by the ticks elapsed and,
// when a slot is due, services the slots. Most ticks find none due and return the
// tick length unchanged: while nothing is armed that is maxtick already, since every
// writer of tick and `armed` leaves tick at maxtick when no slot is armed.
static uint32_t clocktick(uint32_t ticks, void *ctx) {
    advance(&curtime, ticks * tick);
    for (int which = 0; which < nslots; ++which)
        if (due(which))
            return service_due_slots(which, ctx, state);
    return tick;
}

namespace {

// Time left from curtime to a slot's absolute expiry; zero when disarmed or due.
// The difference is formed first: it is the time left when the seconds are not
// behind and it is not negative, which is when curtime is earlier than the expiry.
timeval remaining(int which, const timeval &expiry) {
    const int32_t ahead = wrapping_sub(expiry.tv_sec, static_cast<uint32_t>(curtime.tv_sec));
    timeval left = {ahead, expiry.tv_usec - curtime.tv_usec};
    if (left.tv_usec < 0) {
        left.tv_usec += usec_per_sec;
        left.tv_sec = wrapping_sub(ahead, 1);
    }
    // Negative either way (or both) means due or past: one sign test of the two or'ed.
    if (!(is_armed(which) & ((ahead | left.tv_sec) >= 0)))
        return {0, 0};
    return left;
}

bool valid_slot(int which) {
    return static_cast<uint32_t>(which) < nslots;
}

// Members are read unsigned, so that a negative one is out of range too.
bool in_range(const timeval &t) {
    return static_cast<uint32_t>(t.tv_sec) <= longest_request_sec &&
           static_cast<uint32_t>(t.tv_usec) < usec_per_sec;
}

// Below a millisecond a timer rounds up to one; zero stays zero.
// (In range, tv_usec read unsigned less 1 is below 999 exactly for 1 to 999 us.)
void raise_to_shortest(timeval *t) {
    if (t->tv_sec == 0 && static_cast<uint32_t>(t->tv_usec) - 1 < shortest_tick - 1)
        t->tv_usec = shortest_tick;
}

// The microseconds that a tick length must divide for this slot to be served on
// time, from its stored words: a periodic slot's interval (maxtick for one over an
// hour), a one-shot slot's expiry microseconds (which is no period: the ticks must
// land on the expiry).
uint32_t fit_target(const itimerval &slot) {
    const timeval &interval = slot.it_interval;
    uint32_t target = static_cast<uint32_t>(interval.tv_sec) * usec_per_sec +
                      static_cast<uint32_t>(interval.tv_usec);
    if (target == 0)
        target = static_cast<uint32_t>(slot.it_value.tv_usec); // one-shot: the expiry's us
    if (interval.tv_sec > longest_fitted_interval_sec)
        target = maxtick;
    return target;
}

// The entries of resolutions above the shortest that a fit target is a whole
// multiple of (a target of 0 fits none), and the shortest length, which is used
// whatever fits: the bits of `fitting`. Those above maxtick are left to `supported`.
// The walk ends at the shortest entry, by its value (never at the closing 0, see
// descends_to_zero), and the entry's bit moves with it. Every divisor is an entry
// above the shortest, never 0.
fit_mask fitting_lengths(uint32_t target) {
    uint32_t lengths = entry_bit(shortest_tick_entry);
    if (target == 0)
        target = 1; // which no entry divides
    uint32_t bit_of_res = entry_bit(0);
    for (const uint32_t *res = resolutions; *res != shortest_tick; ++res, bit_of_res >>= 1)
        if (target % *res == 0)
            lengths |= bit_of_res;
    return static_cast<fit_mask>(lengths);
}

// The longest entry of resolutions, not above maxtick, that every armed slot's fit
// target is a whole multiple of; the shortest length when there is none, maxtick
// when no slot is armed. `common` always holds the shortest entry's bit, which
// `supported` and every `fitting` have, so that it is never 0 for the clz.
uint32_t reselect_tick() {
    uint32_t common = supported;
    const fit_mask *fits = fitting;
    for (uint32_t slots = armed; slots != 0; slots >>= 1, ++fits)
        if ((slots & 1) != 0)
            common &= *fits;
    return resolutions[__builtin_clz(common) - __builtin_clz(entry_bit(0))];
}

// Stores a checked request into its slot, keeping `armed` in step.
void install(int which, itimerval request) {
    if (!is_zero(request.it_value)) {
        armed = static_cast<uint8_t>(armed | bit(which));
        timevaladd(&request.it_value, &curtime);
        fitting[which] = fitting_lengths(fit_target(request));
    } else {
        armed = static_cast<uint8_t>(armed & ~bit(which));
    }
    marks = static_cast<uint8_t>(marks | bit(which));
    itimers[which] = request;
}

} // namespace

// ---------------------------------------------------------------------------
// Exported calls

extern "C" {

int gettimeofday(struct timeval *tv, struct timezone *tz) {
    const bool running = masked_then_unmask_all([tv] {
        if (tick == 0 && !timerstart())
            return false;
        timeval now = curtime; // worked on apart: tv may point anywhere, and is written once
        advance(&now, _sbd_gettimer());
        *tv = now;
        return true;
    });
    if (!running)
        return fail(ENODEV);
    if (tz != nullptr) {
        tz->tz_minuteswest = 0;
        tz->tz_dsttime = 0;
    }
    return 0;
}

// Setting the clock and arming a timer are rare beside ticks and readings of the
// clock: settimeofday and setitimer are cold, so built for size.
//
// An unnormalised tv_usec is refused: curtime must stay normalised for every later
// comparison with an expiry and every reading.
//
// The empty asm keeps the mask in the stack frame across the board's calls: a store
// and a load, where a saved register costs a save, a restore and two moves.
__attribute__((cold)) int settimeofday(const struct timeval *tv, const struct timezone *) {
    if (static_cast<uint32_t>(tv->tv_usec) >= usec_per_sec)
        return fail(EINVAL);
    int mask = __vornthread_intr_disable_all();
    asm("" : "+m"(mask));
    uint32_t elapsed = _sbd_gettimer();
    int32_t sec = tv->tv_sec;
    if (elapsed >= usec_per_sec) { // below a second there is nothing to divide
        sec = wrapping_sub(sec, elapsed / usec_per_sec);
        elapsed %= usec_per_sec;
    }
    int32_t usec = tv->tv_usec - static_cast<int32_t>(elapsed);
    if (usec < 0) {
        usec += usec_per_sec;
        sec = wrapping_sub(sec, 1);
    }
    curtime = {sec, usec};
    marks = static_cast<uint8_t>(marks | clock_set_flag); // for a notifying tick
    __vornthread_intr_setmask(mask);
    _sbd_settod(tv->tv_sec);
    return 0;
}

int getitimer(int which, struct itimerval *value) {
    if (!valid_slot(which) || value == nullptr)
        return fail(valid_slot(which) ? EFAULT : EINVAL);
    // The report is made masked, as one view between two ticks, and written into the
    // caller's record after the level is back as the caller had it.
    const itimerval report = masked_then_restore([which] {
        itimerval copy = itimers[which];
        copy.it_value = remaining(which, copy.it_value);
        return copy;
    });
    *value = report;
    return 0;
}

__attribute__((cold)) int setitimer(int which, const struct itimerval *value,
                                    struct itimerval *ovalue) {
    if (!valid_slot(which))
        return fail(EINVAL);
    if (ovalue != nullptr)
        getitimer(which, ovalue);
    if (value == nullptr)
        return 0;

    itimerval request = *value;
    if (!in_range(request.it_value) || !in_range(request.it_interval))
        return fail(EINVAL);
    raise_to_shortest(&request.it_value);
    raise_to_shortest(&request.it_interval);
    if (which == ITIMER_REAL || which == ITIMER_VIRTUAL)
        request.it_handler = nullptr; // these two always raise their signal

    const bool running = masked_then_unmask_all([which, &request] {
        if (tick == 0 && !timerstart())
            return false;
        install(which, request);
        tick = reselect_tick();
        _sbd_settimer(tick);
        return true;
    });
    if (!running)
        return fail(EINVAL);
    return 0;
}

} // extern "C"
