// SPDX-License-Identifier: Apache-2.0
// The tick timer on the CPU's Count/Compare pair, interrupt line 7.
//
// Ticks fall on a time line kept in sub-counts, 1/count_den of a count (board_config.h), on
// which a microsecond is exactly count_num sub-counts: a tick of any whole
// number of microseconds has an exact length there, and tick n falls exactly
// n lengths after the start, with no rounding carried from tick to tick. Each
// Compare is set from the place of the previous tick, never from a fresh reading
// of Count, so interrupt latency does not move the ticks:
//
//   last tick                next tick                tick after
//   |<------- length ------->|<------- length ------->|
//                            ^ Compare: the first whole count at or after it
//
// An interrupt taken late counts every tick passed since the last one and hands
// them to the callback in one call. Places are reckoned from the last tick as a
// 32-bit span of Count (2^32 counts): interrupts masked for longer than that span less
// the tick length lose whole spans.
//
// A sleeper's wake-up (board::wake_after) shares Compare with the ticks: Compare is
// set for whichever of the two comes first, and a wake-up that falls between two
// ticks brings an interrupt of its own, which counts no tick.
//
// While the timer is stopped, Compare stays half a wrap of Count ahead, so that an
// interrupt comes at least every 2^31 counts (half a wrap): each interrupt, a
// tick's too, brings the 64-bit extension of Count (elapsed_count.cpp, when the
// program links it) up to date before Count can wrap twice.
//
// Built with BOARD_NO_TICK_TIMER, the board reports that it has no timer. Here
// too are the functions of <board/tick_timer.h>, which report this timer's state.
#include "board/tick_timer.h"

#include "board/board.h"
#include "board_config.h"
#include "board_internal.h"
#include "board_time.h"
#include "cp0.h"
#include "masked_region.h"

// The timer interrupt keeps the extension of Count up to date only in a program
// that links it.
extern "C" __attribute__((weak)) uint64_t board_elapsed_count(void);

#include <assert.h>
#include <mips/sbd.h>
#include <stdint.h>

