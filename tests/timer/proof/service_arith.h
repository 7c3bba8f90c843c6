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
// resolutions[entry], 0 past its end.
uint32_t arith_resolution(int entry);
}

#endif
