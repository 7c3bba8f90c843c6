// SPDX-License-Identifier: Apache-2.0
// What the shared board layer (board/common) takes from QEMU's MIPSsim machine.
#ifndef BOARD_CONFIG_H
#define BOARD_CONFIG_H

#include <stdint.h>

namespace board::config {

// Count advances count_num / count_den times a microsecond: QEMU runs Count
// once every 166 ns (the machine's 12 MHz CPU clock, in whole nanoseconds, at one
// count every two cycles).
inline constexpr uint32_t count_num = 500;
inline constexpr uint32_t count_den = 83;

// Counts by which the tick timer sets Compare ahead of Count for an interrupt as
// soon as possible: one count is 166 ns, some 160 instructions.
inline constexpr uint32_t compare_lead = 1;

// The console: the 16550 UART at ISA port 0x3f8, the ISA I/O space being at
// physical 0x1fd00000, through KSEG1.
inline constexpr uintptr_t console_uart = 0xbfd003f8;

} // namespace board::config

#endif