namespace {

constexpr uint32_t num = board::config::count_num;
constexpr uint32_t den = board::config::count_den;

// Every place on the time line is reckoned from the last tick as a 32-bit span
// of Count, so a tick may last at most 2^32 - 1 counts.
constexpr uint32_t longest_tick = static_cast<uint32_t>(uint64_t{0xffffffff} * den / num);
static_assert(longest_tick > 0 && uint64_t{longest_tick} * num / den <= 0xffffffff);
// The next tick then lies within 2^32 - 1 counts of last_count, whose sub-counts
// may come before it (counts_to_next_tick).
static_assert(uint64_t{longest_tick} * num + den - 1 <= uint64_t{0xffffffff} * den);

// How far ahead of Count the Compare goes when the next tick is already due (a
// shorter length made it so): far enough that Count is still short of it when the
// write of Compare takes effect, so the match, and its interrupt, still come, and
// no further, so that the interrupt comes as soon as the level allows.
// interrupt_soon checks that and tries again when Count got there first.
constexpr uint32_t compare_lead = board::config::compare_lead;

// Cause.IP of the timer's line: its match is pending.
constexpr uint32_t timer_pending = 1u << (cp0::cause_ip_shift + cp0::timer_line);

// Everything the timer keeps, in one record: the code reaches it all from one
// base address.
struct timer_state {
    sbd_tick_fn callback;      // null until _sbd_inittimer
    uint32_t length_usec;      // 0 while stopped
    uint64_t length_subcounts; // the same in sub-counts
    uint32_t length_whole;     // and as whole counts
    uint32_t length_frac;      // and the sub-counts left, below den
    uint32_t last_count;       // the whole count at or just before the last tick
    uint32_t last_frac;        // sub-counts of the last tick past last_count, below den
    uint32_t compare;          // the count of the next tick, as arm_next_tick set it
    struct board_timer_stats stats;
    bool wake_pending; // a sleeper waits for Count to reach wake_count
    uint32_t wake_count;
} timer;

// Count has reached `at` (which lies less than half a wrap from now either way).
bool reached(uint32_t at, uint32_t now) {
    return now - at < 0x80000000u;
}

// Whole counts from last_count to the first count at or after the next tick: the
// last tick's and the length's sub-counts together are below 2 den.
uint32_t counts_to_next_tick() {
    const uint32_t frac = timer.last_frac + timer.length_frac;
    return timer.length_whole + (frac > 0 ? 1 : 0) + (frac > den ? 1 : 0);
}

// The ticks passed when Count has gone `elapsed` past last_count, at least one,
// and the last tick moved on past them. Rare: interrupts were masked across a
// tick. In 64 bits, through the compiler's division calls (den hidden from it,
// whose inline expansion would be larger).
[[gnu::noinline, gnu::mips16]] uint32_t advance_past(uint32_t elapsed) {
    uint32_t divisor = den;
    __asm__("" : "+r"(divisor));
    const auto ticks = static_cast<uint32_t>((uint64_t{elapsed} * divisor - timer.last_frac) /
                                             timer.length_subcounts);
    const uint64_t to = timer.last_frac + ticks * timer.length_subcounts;
    timer.last_count += static_cast<uint32_t>(to / divisor);
    timer.last_frac = static_cast<uint32_t>(to % divisor);
    return ticks;
}

// The ticks passed at a reading of Count taken after the last tick, and the last
// tick moved on past them. While at most one has passed, as an interrupt on time
// finds, in 32 bits: the tick after the next lies at least length_whole counts
// after it.
uint32_t advance(uint32_t now) {
    const uint32_t elapsed = now - timer.last_count;
    const uint32_t next = counts_to_next_tick();
    if (elapsed < next)
        return 0;
    if (elapsed - next >= timer.length_whole)
        return advance_past(elapsed);
    const uint32_t frac = timer.last_frac + timer.length_frac;
    timer.last_count += timer.length_whole + (frac >= den ? 1 : 0);
    timer.last_frac = frac >= den ? frac - den : frac;
    return 1;
}

uint32_t next_tick_count() {
    return timer.last_count + counts_to_next_tick();
}

// Sets Compare for the next tick (kept in timer.compare). False when Count had
// already reached it, so that no interrupt would come for it: the caller has to
// count that tick itself.
bool arm_next_tick() {
    const uint32_t next = counts_to_next_tick();
    timer.compare = timer.last_count + next;
    cp0::set_compare(timer.compare);
    return cp0::count() - timer.last_count < next;
}

// The next tick is already due: make its interrupt come as soon as the level
// allows. Returns once the match is signalled, at most compare_lead counts on, so
// that the interrupt is pending when the caller opens the level, however soon.
[[gnu::noinline]] void interrupt_soon() {
    for (;;) {
        const uint32_t now = cp0::count();
        cp0::set_compare(now + compare_lead);
        if (cp0::count() - now >= compare_lead)
            continue; // Count got there first: no match would come
        while ((cp0::cause() & timer_pending) == 0 && cp0::count() - now <= compare_lead) {
        }
        return;
    }
}

// Sets Compare for a pending wake-up when it comes before the next tick (at
// tick_count, while ticking), once Compare holds that tick.
void arm_wake_before(uint32_t tick_count, bool ticking) {
    if (!timer.wake_pending)
        return;
    const uint32_t now = cp0::count();
    if (ticking && tick_count - now <= timer.wake_count - now)
        return; // the tick comes first and wakes the sleeper as well
    cp0::set_compare(timer.wake_count);
    if (reached(timer.wake_count, cp0::count()))
        interrupt_soon(); // the match would be missed: its interrupt clears the wake-up
}

// Out of line: the interrupt calls it after the callback, off the path to it.
[[gnu::noinline, gnu::mips16]] void set_length(uint32_t usec) {
    if (usec == 0 || usec > longest_tick)
        __assert_func(__FILE__, __LINE__, "set_length", "usec != 0 && usec <= longest_tick");
    timer.length_usec = usec;
    timer.length_subcounts = uint64_t{usec} * num;
    // In 32 bits: usec * num may not fit them, so usec is taken apart in den's.
    const uint32_t rest = usec % den * num;
    timer.length_whole = usec / den * num + rest / den;
    timer.length_frac = rest % den;
}

} // namespace

