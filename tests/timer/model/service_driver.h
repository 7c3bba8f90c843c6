// SPDX-License-Identifier: Apache-2.0
// Runs steps against the real time service through the fake board, and reads back
// what a caller or the board observed, in the form the reference model predicts.
#ifndef TESTS_TIMER_MODEL_SERVICE_DRIVER_H
#define TESTS_TIMER_MODEL_SERVICE_DRIVER_H

#include "observation.h"
#include "steps.h"

#include <cstddef>
#include <string>

namespace timer_check {

Observation apply_to_service(const Step &step, int errno_before);

// Probes that leave the service's state alone. The report is getitimer's at the
// present level. The reading is gettimeofday's with a null tz, taken only while the
// timer runs; the level it found is put back afterwards.
Record service_report(int which);
Time service_time_of_day();

// The length the board ticks at: what it was last given or handed back.
uint32 board_running_tick();
// Contract breaches the fake board has seen so far.
std::size_t board_violations();
std::string board_violation(std::size_t index);

} // namespace timer_check

#endif
