// Time service of the MIPS32 runtime: the time of day kept in software from the
// board's tick interrupt, gettimeofday/settimeofday, and four interval timers
// through getitimer/setitimer.
//
// Shared with the tick interrupt: curtime, tick, maxtick, itimers, nitimers, armed,
// rewritten.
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
#include <sys/time.h>

#include <stdint.h>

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

namespace {

constexpr uint32_t usec_per_sec = 1000000;

// Tick lengths in microseconds, longest first, a 1-2-5 series ended by 0.
constexpr uint32_t resolutions[] = {20000000, 10000000, 5000000, 2000000, 1000000,
                                    500000,   200000,   100000,  50000,   20000,
                                    10000,    5000,     2000,    1000,    0};
constexpr uint32_t shortest_tick = 1000;

constexpr int nslots = 4;
constexpr int itimersig[nslots] = {SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1};

// Requests longer than this are refused; it keeps every expiry far less than 2^31 s
// from the clock, the reach of the wrapped comparison of seconds.
constexpr uint32_t longest_request_sec = 100000000;
// Intervals longer than this tick at the longest length; up to it the period
// (3600999999 at most) fits in 32 bits.
constexpr int32_t longest_period_sec = 3600;

// Board-support checks report this line whatever the layout of the file, so that
// reports from every release of the service read the same.
constexpr int timerstart_assert_line = 274;

timeval curtime;           // time of day at the last tick
uint32_t tick;             // current tick length; 0 while the board timer is stopped
uint32_t maxtick;          // longest tick used, and the length while nothing is armed
itimerval itimers[nslots]; // armed slots hold the absolute time of day of expiry
int32_t nitimers;          // number of armed slots

// Bit (1 << which) of `armed` is set while slot `which` is armed, so that an expiry of
// 0 s 0 us, which a clock set below zero can reach, is an expiry like any other. A
// setitimer sets the slot's bit of `rewritten`; the tick callback clears it before a
// notification and, finding it set afterwards, leaves the slot as the notification's
// own setitimer made it.
uint8_t armed;
uint8_t rewritten;

// 32-bit seconds wrap on purpose, through unsigned arithmetic.
int32_t wrapping_add(int32_t a, uint32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + b);
}
int32_t wrapping_sub(int32_t a, uint32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - b);
}

// Both tests, at most one correction: normalised operands give a normalised result.
void normalise_once(timeval *t) {
    if (t->tv_usec < 0) {
        t->tv_sec = wrapping_sub(t->tv_sec, 1);
        t->tv_usec += usec_per_sec;
    } else if (t->tv_usec >= static_cast<int32_t>(usec_per_sec)) {
        t->tv_sec = wrapping_add(t->tv_sec, 1);
        t->tv_usec -= usec_per_sec;
    }
}

void timevaladd(timeval *a, const timeval *b) {
    a->tv_sec = wrapping_add(a->tv_sec, static_cast<uint32_t>(b->tv_sec));
    a->tv_usec = wrapping_add(a->tv_usec, static_cast<uint32_t>(b->tv_usec));
    normalise_once(a);
}

void timevalsub(timeval *a, const timeval *b) {
    a->tv_sec = wrapping_sub(a->tv_sec, static_cast<uint32_t>(b->tv_sec));
    a->tv_usec = wrapping_sub(a->tv_usec, static_cast<uint32_t>(b->tv_usec));
    normalise_once(a);
}

// Adds an unsigned count of microseconds, with a single carry.
void advance(timeval *t, uint32_t usec) {
    t->tv_sec = wrapping_add(t->tv_sec, usec / usec_per_sec);
    t->tv_usec = wrapping_add(t->tv_usec, usec % usec_per_sec);
    if (t->tv_usec >= static_cast<int32_t>(usec_per_sec)) {
        t->tv_usec -= usec_per_sec;
        t->tv_sec = wrapping_add(t->tv_sec, 1);
    }
}

// Seconds decide first, by their difference wrapped to 32 bits and read as signed, so
// that times keep their order across the wrap of tv_sec (for any two less than 2^31 s
// apart); microseconds compare signed.
bool earlier(const timeval &t, const timeval &u) {
    const int32_t ahead = wrapping_sub(u.tv_sec, static_cast<uint32_t>(t.tv_sec));
    return ahead > 0 || (ahead == 0 && t.tv_usec < u.tv_usec);
}

bool is_zero(const timeval &t) {
    return t.tv_sec == 0 && t.tv_usec == 0;
}
uint8_t bit(int which) {
    return static_cast<uint8_t>(1u << which);
}
bool is_armed(int which) {
    return (armed & bit(which)) != 0;
}