namespace board {

void timer_quiet() {
    push_compare_away();
}

// At interrupt level. Counts every tick that has passed, hands them to the callback
// in one call, and takes its result as the length of the ticks that follow.
void timer_interrupt(board_frame *frame) {
    ++timer.stats.interrupts;
    if (board_elapsed_count != nullptr)
        board_elapsed_count();
    if (timer.wake_pending && reached(timer.wake_count, cp0::count()))
        timer.wake_pending = false; // the sleeper wakes with this interrupt
    if (timer.length_usec == 0) {
        timer_quiet(); // not started: Compare matched on its own, or a wake-up came
        arm_wake_before(0, false);
        return;
    }
    for (;;) {
        const uint32_t due = advance(cp0::count());
        if (due != 0) {
            timer.stats.position += due * timer.length_subcounts;
            ++timer.stats.callbacks;
            timer.stats.ticks += due;
            set_length(timer.callback(due, frame));
        }
        if (arm_next_tick()) {
            arm_wake_before(timer.compare, true);
            return;
        }
    }
}

bool wake_after(uint32_t counts) {
    const uint32_t now = cp0::count();
    if (counts == 0 || counts >= 0x80000000u)
        return false;
    timer.wake_pending = true;
    timer.wake_count = now + counts;
    const bool tick_signalled = (cp0::cause() & timer_pending) != 0;
    const bool ticking = timer.length_usec != 0;
    // A due tick's interrupt comes first; its handler sets Compare for the wake-up.
    if (tick_signalled || (ticking && cp0::count() - timer.last_count >= counts_to_next_tick()))
        return true;
    arm_wake_before(ticking ? next_tick_count() : 0, ticking);
    return true;
}

} // namespace board

extern "C" {

unsigned int _sbd_inittimer(sbd_tick_fn handler) {
    ++timer.stats.inits;
#ifdef BOARD_NO_TICK_TIMER
    (void)handler;
    return 0;
#else
    timer.callback = handler;
    if (timer.length_usec == 0) { // the time line starts now, when the time of day was read
        timer.last_count = timer.stats.origin = cp0::count();
        timer.last_frac = 0;
    }
    return longest_tick;
#endif
}

// With interrupts masked. The new length counts from the last tick, where the
// caller's clock stands; ticks already passed at that length come with the next
// interrupt.
void _sbd_settimer(unsigned int usec) {
    if (timer.callback == nullptr)
        __assert_func(__FILE__, __LINE__, "_sbd_settimer", "callback != nullptr");
    set_length(usec);
    // A match already signalled is left pending: a write of Compare would take its
    // interrupt back, and a program that sets the length over and over, each time
    // masked across the match, would never let the tick in. The interrupt counts the
    // ticks at the new length and arms the next.
    if ((cp0::cause() & timer_pending) != 0)
        return;
    if (arm_next_tick())
        arm_wake_before(timer.compare, true);
    else
        interrupt_soon();
}

unsigned int _sbd_gettimer(void) {
    if (timer.length_usec == 0)
        return 0;
    // The sub-counts since the last tick, in microseconds, in 32 bits: elapsed *
    // den may not fit them, so elapsed is taken apart in num's. The last tick lies
    // less than a count (den sub-counts, fewer than num) past last_count.
    const uint32_t elapsed = cp0::count() - timer.last_count;
    if (elapsed == 0)
        return 0;
    const uint32_t rest = elapsed % num * den;
    const uint32_t whole = elapsed / num * den;
    return rest >= timer.last_frac ? whole + (rest - timer.last_frac) / num : whole - 1;
}

uint32_t board_longest_tick(void) {
#ifdef BOARD_NO_TICK_TIMER
    return 0;
#else
    return longest_tick;
#endif
}

uint32_t board_tick_usec(void) {
    return timer.length_usec;
}

void board_read_timer_stats(struct board_timer_stats *out) {
    const board::masked_region masked;
    *out = timer.stats;
}

} // extern "C"
