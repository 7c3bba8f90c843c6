/*
 * Advances the caller's clock by a number of ticks, then raises one signal for each due slot in
 * index order and moves its expiry past the new time.
 */
#include "reference_tick.h"

#include <signal.h>

namespace {

// Seconds are summed as unsigned so that overflow wraps; one carry is enough for normalized
// inputs, as 700000 + 600000 us gives 1 s 300000 us.
void add(timeval *a, const timeval &b) {
    a->tv_sec =
        static_cast<int>(static_cast<unsigned>(a->tv_sec) + static_cast<unsigned>(b.tv_sec));
    a->tv_usec += b.tv_usec;
    if (a->tv_usec < 0) {
        a->tv_sec = static_cast<int>(static_cast<unsigned>(a->tv_sec) - 1u);
        a->tv_usec += 1000000;
    } else if (a->tv_usec >= 1000000) {
        a->tv_sec = static_cast<int>(static_cast<unsigned>(a->tv_sec) + 1u);
        a->tv_usec -= 1000000;
    }
}

bool earlier(const timeval &t, const timeval &u) {
    return t.tv_sec < u.tv_sec || (t.tv_sec == u.tv_sec && t.tv_usec < u.tv_usec);
}

constexpr int signals[4] = {SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1};

} // namespace

unsigned int reference_tick(reference_service *s, unsigned int ticks) {
    const unsigned int elapsed = ticks * s->tick;
    const timeval step = {static_cast<int>(elapsed / 1000000), static_cast<int>(elapsed % 1000000)};
    add(&s->curtime, step);
    for (int which = 0; which < 4; ++which) {
        itimerval &slot = s->slots[which];
        // An expiry of 0 s 0 us marks the slot as unarmed.
        const bool armed = slot.it_value.tv_sec != 0 || slot.it_value.tv_usec != 0;
        if (!armed || earlier(s->curtime, slot.it_value))
            continue;
        _sig_raise(0, signals[which], nullptr);
        // Missed periods are skipped without further signals: expiry 5 s, interval 2 s and clock 9
        // s step through 7 and 9 to 11, since an expiry equal to the clock is still due.
        do
            add(&slot.it_value, slot.it_interval);
        while (!earlier(s->curtime, slot.it_value));
    }
    return s->tick;
}
