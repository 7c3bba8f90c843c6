// SPDX-License-Identifier: Apache-2.0
// Spans of Count as times and back, at the board's exact rate of Count
// (board_count_per_usec: num counts every den microseconds), in 64 bits.
#ifndef BOARD_SRC_COUNT_TIME_H
#define BOARD_SRC_COUNT_TIME_H

#include "board/board.h"

#include <stdint.h>
#include <time.h>

namespace board {

inline constexpr uint32_t nsec_per_sec = 1000000000;

// Nanoseconds in a span of counts, truncated. Exact for spans of centuries.
inline uint64_t counts_to_nsec(uint64_t counts) {
    const uint32_t num = board_count_per_usec.num;
    const uint32_t den = board_count_per_usec.den;
    return counts / num * den * 1000 + counts % num * den * 1000 / num;
}

inline timespec counts_to_timespec(uint64_t counts) {
    const uint64_t ns = counts_to_nsec(counts);
    return {static_cast<time_t>(ns / nsec_per_sec), static_cast<long>(ns % nsec_per_sec)};
}

// The fewest counts that last at least t (0 <= tv_nsec < 10^9, tv_sec >= 0).
inline uint64_t timespec_to_counts(const timespec &t) {
    const uint32_t num = board_count_per_usec.num;
    const uint32_t den = board_count_per_usec.den;
    // Whole seconds in sub-counts (1/den count) fit: 2^31 s * 10^6 * num < 2^64.
    const uint64_t seconds_sub = uint64_t(static_cast<uint32_t>(t.tv_sec)) * 1000000 * num;
    // Nanoseconds in sub-counts, rounded up: tv_nsec * num / 1000.
    const uint64_t nsec_sub = (uint64_t(static_cast<uint32_t>(t.tv_nsec)) * num + 999) / 1000;
    const uint64_t whole = seconds_sub / den;
    return whole + (seconds_sub % den + nsec_sub + den - 1) / den;
}

// The resolution of the counts, rounded up to whole nanoseconds.
inline long count_resolution_nsec() {
    return static_cast<long>(
        (uint64_t{board_count_per_usec.den} * 1000 + board_count_per_usec.num - 1) /
        board_count_per_usec.num);
}

} // namespace board

#endif
