// SPDX-License-Identifier: Apache-2.0
// The time of day at which every board's clock starts, 2026-01-01 00:00:00 UTC:
// the run command starts the machine's RTC there (board_start in
// board/common/run-program.sh), and a board without an RTC starts its time of
// day there. The on-target tests expect it.
#ifndef BOARD_COMMON_START_TIME_H
#define BOARD_COMMON_START_TIME_H

#include <stdint.h>

namespace board {

inline constexpr int32_t start_time = 1767225600; // seconds since 1970

} // namespace board

#endif
