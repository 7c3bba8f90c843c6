// SPDX-License-Identifier: Apache-2.0
// The bare board's 64-bit division (board/common/arith) against this machine's own.
#include "div64.h"

#include <cstdint>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace {

using board_arith::divide_s64;
using board_arith::divide_u64;

void expect_unsigned(std::uint64_t n, std::uint64_t d) {
    std::uint64_t r = ~std::uint64_t{0};
    const std::uint64_t q = divide_u64(n, d, &r);
    EXPECT_EQ(q, n / d) << n << " / " << d;
    EXPECT_EQ(r, n % d) << n << " % " << d;
}

void expect_signed(std::int64_t n, std::int64_t d) {
    std::int64_t r = -1;
    const std::int64_t q = divide_s64(n, d, &r);
    EXPECT_EQ(q, n / d) << n << " / " << d;
    EXPECT_EQ(r, n % d) << n << " % " << d;
}

constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();
constexpr std::int64_t s64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t s64_min = std::numeric_limits<std::int64_t>::min();

// The borders of each path: a 32-bit divisor with the dividend's top word below or
// above it, normalising shifts of 0 and 31, quotient digits that need correcting,
// and divisors of 33 bits and more.
TEST(Div64, UnsignedBorders) {
    const std::uint64_t cases[][2] = {
        {0, 1},
        {1, 1},
        {u64_max, 1},
        {u64_max, 2},
        {u64_max, 3},
        {u64_max, 0xffffffff},
        {u64_max, 0x100000000},
        {u64_max, 0x100000001},
        {u64_max, u64_max},
        {u64_max - 1, u64_max},
        {0xffffffff, 0xffffffff},
        {0x100000000, 0xffffffff},
        {0xfffffffeffffffff, 0xffffffff},
        {0x7fffffff80000000, 0x80000000},
        {0x8000000000000000, 0x80000001},
        {0x0000800000000000, 0x8001},
        {0x00007fff80000000, 0x8000ffff},
        {1000000 * 3600ull * 24 * 365 * 100, 1000000},
        {1000000 * 3600ull * 24 * 365 * 100, 10000},
        {0x123456789abcdef0, 0x1},
        {0x123456789abcdef0, 0x123456789abcdef0},
        {0x123456789abcdef0, 0x123456789abcdef1},
        {0x8000000000000000, 0x8000000000000000},
        {0xffffffff00000000, 0x00000001ffffffff},
        {0xfffffffe00000001, 0x00000001fffffffe},
    };
    for (const auto &c : cases)
        expect_unsigned(c[0], c[1]);
}

TEST(Div64, SignedBorders) {
    const std::int64_t cases[][2] = {
        {0, 1},
        {7, 2},
        {-7, 2},
        {7, -2},
        {-7, -2},
        {s64_max, 1},
        {s64_max, -1},
        {s64_min, 1},
        {s64_min, 2},
        {s64_min, s64_max},
        {s64_max, s64_min},
        {-1, s64_min},
        {s64_min + 1, -1},
        {-1000000007, 1000},
        {-0x123456789ab, 0x100000001},
    };
    for (const auto &c : cases)
        expect_signed(c[0], c[1]);
}

// Operands of every width against each other, so that each path and each
// correction of a quotient digit is taken many times.
TEST(Div64, RandomOperandsOfEveryWidth) {
    std::mt19937_64 random(20260101);
    const auto of_width = [&](int bits) {
        const std::uint64_t v = random() >> (64 - bits);
        return v | (std::uint64_t{1} << (bits - 1));
    };
    for (int n_bits = 1; n_bits <= 64; ++n_bits) {
        for (int d_bits = 1; d_bits <= 64; ++d_bits) {
            for (int i = 0; i < 40; ++i) {
                const std::uint64_t n = of_width(n_bits), d = of_width(d_bits);
                expect_unsigned(n, d);
                const auto sn = static_cast<std::int64_t>(n >> 1),
                           sd = static_cast<std::int64_t>(d >> 1);
                if (sd != 0)
                    expect_signed(i % 2 ? -sn : sn, i % 3 ? sd : -sd);
            }
        }
    }
}

} // namespace
