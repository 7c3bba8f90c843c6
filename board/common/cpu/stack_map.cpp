// SPDX-License-Identifier: Apache-2.0
// The stack, mapped through the TLB so that an overrun cannot pass unseen. Its
// RAM is the top __stack_size bytes (linker script); it is seen at the virtual
// addresses just below __stack_mapped_top (in KSEG2), and nothing else of KSEG2 is
// mapped: a frame or an access below the stack's lowest address misses the TLB,
// which the exception entry reports as a stack overrun (exception_vectors.S,
// exception_dispatch.cpp) before any byte of the heap or of the data changes. The
// program's code and data stay in KSEG0, which never goes through the TLB.
//
// The stack is mapped from its top down by pairs of pages (one TLB entry each),
// as many pairs of each size as the base-4 digit of the stack's size in 8 KiB
// pairs says, largest first: 64 KiB takes 2 entries, 1 MiB 2, 200 KiB 4. Each pair
// then lies on a multiple of its size, as the TLB needs, in virtual addresses and
// in RAM, whose top is a power of two. The linker script refuses a size that would
// need more entries than the 24Kf's TLB has.
#include "board_internal.h"
#include "cp0.h"

#include <stdint.h>

extern "C" {
extern char __stack_top[];        // KSEG0 address of the end of the stack's RAM
extern char __stack_size[];       // its size, as the symbol's value
extern char __stack_mapped_top[]; // the virtual address of the stack's top
}

namespace {

constexpr uint32_t kseg0 = 0x80000000;
constexpr uint32_t smallest_pair = 8 * 1024;         // two 4 KiB pages
constexpr uint32_t largest_pair = 128 * 1024 * 1024; // two 64 MiB pages
// EntryLo: cacheable (as KSEG0), dirty (writable), valid, global.
constexpr uint32_t entry_lo_flags = (3u << 3) | (1u << 2) | (1u << 1) | 1u;

// The page at physical, a multiple of 4 KiB: its frame number goes from bit 6 up.
uint32_t entry_lo(uint32_t physical) {
    return (physical >> 6) | entry_lo_flags;
}

// Entry index of the TLB: the pair of pages at virtual address entry_hi, of the
// size that page_mask gives, onto the pages of lo0 and lo1. One hazard barrier
// serves every register before the write.
void write_entry(uint32_t index, uint32_t entry_hi, uint32_t page_mask, uint32_t lo0,
                 uint32_t lo1) {
    __asm__ volatile("mtc0 %0, $0\n\tmtc0 %1, $10\n\tmtc0 %2, $5\n\tmtc0 %3, $2\n\t"
                     "mtc0 %4, $3\n\tehb\n\ttlbwi\n\tehb"
                     :
                     : "r"(index), "r"(entry_hi), "r"(page_mask), "r"(lo0), "r"(lo1)
                     : "memory");
}

} // namespace

namespace board {

// Cold: it runs once, so it is built for size.
[[gnu::cold]] uintptr_t map_stack() {
    const auto size = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(__stack_size));
    const auto physical_top =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(__stack_top)) - kseg0;
    const auto virtual_top = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(__stack_mapped_top));
    const uint32_t entries = ((cp0::config1() >> cp0::config1_mmu_size_shift) & 0x3f) + 1;

    // Entry by entry: the stack's pairs first, then every other entry invalid, at
    // an address of its own in KSEG0, which the TLB never translates: no two
    // entries may match one address.
    uint32_t used = 0;
    uint32_t mapped = 0;
    uint32_t pair = largest_pair;
    for (uint32_t i = 0; i < entries; ++i) {
        // The largest pair that is left; none (0) once the whole stack is mapped.
        while (size - mapped < pair)
            pair /= 4;
        uint32_t entry_hi = kseg0 + i * smallest_pair;
        uint32_t page_mask = 0;
        uint32_t lo0 = 0;
        uint32_t lo1 = 0;
        if (pair != 0) {
            mapped += pair;
            entry_hi = virtual_top - mapped;
            page_mask = pair - smallest_pair; // the page's size less 4 KiB, from bit 13 up
            lo0 = entry_lo(physical_top - mapped);
            lo1 = lo0 + ((pair / 2) >> 6); // the upper page, half the pair higher
            used = i + 1;
        }
        write_entry(i, entry_hi, page_mask, lo0, lo1);
    }
    cp0::set_wired(used);
    return virtual_top;
}

} // namespace board
