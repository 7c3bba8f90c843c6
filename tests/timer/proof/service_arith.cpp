// SPDX-License-Identifier: Apache-2.0
// The time service's arithmetic, compiled from its own source, reached through
// plain 32-bit words for the proof tests' probe (arith_probe.cpp). Only this file
// sees the target's headers and the service's file-local functions. Built once more
// with TIMER_SERVICE_SOURCE naming a changed copy of the service (tests/timer/layout).
#ifdef TIMER_SERVICE_SOURCE
#include TIMER_SERVICE_SOURCE
#else
#include "arch/mips/hal/timer.cpp"
#endif

#include "service_arith.h"

namespace {
// The casts are explicit because brace initialization rejects a narrowing conversion of a value
// that is not constant.
timeval to_timeval(const arith_time &t) {
    return {static_cast<time_t>(t.sec), static_cast<suseconds_t>(t.usec)};
}
// Negative members wrap modulo 2^32: -1 comes back as 4294967295.
arith_time from_timeval(const timeval &t) {
    return {static_cast<uint32_t>(t.tv_sec), static_cast<uint32_t>(t.tv_usec)};
}
} // namespace

extern "C" {

int arith_earlier(arith_time t, arith_time u) {
    return earlier(to_timeval(t), to_timeval(u));
}

// The clock and the armed mask reach remaining through the service's state, not as arguments. The
// state is reset first, so that nothing from an earlier call in the same process carries over. The
// slot is always 0, hence bit 0 of the mask, and any nonzero slot_armed counts as 1.
arith_time arith_remaining(arith_time now, int slot_armed, arith_time expiry) {
    state = shared_state{};
    curtime = to_timeval(now);
    armed = slot_armed ? 1 : 0;
    return from_timeval(remaining(0, to_timeval(expiry)));
}

// The service adds into its first operand, so the sum starts as a copy of a.
arith_time arith_timevaladd(arith_time a, arith_time b) {
    timeval sum = to_timeval(a);
    const timeval addend = to_timeval(b);
    timevaladd(&sum, &addend);
    return from_timeval(sum);
}

arith_time arith_timevalsub(arith_time a, arith_time b) {
    timeval difference = to_timeval(a);
    const timeval subtrahend = to_timeval(b);
    timevalsub(&difference, &subtrahend);
    return from_timeval(difference);
}

arith_time arith_advance(arith_time t, uint32_t usec) {
    timeval moved = to_timeval(t);
    advance(&moved, usec);
    return from_timeval(moved);
}

int arith_in_range(arith_time t) {
    return in_range(to_timeval(t));
}

arith_time arith_raise_to_shortest(arith_time t) {
    timeval raised = to_timeval(t);
    raise_to_shortest(&raised);
    return from_timeval(raised);
}

uint32_t arith_fitting_lengths(uint32_t target) {
    return fitting_lengths(target);
}

// Moves the expiry in place against the clock set here. With now {86400, 0}, expiry {86399,
// 999999} and interval {0, 1000}, the result is {86400, 999}.
arith_time arith_catch_up(arith_time now, arith_time expiry, arith_time interval) {
    state = shared_state{};
    curtime = to_timeval(now);
    timeval moved = to_timeval(expiry);
    catch_up(state, &moved, to_timeval(interval));
    return from_timeval(moved);
}

// Starts from a clock of {7, 7}, so that a call that leaves the clock alone shows as such. The
// clock is copied out whatever the result, and the board's count must be set beforehand.
int arith_settimeofday(arith_time tv, arith_time *clock) {
    state = shared_state{};
    curtime = {7, 7};
    const timeval setting = to_timeval(tv);
    const int result = settimeofday(&setting, nullptr);
    *clock = from_timeval(curtime);
    return result;
}

// Only the two times are filled in; the slot's other members stay zero, and the longest tick goes
// in through the state.
uint32_t arith_fit_target(arith_time interval, arith_time expiry, uint32_t maxtick_now) {
    state = shared_state{};
    maxtick = maxtick_now;
    itimerval slot{};
    slot.it_interval = to_timeval(interval);
    slot.it_value = to_timeval(expiry);
    return fit_target(slot);
}

uint32_t arith_longest_supported_tick(uint32_t board_longest, uint32_t *entries) {
    uint32_t bits = 0;
    const uint32_t length = *longest_supported_tick(board_longest, bits);
    *entries = bits;
    return length;
}

// Masks are cut to the service's own widths: armed_slots 0x101 becomes 1. The array fits must hold
// at least nslots words, which the probe ensures by resizing its arguments, with zeros for absent
// ones.
uint32_t arith_reselect_tick(uint32_t supported_entries, uint32_t armed_slots,
                             const uint32_t *fits) {
    state = shared_state{};
    supported = static_cast<fit_mask>(supported_entries);
    armed = static_cast<uint8_t>(armed_slots);
    for (int which = 0; which < nslots; ++which)
        fitting[which] = static_cast<fit_mask>(fits[which]);
    return reselect_tick();
}

int arith_fit_mask_bits(void) {
    return fit_mask_bits;
}

int arith_nslots(void) {
    return nslots;
}

// The bound includes entry nentries itself. Negative or larger indexes answer 0 without reading
// the table, so callers can loop until the first 0.
uint32_t arith_resolution(int entry) {
    return entry >= 0 && entry <= nentries ? resolutions[entry] : 0;
}

} // extern "C"
