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

// How far ahead of Count the Compare goes when the next tick is already due (a
// shorter length made it so): far enough that Count is still short of it when the
// write of Compare takes effect, so the match, and its interrupt, still come, and
// no further, so that the interrupt comes as soon as the level allows.
// interrupt_soon checks that and tries again when Count got there first.
constexpr uint32_t compare_lead = board::config::compare_lead;

// Cause.IP of the timer's line: its match is pending.
constexpr uint32_t timer_pending = 1u << (cp0::cause_ip_shift + cp0::timer_line);

sbd_tick_fn callback;      // null until _sbd_inittimer
uint32_t length_usec;      // 0 while stopped
uint64_t length_subcounts; // the same in sub-counts
uint32_t last_count;       // the whole count at or just before the last tick
uint32_t last_frac;        // sub-counts of the last tick past last_count, below den
struct board_timer_stats stats;
bool wake_pending; // a sleeper waits for Count to reach wake_count
uint32_t wake_count;

// Count has reached `at` (which lies less than half a wrap from now either way).
bool reached(uint32_t at, uint32_t now) {
    return now - at < 0x80000000u;
}

// Sub-counts from the last tick to a reading of Count taken after it.
uint64_t since_last_tick(uint32_t now) {
    const uint64_t sub = uint64_t{now - last_count} * den;
    return sub > last_frac ? sub - last_frac : 0;
}

void advance(uint32_t ticks) {
    const uint64_t to = last_frac + ticks * length_subcounts;
    last_count += static_cast<uint32_t>(to / den);
    last_frac = static_cast<uint32_t>(to % den);
    stats.position += ticks * length_subcounts;
}

uint32_t next_tick_count() {
    return last_count + static_cast<uint32_t>((last_frac + length_subcounts + den - 1) / den);
}

// Sets Compare for the next tick. False when Count had already reached it, so that
// no interrupt would come for it: the caller has to count that tick itself.
bool arm_next_tick() {
    cp0::set_compare(next_tick_count());
    return since_last_tick(cp0::count()) < length_subcounts;
}

// The next tick is already due: make its interrupt come as soon as the level allows.
void interrupt_soon() {
    for (;;) {
        const uint32_t now = cp0::count();
        cp0::set_compare(now + compare_lead);
        if (cp0::count() - now < compare_lead)
            return;
    }
}

// Sets Compare for a pending wake-up when it comes before the next tick (at
// tick_count, while ticking), once Compare holds that tick.
void arm_wake_before(uint32_t tick_count, bool ticking) {
    if (!wake_pending)
        return;
    const uint32_t now = cp0::count();
    if (ticking && tick_count - now <= wake_count - now)
        return; // the tick comes first and wakes the sleeper as well
    cp0::set_compare(wake_count);
    if (reached(wake_count, cp0::count()))
        interrupt_soon(); // the match would be missed: its interrupt clears the wake-up
}

void set_length(uint32_t usec) {
    if (usec == 0 || usec > longest_tick)
        __assert_func(__FILE__, __LINE__, "set_length", "usec != 0 && usec <= longest_tick");
    length_usec = usec;
    length_subcounts = uint64_t{usec} * num;
}

} // namespace

namespace board {

void timer_quiet() {
    push_compare_away();
}

// At interrupt level. Counts every tick that has passed, hands them to the callback
// in one call, and takes its result as the length of the ticks that follow.
void timer_interrupt(board_frame *frame) {
    ++stats.interrupts;
    if (board_elapsed_count != nullptr)
        board_elapsed_count();
    if (wake_pending && reached(wake_count, cp0::count()))
        wake_pending = false; // the sleeper wakes with this interrupt
    if (length_usec == 0) {
        timer_quiet(); // not started: Compare matched on its own, or a wake-up came
        arm_wake_before(0, false);
        return;
    }
    do {
        const uint64_t due = since_last_tick(cp0::count()) / length_subcounts;
        if (due == 0)
            continue;
        advance(static_cast<uint32_t>(due));
        ++stats.callbacks;
        stats.ticks += static_cast<uint32_t>(due);
        set_length(callback(static_cast<uint32_t>(due), frame));
    } while (!arm_next_tick());
    arm_wake_before(next_tick_count(), true);
}

bool wake_after(uint32_t counts) {
    const uint32_t now = cp0::count();
    if (counts == 0 || counts >= 0x80000000u)
        return false;
    wake_pending = true;
    wake_count = now + counts;
    const bool tick_signalled = (cp0::cause() & timer_pending) != 0;
    const bool ticking = length_usec != 0;
    // A due tick's interrupt comes first; its handler sets Compare for the wake-up.
    if (tick_signalled || (ticking && since_last_tick(cp0::count()) >= length_subcounts))
        return true;
    arm_wake_before(ticking ? next_tick_count() : 0, ticking);
    return true;
}

} // namespace board

extern "C" {

unsigned int _sbd_inittimer(sbd_tick_fn handler) {
    ++stats.inits;
#ifdef BOARD_NO_TICK_TIMER
    (void)handler;
    return 0;
#else
    callback = handler;
    if (length_usec == 0) { // the time line starts now, when the time of day was read
        last_count = stats.origin = cp0::count();
        last_frac = 0;
    }
    return longest_tick;
#endif
}

// With interrupts masked. The new length counts from the last tick, where the
// caller's clock stands; ticks already passed at that length come with the next
// interrupt.
void _sbd_settimer(unsigned int usec) {
    if (callback == nullptr)
        __assert_func(__FILE__, __LINE__, "_sbd_settimer", "callback != nullptr");
    set_length(usec);
    // A match already signalled is left pending: a write of Compare would take its
    // interrupt back, and a program that sets the length over and over, each time
    // masked across the match, would never let the tick in. The interrupt counts the
    // ticks at the new length and arms the next.
    if ((cp0::cause() & timer_pending) != 0)
        return;
    if (!arm_next_tick())
        interrupt_soon();
    else
        arm_wake_before(next_tick_count(), true);
}

unsigned int _sbd_gettimer(void) {
    if (length_usec == 0)
        return 0;
    return static_cast<unsigned int>(since_last_tick(cp0::count()) / num);
}

uint32_t board_longest_tick(void) {
#ifdef BOARD_NO_TICK_TIMER
    return 0;
#else
    return longest_tick;
#endif
}

uint32_t board_tick_usec(void) {
    return length_usec;
}

void board_read_timer_stats(struct board_timer_stats *out) {
    const board::masked_region masked;
    *out = stats;
}

} // extern "C"
