// SPDX-License-Identifier: Apache-2.0
// What the shared board layer (board/common) takes from QEMU's Malta board.
#ifndef BOARD_CONFIG_H
#define BOARD_CONFIG_H

#include <stdint.h>

namespace board::config {

// Count advances count_num / count_den times a microsecond: QEMU runs Count
// once every 6 ns (its 320 MHz CPU clock, in whole nanoseconds, at one count
// every two cycles).
inline constexpr uint32_t count_num = 500;
inline constexpr uint32_t count_den = 3;

// Counts by which the tick timer sets Compare ahead of Count for an interrupt as
// soon as possible: 96 ns, some 100 instructions.
inline constexpr uint32_t compare_lead = 16;

// The console: the southbridge's first 16550 UART (COM1, ISA port 0x3f8), through
// KSEG1.
inline constexpr uintptr_t console_uart = 0xb80003f8;

} // namespace board::config

#endif
