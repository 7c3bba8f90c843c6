// SPDX-License-Identifier: Apache-2.0
// Four timers across the wrap of the 32-bit seconds (2038-01-19 03:14:08 UTC, when
// tv_sec goes from 2147483647 to -2147483648): periodic and one-shot, short and
// long, signals and handlers. Every notification comes at the tick of its expiry,
// handlers with lateness zero; the clock reads on across the wrap, and the long
// one-shot timer, far past the wrap, keeps its remaining time exactly. The clock is
// set from a handler onto a whole second, the expiry of a slot later in the same
// tick, which that tick must reach.
#include "check.h"
#include "timing.h"

#include <mips/intr.h>
#include <mips/sbd.h>
#include <signal.h>

namespace {

using timing::stats;

constexpr int32_t start_sec = 2147483644; // four seconds before the wrap
constexpr int64_t run_usec = 8000000;
constexpr int max_seen = 64;

struct seen {
    int slot;
    int64_t at_usec;  // from the start, by the board's tick time line
    int32_t read_sec; // gettimeofday's seconds at the notification
    timeval lateness; // handlers only
};

seen notes[max_seen];
volatile int nnotes;
uint64_t start_position; // of the tick where the clock was set and the timers armed
volatile bool started, finished;
itimerval reports[4]; // taken at the last tick of the run

void note(int slot, const timeval *lateness) {
    const int n = nnotes;
    if (n < max_seen) {
        notes[n].slot = slot;
        notes[n].at_usec =
            static_cast<int64_t>((stats().position - start_position) / timing::sub_per_usec);
        timeval tv;
        gettimeofday(&tv, nullptr);
        notes[n].read_sec = tv.tv_sec;
        notes[n].lateness = lateness != nullptr ? *lateness : timeval{-1, -1};
    }
    nnotes = n + 1;
}

void on_signal(int sig) {
    note(sig == SIGALRM ? 0 : 1, nullptr);
}

// Slot 3: first due at the very tick that sets the clock onto its expiry, then
// re-armed from here for a long time.
void on_long(const timeval *lateness, void *) {
    note(3, lateness);
    if (nnotes == 1) {
        const itimerval v = {{0, 0}, {100000000, 250000}, on_long};
        setitimer(3, &v, nullptr);
    }
}

// Slot 2 every 250 ms. At the end of the run it takes every slot's report, then
// disarms them all.
void on_short(const timeval *lateness, void *) {
    note(2, lateness);
    const int64_t at =
        static_cast<int64_t>((stats().position - start_position) / timing::sub_per_usec);
    if (at < run_usec)
        return;
    for (int which = 0; which < 4; ++which)
        getitimer(which, &reports[which]);
    const itimerval off = {};
    for (int which = 0; which < 4; ++which)
        setitimer(which, &off, nullptr);
    finished = true;
}

void arm(int which, timeval interval, timeval value, itimer_handler_t handler) {
    const itimerval v = {interval, value, handler};
    CHECK_EQ(setitimer(which, &v, nullptr), 0);
}

// Sets the clock so that it stood at `sec` exactly at the last tick.
void set_clock_at_tick(int32_t sec) {
    for (;;) {
        const uint32_t since_tick = _sbd_gettimer();
        const timeval tv = {sec, static_cast<int32_t>(since_tick)};
        settimeofday(&tv, nullptr);
        if (_sbd_gettimer() == since_tick)
            return; // settimeofday took off the same count
    }
}

// Slot 2's first handler, at a tick, with interrupts held off: arms slot 3 to expire
// at start_sec, sets the clock onto start_sec, and arms the others from there. Slot
// 3 comes later in slot order: this tick reaches it.
void start_run(const timeval *, void *) {
    set_clock_at_tick(start_sec - 1);
    arm(3, {0, 0}, {1, 0}, on_long);
    set_clock_at_tick(start_sec);
    start_position = stats().position;
    arm(ITIMER_REAL, {1, 0}, {1, 0}, nullptr);            // every second
    arm(ITIMER_VIRTUAL, {0, 0}, {4, 500000}, nullptr);    // once, past the wrap
    arm(ITIMER_PROF, {0, 250000}, {0, 250000}, on_short); // every 250 ms
    started = true;
}

int32_t wrapped(int64_t sec) {
    return static_cast<int32_t>(static_cast<uint32_t>(sec));
}

} // namespace

int main() {
    signal(SIGALRM, on_signal);
    signal(SIGVTALRM, on_signal);
    timeval tv;
    CHECK_EQ(gettimeofday(&tv, nullptr), 0);
    arm(ITIMER_PROF, {0, 0}, {0, 100000}, start_run);
    const uint64_t deadline = stats().position + 20000000 * timing::sub_per_usec;
    while (!finished && stats().position < deadline)
        board_wait_for_interrupt();
    CHECK_EQ(started, true);
    CHECK_EQ(finished, true);
    CHECK_EQ(board_tick_usec(), 20000000u); // everything disarmed and uncounted

    // The expected notifications, in the order each tick makes them (slot order).
    int n = 1;
    CHECK_EQ(notes[0].slot, 3);
    CHECK_EQ(notes[0].at_usec, 0);
    CHECK_EQ(notes[0].read_sec, start_sec);
    CHECK_EQ(notes[0].lateness.tv_sec, 0);
    CHECK_EQ(notes[0].lateness.tv_usec, 0);
    for (int64_t at = 250000; at <= run_usec; at += 250000) {
        int slots[3], count = 0;
        if (at % 1000000 == 0)
            slots[count++] = 0;
        if (at == 4500000)
            slots[count++] = 1;
        slots[count++] = 2;
        for (int i = 0; i < count; ++i, ++n) {
            if (n >= nnotes)
                continue;
            const seen &s = notes[n];
            CHECK_EQ(s.slot, slots[i]);
            CHECK_EQ(s.at_usec, at);
            CHECK_EQ(s.read_sec, wrapped(start_sec + at / 1000000));
            if (s.slot == 2) {
                CHECK_EQ(s.lateness.tv_sec, 0);
                CHECK_EQ(s.lateness.tv_usec, 0);
            }
        }
    }
    CHECK_EQ(nnotes, n);

    // At the last tick: slot 0 a second off, slot 1 spent, slot 2 still due (its
    // own handler asks, before it is reloaded), slot 3 its whole request less the
    // 8 s run.
    const timeval left[] = {{1, 0}, {0, 0}, {0, 0}, {99999992, 250000}};
    const timeval interval[] = {{1, 0}, {0, 0}, {0, 250000}, {0, 0}};
    for (int which = 0; which < 4; ++which) {
        CHECK_EQ(reports[which].it_value.tv_sec, left[which].tv_sec);
        CHECK_EQ(reports[which].it_value.tv_usec, left[which].tv_usec);
        CHECK_EQ(reports[which].it_interval.tv_sec, interval[which].tv_sec);
        CHECK_EQ(reports[which].it_interval.tv_usec, interval[which].tv_usec);
    }
    CHECK_EQ(gettimeofday(&tv, nullptr), 0);
    CHECK_IN(static_cast<uint32_t>(tv.tv_sec) - static_cast<uint32_t>(start_sec), 8, 30);
    return check::result();
}
