// SPDX-License-Identifier: Apache-2.0
// Notifications come at the ticks that the tick length allows, each within a few
// microseconds of its tick, at interrupt level; a handler gets the lateness due.
#include "check.h"
#include "timing.h"

#include <signal.h>

extern "C" char __stack_mapped_top[], __stack_size[];
// The program's code lies from its entry to the constructor table (the linker script).
extern "C" char _start[], __init_array_start[];

namespace {

using timing::stats;

constexpr uint32_t latency_usec = 5; // most allowed from a tick to its notification
constexpr int notifications = 4;

// What a notification saw, taken at interrupt level.
struct seen {
    uint32_t count;
    uint64_t position; // of the tick it came with
    bool in_interrupt;
    timeval lateness;
    const void *ctx;
    board_frame frame; // what ctx pointed to
};

seen alarms[notifications];
volatile int nalarms;
seen handled[notifications];
volatile int nhandled;

seen now_seen() {
    const uint32_t count = board_count();
    return {count, stats().position, board_in_interrupt() != 0, {0, 0}, nullptr, {}};
}

void on_alarm(int sig) {
    if (sig == SIGALRM && nalarms < notifications)
        alarms[nalarms] = now_seen();
    nalarms = nalarms + 1;
}

void on_expiry(const timeval *lateness, void *ctx) {
    if (nhandled < notifications) {
        handled[nhandled] = now_seen();
        handled[nhandled].lateness = *lateness;
        handled[nhandled].ctx = ctx;
        handled[nhandled].frame = *static_cast<const board_frame *>(ctx);
    }
    nhandled = nhandled + 1;
}

void arm(int which, int32_t interval_usec, int32_t first_usec, itimer_handler_t handler) {
    const itimerval v = {{0, interval_usec}, {0, first_usec}, handler};
    CHECK_EQ(setitimer(which, &v, nullptr), 0);
}

// Each notification at the tick `period` ticks after the previous, from `from`,
// and within latency_usec of that tick's Count.
void check_at_ticks(const seen *s, uint64_t from, uint64_t tick_sub, int period) {
    const board_timer_stats now = stats();
    for (int k = 0; k < notifications; ++k) {
        const uint64_t due = from + uint64_t(k + 1) * period * tick_sub;
        CHECK_EQ(s[k].position, due);
        CHECK_IN(s[k].count - timing::count_at(now, due), 0, timing::counts_for_usec(latency_usec));
        CHECK_EQ(s[k].in_interrupt, true);
    }
}

// Slot 0 every 500 ms, first after 250 ms: the ticks are 500 ms long, so the first
// signal can only come with the tick at 500 ms, and every one after 500 ms later.
void signals_at_the_ticks_allowed() {
    signal(SIGALRM, on_alarm);
    timeval tv;
    CHECK_EQ(gettimeofday(&tv, nullptr), 0); // starts the timer: its time line begins
    arm(ITIMER_REAL, 500000, 250000, nullptr);
    CHECK_EQ(board_tick_usec(), 500000u);
    while (nalarms < notifications)
        board_wait_for_interrupt();
    arm(ITIMER_REAL, 0, 0, nullptr);
    check_at_ticks(alarms, 0, 500000 * timing::sub_per_usec, 1);
}

// Slot 2 every 30 ms, first after 25 ms, with a handler: the ticks are 10 ms, so
// each expiry is seen at the tick 5 ms after it.
void handlers_with_their_lateness() {
    const uint64_t from = stats().position; // the last tick, where the clock stands
    arm(ITIMER_PROF, 30000, 25000, on_expiry);
    CHECK_EQ(board_tick_usec(), 10000u);
    while (nhandled < notifications)
        board_wait_for_interrupt();
    arm(ITIMER_PROF, 0, 0, nullptr);
    check_at_ticks(handled, from, 10000 * timing::sub_per_usec, 3);

    for (const seen &s : handled) {
        CHECK_EQ(s.lateness.tv_sec, 0);
        CHECK_EQ(s.lateness.tv_usec, 5000);
        // The context is the interrupt's own frame, on the stack, of the timer's line
        // interrupting code of this program.
        CHECK_IN(__stack_mapped_top - static_cast<const char *>(s.ctx), sizeof(board_frame),
                 reinterpret_cast<uintptr_t>(__stack_size));
        CHECK_EQ((s.frame.cause >> 2) & 0x1f, 0u); // an interrupt
        CHECK_EQ((s.frame.cause >> 15) & 1, 1u);   // on line 7
        CHECK_EQ((s.frame.status >> 1) & 1, 1u);   // taken: EXL set
        CHECK_IN(s.frame.epc, reinterpret_cast<uintptr_t>(_start),
                 reinterpret_cast<uintptr_t>(__init_array_start));
    }
}

} // namespace

int main() {
    signals_at_the_ticks_allowed();
    handlers_with_their_lateness();
    return check::result();
}
