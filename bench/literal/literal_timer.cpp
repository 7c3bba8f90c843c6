// SPDX-License-Identifier: Apache-2.0
// The time service written out literally, for the benchmark only (never shipped):
// every step in the order and form of the service's rules, the periodic reload as
// the repeated addition of the interval, the tick re-selection counting every slot
// for every candidate. It carries the delivered service's mends in their most
// direct form, so that both give the same results, and the benchmark checks that
// they do: a settimeofday outside 0..999999 us refused; a null getitimer record
// refused; a flag of its own for each armed slot, so that an expiry of 0 s 0 us is
// one like any other; a flag for each slot that setitimer rewrote, so that a slot
// re-armed from its own notification is left as that call made it; seconds compared
// by their difference wrapped to 32 bits.
//
// Built with literal_names.h included first: its exported names carry a prefix, so
// that it links into one program beside the delivered object.
#include <assert.h>
#include <errno.h>
#include <mips/intr.h>
#include <mips/sbd.h>
#include <signal.h>
#include <sys/time.h>

#define LITERAL_STRING(name) LITERAL_STRING2(name)
#define LITERAL_STRING2(name) #name

extern "C" {

__attribute__((weak)) int __vornthread_intr_disable_all(void) {
    return spln(8);
}
__attribute__((weak)) int __vornthread_intr_enable_all(void) {
    return spln(0);
}
__attribute__((weak)) int __vornthread_intr_setmask(int mask) {
    return splx(mask);
}

void _stub_sbd_settod(int) {}
void _sbd_settod(int seconds) __attribute__((weak, alias(LITERAL_STRING(_stub_sbd_settod))));

static unsigned int clocktick(unsigned int ticks, void *ctx);

} // extern "C"

namespace {

const unsigned int resolutions[15] = {20000000, 10000000, 5000000, 2000000, 1000000,
                                      500000,   200000,   100000,  50000,   20000,
                                      10000,    5000,     2000,    1000,    0};
// The signal table and the repeated-addition reload stand here, in the service
// (arch/mips/hal/timer.cpp) and in the test model (tests/timer/model/reference_model.*):
// each must stay apart, the model sharing nothing with the service and this copy
// building bare metal, where the model's C++ library does not exist
// (docs/changing-the-time-service.md lists every copy).
const int itimersig[4] = {14, 26, 27, 30};

timeval curtime;
unsigned int tick;
unsigned int maxtick;
itimerval itimers[4];
int nitimers;
bool slot_armed[4];
bool rewritten[4];

int wrap_add(int a, int b) {
    return static_cast<int>(static_cast<unsigned int>(a) + static_cast<unsigned int>(b));
}
int wrap_sub(int a, int b) {
    return static_cast<int>(static_cast<unsigned int>(a) - static_cast<unsigned int>(b));
}

void timevaladd(timeval *a, const timeval *b) {
    a->tv_sec = wrap_add(a->tv_sec, b->tv_sec);
    a->tv_usec = wrap_add(a->tv_usec, b->tv_usec);
    if (a->tv_usec < 0) {
        a->tv_sec = wrap_sub(a->tv_sec, 1);
        a->tv_usec = wrap_add(a->tv_usec, 1000000);
    } else if (a->tv_usec >= 1000000) {
        a->tv_sec = wrap_add(a->tv_sec, 1);
        a->tv_usec = wrap_sub(a->tv_usec, 1000000);
    }
}

void timevalsub(timeval *a, const timeval *b) {
    a->tv_sec = wrap_sub(a->tv_sec, b->tv_sec);
    a->tv_usec = wrap_sub(a->tv_usec, b->tv_usec);
    if (a->tv_usec < 0) {
        a->tv_sec = wrap_sub(a->tv_sec, 1);
        a->tv_usec = wrap_add(a->tv_usec, 1000000);
    } else if (a->tv_usec >= 1000000) {
        a->tv_sec = wrap_add(a->tv_sec, 1);
        a->tv_usec = wrap_sub(a->tv_usec, 1000000);
    }
}

// t earlier than u: seconds first, by u's minus t's wrapped to 32 bits and read
// signed, then microseconds, signed.
bool earlier(const timeval *t, const timeval *u) {
    const int seconds_ahead = wrap_sub(u->tv_sec, t->tv_sec);
    return seconds_ahead > 0 || (seconds_ahead == 0 && t->tv_usec < u->tv_usec);
}

int timerstart() {
    curtime.tv_usec = 0;
    const int tod = _sbd_gettod();
    if (tod < 0)
        curtime.tv_sec = 0;
    else
        curtime.tv_sec = tod;
    maxtick = _sbd_inittimer(clocktick);
    if (maxtick == 0)
        return 0;
    const unsigned int *res;
    if (maxtick >= 20000000) {
        res = &resolutions[0];
    } else {
        res = &resolutions[1];
        while (*res != 0 && *res > maxtick)
            ++res;
        if (*res == 0)
            __assert_func(__FILE__, 274, "timerstart", "*res != 0");
    }
    tick = *res;
    maxtick = *res;
    _sbd_settimer(tick);
    return 1;
}

unsigned int period(const itimerval *slot) {
    if (slot->it_interval.tv_sec >= 1 && slot->it_interval.tv_sec <= 3600)
        return static_cast<unsigned int>(slot->it_interval.tv_sec) * 1000000 +
               static_cast<unsigned int>(slot->it_interval.tv_usec);
    if (slot->it_interval.tv_sec > 3600)
        return maxtick;
    if (slot->it_interval.tv_sec == 0 && slot->it_interval.tv_usec != 0)
        return static_cast<unsigned int>(slot->it_interval.tv_usec);
    return static_cast<unsigned int>(slot->it_value.tv_usec);
}

bool fits(unsigned int c, unsigned int p) {
    return p == c || (p > c && p % c == 0);
}

unsigned int reselect() {
    for (int entry = 0;; ++entry) {
        const unsigned int candidate = resolutions[entry];
        if (candidate <= 1000)
            return candidate;
        if (candidate > maxtick)
            continue;
        int count = 0;
        for (int which = 0; which < 4; ++which)
            if (slot_armed[which] && fits(candidate, period(&itimers[which])))
                ++count;
        if (count == nitimers)
            return candidate;
    }
}

} // namespace

