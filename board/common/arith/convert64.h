// SPDX-License-Identifier: Apache-2.0
// Conversions between 64-bit integers and floating point, and ffsll's bit search,
// for the bare board from 32-bit conversions and the CPU's double arithmetic:
// what the compiler calls for them on MIPS32. Header-only so that the host's tests
// check the same code against the host's conversions. Results are rounded to
// nearest, ties to even, as the hardware's conversions are.
#pragma once

#include <cstdint>

namespace board_arith {

constexpr double two_32 = 4294967296.0;

// hi * 2^32 and lo are both exact doubles: their sum is rounded once.
inline double double_from_u64(std::uint64_t u) {
    return static_cast<double>(static_cast<std::uint32_t>(u >> 32)) * two_32 +
           static_cast<double>(static_cast<std::uint32_t>(u));
}

inline double double_from_s64(std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(u >> 32))) *
               two_32 +
           static_cast<double>(static_cast<std::uint32_t>(u));
}

// Through a double that holds the value exactly, so that it is rounded once: above
// 2^53 the bits below the 53 that the double keeps shrink to one sticky bit,
// which still decides the float's rounding, and the power of two goes back after.
inline float float_from_u64(std::uint64_t u) {
    int shift = 0;
    while ((u >> 53) != 0) {
        u = (u >> 1) | (u & 1);
        ++shift;
    }
    float f = static_cast<float>(double_from_u64(u));
    for (; shift > 0; --shift)
        f *= 2.0f;
    return f;
}

inline float float_from_s64(std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    const float magnitude = float_from_u64(v < 0 ? 0 - u : u);
    return v < 0 ? -magnitude : magnitude;
}

// Truncates toward zero; for 0 <= d < 2^64 (other values are undefined in C).
// hi is d / 2^32 truncated, and d - hi * 2^32 is exact, below 2^32.
inline std::uint64_t u64_from_double(double d) {
    if (!(d >= 1.0))
        return 0;
    const auto hi = static_cast<std::uint32_t>(d / two_32);
    const auto lo = static_cast<std::uint32_t>(d - static_cast<double>(hi) * two_32);
    return static_cast<std::uint64_t>(hi) << 32 | lo;
}

// Truncates toward zero; for -2^63 <= d < 2^63.
inline std::int64_t s64_from_double(double d) {
    const std::uint64_t magnitude = u64_from_double(d < 0 ? -d : d);
    return static_cast<std::int64_t>(d < 0 ? 0 - magnitude : magnitude);
}

// One more than the index of the lowest set bit, 0 for 0.
inline int find_first_set_64(std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    const auto lo = static_cast<std::uint32_t>(u), hi = static_cast<std::uint32_t>(u >> 32);
    if (lo != 0)
        return __builtin_ctz(lo) + 1;
    return hi != 0 ? __builtin_ctz(hi) + 33 : 0;
}

} // namespace board_arith
