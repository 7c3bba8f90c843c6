// SPDX-License-Identifier: Apache-2.0
#ifndef BENCH_BENCH_BOARD_H
#define BENCH_BENCH_BOARD_H

// Calls the time service's tick callback as the board's interrupt would.
unsigned int bench_tick(unsigned int ticks);

extern unsigned int bench_gettimer_count; // what _sbd_gettimer reports

// While set, the masking hooks meter the masked region of each call (only in the
// worst-case program, whose hooks are built with BENCH_METER_MASKED).
extern bool bench_meter_masked;

#endif