static unsigned int clocktick(unsigned int ticks, void *ctx) {
    // 1, 2: advance curtime by ticks * tick, with one carry.
    const unsigned int e = ticks * tick;
    curtime.tv_sec = wrap_add(curtime.tv_sec, static_cast<int>(e / 1000000));
    curtime.tv_usec = wrap_add(curtime.tv_usec, static_cast<int>(e % 1000000));
    if (curtime.tv_usec >= 1000000) {
        curtime.tv_usec = wrap_sub(curtime.tv_usec, 1000000);
        curtime.tv_sec = wrap_add(curtime.tv_sec, 1);
    }
    // 3: the slots in order.
    for (int which = 0; which < 4; ++which) {
        itimerval *slot = &itimers[which];
        if (!slot_armed[which])
            continue;
        if (earlier(&curtime, &slot->it_value))
            continue;
        rewritten[which] = false;
        if (slot->it_handler != nullptr) {
            timeval lateness = curtime;
            timevalsub(&lateness, &slot->it_value);
            slot->it_handler(&lateness, ctx);
        } else {
            _sig_raise(0, itimersig[which], ctx);
        }
        if (rewritten[which])
            continue;
        if (slot->it_interval.tv_sec == 0 && slot->it_interval.tv_usec == 0) {
            slot->it_value.tv_sec = 0;
            slot->it_value.tv_usec = 0;
            slot_armed[which] = false;
            nitimers = nitimers - 1;
        } else {
            do
                timevaladd(&slot->it_value, &slot->it_interval);
            while (!earlier(&curtime, &slot->it_value));
        }
    }
    // 4
    if (nitimers != 0)
        return tick;
    tick = maxtick;
    return tick;
}

