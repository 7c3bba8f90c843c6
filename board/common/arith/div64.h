// SPDX-License-Identifier: Apache-2.0
// 64-bit division for the bare board, from the CPU's 32-bit divide: what the
// compiler calls for a 64-bit / or %, built with the board's own flags.
// Header-only so that the host's tests check the same code against the host's
// division.
#pragma once

#include <cstdint>

namespace board_arith {

// (high:low) / divisor where high < divisor, so that the quotient fits 32 bits;
// the remainder goes to *remainder. Knuth's Algorithm D (The Art of Computer
// Programming, vol. 2, 4.3.1) in 16-bit digits, in the two-digit form of
// Warren's divlu (Hacker's Delight, 2nd ed., 9-4): long division on the
// normalised divisor, each quotient digit estimated from the top digits and
// corrected at most twice. Unsigned throughout: the products and the
// intermediate remainders wrap on purpose, their true values fitting 32 bits.
inline std::uint32_t divide_64_by_32(std::uint32_t high, std::uint32_t low, std::uint32_t divisor,
                                     std::uint32_t *remainder) {
    constexpr std::uint32_t digit = 0x10000;
    const int shift = __builtin_clz(divisor);
    divisor <<= shift;
    const std::uint32_t d1 = divisor >> 16, d0 = divisor & 0xffff;
    const std::uint32_t n32 = (high << shift) | (shift == 0 ? 0 : low >> (32 - shift));
    const std::uint32_t n10 = low << shift;
    const std::uint32_t n1 = n10 >> 16, n0 = n10 & 0xffff;

    std::uint32_t q1 = n32 / d1;
    std::uint32_t rest = n32 - q1 * d1;
    while (q1 >= digit || q1 * d0 > digit * rest + n1) {
        --q1;
        rest += d1;
        if (rest >= digit)
            break;
    }
    const std::uint32_t n21 = n32 * digit + n1 - q1 * divisor;
    std::uint32_t q0 = n21 / d1;
    rest = n21 - q0 * d1;
    while (q0 >= digit || q0 * d0 > digit * rest + n0) {
        --q0;
        rest += d1;
        if (rest >= digit)
            break;
    }
    *remainder = (n21 * digit + n0 - q0 * divisor) >> shift;
    return q1 * digit + q0;
}

// n / d and n % d for d != 0 (division by zero is the caller's fault, as in C):
// the doubleword division from long division of Hacker's Delight (9-5), on
// divide_64_by_32.
inline std::uint64_t divide_u64(std::uint64_t n, std::uint64_t d, std::uint64_t *remainder) {
    const auto n_high = static_cast<std::uint32_t>(n >> 32);
    const auto n_low = static_cast<std::uint32_t>(n);
    if (d >> 32 == 0) {
        const auto d32 = static_cast<std::uint32_t>(d);
        std::uint32_t r = 0;
        if (n_high < d32) {
            const std::uint32_t q = divide_64_by_32(n_high, n_low, d32, &r);
            *remainder = r;
            return q;
        }
        const std::uint32_t q_high = n_high / d32;
        const std::uint32_t q_low = divide_64_by_32(n_high - q_high * d32, n_low, d32, &r);
        *remainder = r;
        return static_cast<std::uint64_t>(q_high) << 32 | q_low;
    }
    // A divisor of 33 bits or more: the quotient fits 32 bits. Estimate it from the
    // divisor's top 32 bits, one low at most, then correct it.
    const int shift = __builtin_clz(static_cast<std::uint32_t>(d >> 32));
    const auto d_top = static_cast<std::uint32_t>((d << shift) >> 32);
    const std::uint64_t half = n >> 1;
    std::uint32_t unused = 0;
    const std::uint32_t q_top = divide_64_by_32(static_cast<std::uint32_t>(half >> 32),
                                                static_cast<std::uint32_t>(half), d_top, &unused);
    std::uint64_t q = (static_cast<std::uint64_t>(q_top) << shift) >> 31;
    if (q != 0)
        --q;
    if (n - q * d >= d)
        ++q;
    *remainder = n - q * d;
    return q;
}

inline std::uint64_t magnitude(std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    return v < 0 ? 0 - u : u;
}

// Truncating signed division as C has it; the remainder takes the dividend's sign.
inline std::int64_t divide_s64(std::int64_t n, std::int64_t d, std::int64_t *remainder) {
    std::uint64_t r = 0;
    std::uint64_t q = divide_u64(magnitude(n), magnitude(d), &r);
    if ((n < 0) != (d < 0))
        q = 0 - q;
    if (n < 0)
        r = 0 - r;
    *remainder = static_cast<std::int64_t>(r);
    return static_cast<std::int64_t>(q);
}

} // namespace board_arith
