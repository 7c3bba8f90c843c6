// SPDX-License-Identifier: Apache-2.0
// Included first into every benchmark source built against the literal
// transcription (literal_timer.cpp): the transcription exports the same calls as
// the delivered time service and talks to the same kind of board, so that one
// benchmark program holds both, each name here is given a prefix of its own.
// The runtime's services (spln, splx, _sig_raise, __errno, __assert_func,
// _sbd_gettod, _sbd_settod) stay shared.
#ifndef BENCH_LITERAL_NAMES_H
#define BENCH_LITERAL_NAMES_H

#define gettimeofday literal_gettimeofday
#define settimeofday literal_settimeofday
#define getitimer literal_getitimer
#define setitimer literal_setitimer
#define _stub_sbd_settod literal_stub_sbd_settod
#define __vornthread_intr_disable_all literal_intr_disable_all
#define __vornthread_intr_enable_all literal_intr_enable_all
#define __vornthread_intr_setmask literal_intr_setmask
#define _sbd_inittimer literal_sbd_inittimer
#define _sbd_settimer literal_sbd_settimer
#define _sbd_gettimer literal_sbd_gettimer

// The benchmark's own names, built once for each implementation.
#define bench_tick literal_bench_tick
#define bench_gettimer_count literal_bench_gettimer_count
#define bench_meter_masked literal_bench_meter_masked
#define run_scenarios literal_run_scenarios
#define bench_implementation "literal"
#define bench_literal true

#endif