extern "C" {

int gettimeofday(struct timeval *tv, struct timezone *tz) {
    __vornthread_intr_disable_all();
    if (tick == 0 && timerstart() == 0) {
        __vornthread_intr_enable_all();
        *__errno() = ENODEV;
        return -1;
    }
    *tv = curtime;
    const unsigned int e = _sbd_gettimer();
    tv->tv_sec = wrap_add(tv->tv_sec, static_cast<int>(e / 1000000));
    tv->tv_usec = wrap_add(tv->tv_usec, static_cast<int>(e % 1000000));
    if (tv->tv_usec >= 1000000) {
        tv->tv_usec = wrap_sub(tv->tv_usec, 1000000);
        tv->tv_sec = wrap_add(tv->tv_sec, 1);
    }
    __vornthread_intr_enable_all();
    if (tz != nullptr) {
        tz->tz_minuteswest = 0;
        tz->tz_dsttime = 0;
    }
    return 0;
}

int settimeofday(const struct timeval *tv, const struct timezone *) {
    // Mend: a tv_usec outside 0..999999 is refused.
    if (tv->tv_usec < 0 || tv->tv_usec > 999999) {
        *__errno() = EINVAL;
        return -1;
    }
    const int mask = __vornthread_intr_disable_all();
    const unsigned int e = _sbd_gettimer();
    curtime.tv_sec = wrap_sub(tv->tv_sec, static_cast<int>(e / 1000000));
    curtime.tv_usec = wrap_sub(tv->tv_usec, static_cast<int>(e % 1000000));
    if (curtime.tv_usec < 0) {
        curtime.tv_usec = wrap_add(curtime.tv_usec, 1000000);
        curtime.tv_sec = wrap_sub(curtime.tv_sec, 1);
    }
    __vornthread_intr_setmask(mask);
    _sbd_settod(tv->tv_sec);
    return 0;
}

int getitimer(int which, struct itimerval *value) {
    if (static_cast<unsigned int>(which) >= 4) {
        *__errno() = EINVAL;
        return -1;
    }
    // Mend: a null record is refused.
    if (value == nullptr) {
        *__errno() = EFAULT;
        return -1;
    }
    const int mask = __vornthread_intr_disable_all();
    itimerval copy = itimers[which];
    timeval left;
    if (!slot_armed[which]) {
        left.tv_sec = 0;
        left.tv_usec = 0;
    } else if (earlier(&copy.it_value, &curtime)) {
        left.tv_sec = 0;
        left.tv_usec = 0;
    } else {
        left = copy.it_value;
        timevalsub(&left, &curtime);
    }
    __vornthread_intr_setmask(mask);
    value->it_interval = copy.it_interval;
    value->it_value = left;
    value->it_handler = copy.it_handler;
    return 0;
}

int setitimer(int which, const struct itimerval *value, struct itimerval *ovalue) {
    // 1
    if (static_cast<unsigned int>(which) >= 4) {
        *__errno() = EINVAL;
        return -1;
    }
    // 2, 3
    if (ovalue != nullptr)
        getitimer(which, ovalue);
    if (value == nullptr)
        return 0;
    // 4
    itimerval copy = *value;
    // 5
    if (static_cast<unsigned int>(copy.it_value.tv_sec) > 100000000 ||
        static_cast<unsigned int>(copy.it_value.tv_usec) > 999999) {
        *__errno() = EINVAL;
        return -1;
    }
    if (copy.it_value.tv_sec == 0 && copy.it_value.tv_usec >= 1 && copy.it_value.tv_usec <= 999)
        copy.it_value.tv_usec = 1000;
    // 6
    if (static_cast<unsigned int>(copy.it_interval.tv_sec) > 100000000 ||
        static_cast<unsigned int>(copy.it_interval.tv_usec) > 999999) {
        *__errno() = EINVAL;
        return -1;
    }
    if (copy.it_interval.tv_sec == 0 && copy.it_interval.tv_usec >= 1 &&
        copy.it_interval.tv_usec <= 999)
        copy.it_interval.tv_usec = 1000;
    // 7
    if (which == 0 || which == 1)
        copy.it_handler = nullptr;
    // 8
    __vornthread_intr_disable_all();
    // 9
    if (tick == 0 && timerstart() == 0) {
        __vornthread_intr_enable_all();
        *__errno() = EINVAL;
        return -1;
    }
    if (copy.it_value.tv_sec != 0 || copy.it_value.tv_usec != 0) {
        // 10
        if (!slot_armed[which])
            nitimers = nitimers + 1;
        slot_armed[which] = true;
        timevaladd(&copy.it_value, &curtime);
        itimers[which] = copy;
    } else {
        // 11
        if (slot_armed[which])
            nitimers = nitimers - 1;
        slot_armed[which] = false;
        itimers[which] = copy;
    }
    rewritten[which] = true;
    // 12, 13
    unsigned int length;
    if (nitimers == 0)
        length = maxtick;
    else
        length = reselect();
    tick = length;
    _sbd_settimer(tick);
    // 14, 15
    __vornthread_intr_enable_all();
    return 0;
}

} // extern "C"
