// SPDX-License-Identifier: Apache-2.0
// The time service's arithmetic in plain 32-bit words (service_arith.cpp): a time is
// its two members as unsigned words, as the bit-vector models see them.
#ifndef TESTS_TIMER_PROOF_SERVICE_ARITH_H
#define TESTS_TIMER_PROOF_SERVICE_ARITH_H

#include <stdint.h>

extern "C" {

struct arith_time {
    uint32_t sec;
    uint32_t usec;
};

int arith_earlier(arith_time t, arith_time u);
arith_time arith_remaining(arith_time now, int slot_armed, arith_time expiry);
arith_time arith_timevaladd(arith_time a, arith_time b);
arith_time arith_timevalsub(arith_time a, arith_time b);
arith_time arith_advance(arith_time t, uint32_t usec);
int arith_in_range(arith_time t);
arith_time arith_raise_to_shortest(arith_time t);
uint32_t arith_fitting_lengths(uint32_t target);
arith_time arith_catch_up(arith_time now, arith_time expiry, arith_time interval);
// settimeofday(tv) at the board's count that the caller set, from a clock of {7, 7}:
// its result, and the clock it leaves.
int arith_settimeofday(arith_time tv, arith_time *clock);
uint32_t arith_fit_target(arith_time interval, arith_time expiry, uint32_t maxtick_now);
uint32_t arith_longest_supported_tick(uint32_t board_longest, uint32_t *entries);
// reselect_tick with these masks: `fits` holds one for each of nslots slots.
uint32_t arith_reselect_tick(uint32_t supported_entries, uint32_t armed_slots,
                             const uint32_t *fits);
// The width of the fit masks, and the number of slots.
int arith_fit_mask_bits(void);
int arith_nslots(void);
// resolutions[entry], 0 past its end.
uint32_t arith_resolution(int entry);
}

#endif