// Masked regions. The two kinds of exit differ on purpose: callers that may run
// masked (settimeofday, getitimer) restore the level they found, the others leave
// every interrupt open.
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

// The largest table length not above the board's longest tick.
const uint32_t *longest_supported_tick(uint32_t board_longest) {
    if (board_longest >= resolutions[0])
        return &resolutions[0];
    const uint32_t *res = &resolutions[1];
    while (*res > board_longest)
        ++res;
    return res;
}

// Called with interrupts masked while tick is 0. Returns 1 when the board timer
// runs, 0 when the board has none.
int timerstart() {
    curtime.tv_usec = 0;
    const int tod = _sbd_gettod();
    curtime.tv_sec = tod < 0 ? 0 : tod;
    maxtick = _sbd_inittimer(clocktick);
    if (maxtick == 0)
        return 0;
    const uint32_t *res = longest_supported_tick(maxtick);
    if (*res == 0)
        __assert_func(__FILE__, timerstart_assert_line, "timerstart", "*res != 0");
    tick = maxtick = *res;
    _sbd_settimer(tick);
    return 1;
}

// ---------------------------------------------------------------------------
// Interval timers

// Moves a periodic expiry on to the first expiry + k * interval (k >= 1) that is
// later than curtime; an equal sum moves on once more.
//
//   expiry    expiry+i   ...  expiry+k*i <= curtime < expiry+(k+1)*i
//     |---------|-------  ...  ----|--------x-----|
//                                        curtime  ^ new expiry
//
// One add and one compare when at most one interval was passed. Otherwise (the
// clock was set forward) the remainder of the distance behind curtime, divided by
// the interval, gives the step at once, however many intervals were passed over.
void reload(timeval *expiry, const timeval &interval) {
    timevaladd(expiry, &interval);
    if (earlier(curtime, *expiry))
        return;
    timeval behind = curtime; // expiry <= curtime, so behind >= 0, across the wrap too
    timevalsub(&behind, expiry);
    const uint64_t behind_usec = uint64_t{static_cast<uint32_t>(behind.tv_sec)} * usec_per_sec +
                                 static_cast<uint32_t>(behind.tv_usec);
    const uint64_t interval_usec = uint64_t{static_cast<uint32_t>(interval.tv_sec)} * usec_per_sec +
                                   static_cast<uint32_t>(interval.tv_usec);
    const uint64_t step = interval_usec - behind_usec % interval_usec;
    // A step below a second, as with every sub-second interval, splits without a division.
    const timeval ahead = step < usec_per_sec
                              ? timeval{0, static_cast<suseconds_t>(step)}
                              : timeval{static_cast<time_t>(step / usec_per_sec),
                                        static_cast<suseconds_t>(step % usec_per_sec)};
    *expiry = curtime;
    timevaladd(expiry, &ahead);
}

void notify(int which, const itimerval &slot, void *ctx) {
    if (slot.it_handler != nullptr) {
        timeval lateness = curtime;
        timevalsub(&lateness, &slot.it_value);
        slot.it_handler(&lateness, ctx);
    } else {
        _sig_raise(0, itimersig[which], ctx);
    }
}

} // namespace

// The tick callback, at interrupt level: advances the clock by the ticks elapsed,
// notifies each due slot once, and returns the tick length for the ticks to come. A
// notification may call setitimer (see `rewritten`), which also chooses the tick.
// setitimer ends by unmasking every interrupt: that is safe here only on a board
// that holds interrupts off for the whole of its handler whatever the mask says, as
// an exception level does; a board that nests interrupts would let the next tick in.
static uint32_t clocktick(uint32_t ticks, void *ctx) {
    advance(&curtime, ticks * tick);
    for (int which = 0; which < nslots; ++which) {
        itimerval &slot = itimers[which];
        if (!is_armed(which) || earlier(curtime, slot.it_value))
            continue;
        rewritten &= static_cast<uint8_t>(~bit(which));
        notify(which, slot, ctx);
        if (rewritten & bit(which))
            continue;
        if (is_zero(slot.it_interval)) {
            slot.it_value = timeval{0, 0};
            armed &= static_cast<uint8_t>(~bit(which));
            --nitimers;
        } else {
            reload(&slot.it_value, slot.it_interval);
        }
    }
    if (nitimers == 0)
        tick = maxtick;
    return tick;
}

