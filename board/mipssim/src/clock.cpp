// SPDX-License-Identifier: Apache-2.0
// The time of day on a board without a clock. It starts at every board's start
// time (start_time.h), and what settimeofday sets is kept in RAM until the
// board is reset. It stands still: the time service counts the time from its
// ticks and reads this only when its timer starts.
#include "start_time.h"

#include <mips/sbd.h>

namespace {

int kept_time = board::start_time;

} // namespace

extern "C" {

int _sbd_gettod(void) {
    return kept_time;
}

// At the caller's level, which may be a handler's: one aligned word is written,
// which no interrupt can split.
void _sbd_settod(int seconds_since_1970) {
    kept_time = seconds_since_1970;
}

} // extern "C"
