// SPDX-License-Identifier: Apache-2.0
// Access to the 24Kf's system coprocessor (CP0) registers that the board layer uses.
#ifndef BOARD_SRC_CP0_H
#define BOARD_SRC_CP0_H

#include <stdint.h>

namespace cp0 {

// Status
constexpr uint32_t status_ie = 1u << 0;
constexpr uint32_t status_exl = 1u << 1;
constexpr uint32_t status_im_shift = 8;
constexpr uint32_t status_im = 0xffu << status_im_shift;
constexpr uint32_t status_bev = 1u << 22;
constexpr uint32_t status_fr = 1u << 26;
constexpr uint32_t status_cu1 = 1u << 29;

// Cause
constexpr uint32_t cause_ip_shift = 8;
constexpr uint32_t cause_exccode_shift = 2;
constexpr uint32_t cause_exccode_mask = 0x1f;
constexpr uint32_t exccode_interrupt = 0;

// Config1
constexpr uint32_t config1_fp = 1u << 0;
constexpr uint32_t config1_mmu_size_shift = 25; // TLB entries less one, 6 bits

// The interrupt line of the Count/Compare timer (IntCtl.IPTI on the 24Kf).
constexpr uint32_t timer_line = 7;

#define BOARD_CP0_READ(name, reg, sel)                                                             \
    inline uint32_t name() {                                                                       \
        uint32_t value;                                                                            \
        __asm__ volatile("mfc0 %0, $" #reg ", " #sel : "=r"(value));                               \
        return value;                                                                              \
    }
#define BOARD_CP0_WRITE(name, reg, sel)                                                            \
    inline void name(uint32_t value) {                                                             \
        __asm__ volatile("mtc0 %0, $" #reg ", " #sel "\n\tehb" : : "r"(value) : "memory");         \
    }

BOARD_CP0_WRITE(set_index, 0, 0)
BOARD_CP0_WRITE(set_entry_lo0, 2, 0)
BOARD_CP0_WRITE(set_entry_lo1, 3, 0)
BOARD_CP0_WRITE(set_page_mask, 5, 0)
BOARD_CP0_WRITE(set_wired, 6, 0)
BOARD_CP0_READ(count, 9, 0)
BOARD_CP0_WRITE(set_count, 9, 0)
BOARD_CP0_WRITE(set_entry_hi, 10, 0)
BOARD_CP0_WRITE(set_compare, 11, 0)
BOARD_CP0_READ(status, 12, 0)
BOARD_CP0_WRITE(set_status, 12, 0)
BOARD_CP0_READ(cause, 13, 0)
BOARD_CP0_WRITE(set_cause, 13, 0)
BOARD_CP0_WRITE(set_ebase, 15, 1)
BOARD_CP0_READ(config1, 16, 1)

#undef BOARD_CP0_READ
#undef BOARD_CP0_WRITE

// Clears Status.IE in one instruction, so that nothing comes between the read of
// Status and the change: returns Status as it was.
inline uint32_t disable_interrupts() {
    uint32_t old;
    __asm__ volatile("di %0\n\tehb" : "=r"(old) : : "memory");
    return old;
}

} // namespace cp0

#endif