namespace {

// Time left from curtime to a slot's absolute expiry; zero when disarmed or due.
timeval remaining(int which, const timeval &expiry) {
    timeval left = {0, 0};
    if (is_armed(which) && earlier(curtime, expiry)) {
        left = expiry;
        timevalsub(&left, &curtime);
    }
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
void raise_to_shortest(timeval *t) {
    if (t->tv_sec == 0 && t->tv_usec >= 1 && t->tv_usec < static_cast<int32_t>(shortest_tick))
        t->tv_usec = shortest_tick;
}

// Microseconds of which the tick length must be a divisor for this slot to expire on time.
uint32_t period(const itimerval &slot) {
    const timeval &interval = slot.it_interval;
    if (interval.tv_sec > longest_period_sec)
        return maxtick;
    if (interval.tv_sec > 0)
        return static_cast<uint32_t>(interval.tv_sec) * usec_per_sec +
               static_cast<uint32_t>(interval.tv_usec);
    if (interval.tv_usec != 0)
        return static_cast<uint32_t>(interval.tv_usec);
    return static_cast<uint32_t>(slot.it_value.tv_usec); // one-shot: the expiry's microseconds
}

bool fits(uint32_t candidate, uint32_t period) {
    return period == candidate || (period > candidate && period % candidate == 0);
}

// The longest table length, not above maxtick, of which every armed period is a
// whole multiple; the shortest length when none is. Called with nitimers > 0.
uint32_t reselect_tick() {
    uint32_t periods[nslots];
    int32_t narmed = 0;
    for (int which = 0; which < nslots; ++which)
        if (is_armed(which))
            periods[narmed++] = period(itimers[which]);
    for (const uint32_t *candidate = resolutions;; ++candidate) {
        if (*candidate <= shortest_tick)
            return *candidate;
        if (*candidate > maxtick)
            continue;
        int32_t fitting = 0;
        for (int32_t i = 0; i < narmed; ++i)
            fitting += fits(*candidate, periods[i]);
        if (fitting == nitimers)
            return *candidate;
    }
}

// Stores a checked request into its slot, keeping `armed` and nitimers in step.
void install(int which, itimerval request) {
    if (!is_zero(request.it_value)) {
        if (!is_armed(which))
            ++nitimers;
        armed |= bit(which);
        timevaladd(&request.it_value, &curtime);
    } else if (is_armed(which)) {
        --nitimers;
        armed &= static_cast<uint8_t>(~bit(which));
    }
    rewritten |= bit(which);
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
        *tv = curtime;
        advance(tv, _sbd_gettimer());
        return true;
    });
    if (!running) {
        errno = ENODEV;
        return -1;
    }
    if (tz != nullptr) {
        tz->tz_minuteswest = 0;
        tz->tz_dsttime = 0;
    }
    return 0;
}

// An unnormalised tv_usec is refused: curtime must stay normalised for every later
// comparison with an expiry and every reading.
int settimeofday(const struct timeval *tv, const struct timezone *) {
    if (static_cast<uint32_t>(tv->tv_usec) >= usec_per_sec) {
        errno = EINVAL;
        return -1;
    }
    masked_then_restore([tv] {
        const uint32_t elapsed = _sbd_gettimer();
        curtime.tv_sec = wrapping_sub(tv->tv_sec, elapsed / usec_per_sec);
        curtime.tv_usec = tv->tv_usec - static_cast<int32_t>(elapsed % usec_per_sec);
        if (curtime.tv_usec < 0) {
            curtime.tv_usec += usec_per_sec;
            curtime.tv_sec = wrapping_sub(curtime.tv_sec, 1);
        }
        return 0;
    });
    _sbd_settod(tv->tv_sec);
    return 0;
}

int getitimer(int which, struct itimerval *value) {
    if (!valid_slot(which)) {
        errno = EINVAL;
        return -1;
    }
    if (value == nullptr) {
        errno = EFAULT;
        return -1;
    }
    const itimerval report = masked_then_restore([which] {
        itimerval copy = itimers[which];
        copy.it_value = remaining(which, copy.it_value);
        return copy;
    });
    *value = report;
    return 0;
}

int setitimer(int which, const struct itimerval *value, struct itimerval *ovalue) {
    if (!valid_slot(which)) {
        errno = EINVAL;
        return -1;
    }
    if (ovalue != nullptr)
        getitimer(which, ovalue);
    if (value == nullptr)
        return 0;

    itimerval request = *value;
    if (!in_range(request.it_value) || !in_range(request.it_interval)) {
        errno = EINVAL;
        return -1;
    }
    raise_to_shortest(&request.it_value);
    raise_to_shortest(&request.it_interval);
    if (which == ITIMER_REAL || which == ITIMER_VIRTUAL)
        request.it_handler = nullptr; // these two always raise their signal

    const bool running = masked_then_unmask_all([which, &request] {
        if (tick == 0 && !timerstart())
            return false;
        install(which, request);
        tick = nitimers == 0 ? maxtick : reselect_tick();
        _sbd_settimer(tick);
        return true;
    });
    if (!running) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}

} // extern "C"
