// SPDX-License-Identifier: Apache-2.0
// Time on the board as the tests measure it: Count, read directly, against the
// time service's clock and the board's record of its ticks.
#ifndef BOARD_TESTS_TIMING_H
#define BOARD_TESTS_TIMING_H

#include "board/board.h"

#include <stdint.h>
#include <sys/time.h>

namespace timing {

// Sub-counts (1/board_count_per_usec.den count) in a microsecond.
inline const uint64_t sub_per_usec = board_count_per_usec.num;

inline uint32_t counts_for_usec(uint32_t usec) {
    return static_cast<uint32_t>(uint64_t{usec} * board_count_per_usec.num /
                                 board_count_per_usec.den);
}

// The longest tick a board's timer can give: the most whole microseconds in 2^32 - 1
// counts (25769803 at 500/3 counts a microsecond).
inline uint32_t longest_tick_usec() {
    return static_cast<uint32_t>(uint64_t{0xffffffff} * board_count_per_usec.den /
                                 board_count_per_usec.num);
}

// Busy for at least usec, with interrupts as they are.
inline void spin_usec(uint32_t usec) {
    const uint32_t start = board_count();
    const uint32_t span = static_cast<uint32_t>(
        (uint64_t{usec} * board_count_per_usec.num + board_count_per_usec.den - 1) /
        board_count_per_usec.den);
    while (board_count() - start < span) {
    }
}

inline board_timer_stats stats() {
    board_timer_stats s;
    board_read_timer_stats(&s);
    return s;
}

// Count at the first whole count not before a place on the tick time line.
inline uint32_t count_at(const board_timer_stats &s, uint64_t position) {
    return s.origin + static_cast<uint32_t>((position + board_count_per_usec.den - 1) /
                                            board_count_per_usec.den);
}

inline int64_t usec_of(const timeval &t) {
    return int64_t{t.tv_sec} * 1000000 + t.tv_usec;
}

// The clock and Count read together, Count first.
struct reading {
    uint32_t count;
    timeval tv;
};

inline reading read_clock() {
    reading r;
    r.count = board_count();
    gettimeofday(&r.tv, nullptr);
    return r;
}

// How far the clock's advance from a to b strays from the advance of Count
// (b - a less than 2^32 counts).
inline int64_t clock_error_usec(const reading &a, const reading &b) {
    return usec_of(b.tv) - usec_of(a.tv) - board_count_to_usec(b.count - a.count);
}

// Sleeps until the board has taken another tick.
inline void wait_for_tick() {
    const uint32_t before = stats().ticks;
    while (stats().ticks == before)
        board_wait_for_interrupt();
}

} // namespace timing

#endif
