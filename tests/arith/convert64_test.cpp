// SPDX-License-Identifier: Apache-2.0
// The bare board's conversions between 64-bit integers and floating point, and
// its ffsll search (board/common/arith), against this machine's own.
#include "convert64.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace {

using namespace board_arith;

// Compares board_arith's conversions with the host compiler's own casts of the same value, so the
// host supplies nearly all expected results. Integers go through expect_from_integers, which also
// checks the first-set-bit search. Doubles go through expect_to_integers, which passes a value on
// to expect_u64 or expect_s64 only when it lies inside that type's range. The tests feed both
// paths with hand-picked borders and then with seeded random values.
void expect_from_integers(std::uint64_t u) {
    const auto s = static_cast<std::int64_t>(u);
    EXPECT_EQ(double_from_u64(u), static_cast<double>(u)) << u;
    EXPECT_EQ(double_from_s64(s), static_cast<double>(s)) << s;
    EXPECT_EQ(float_from_u64(u), static_cast<float>(u)) << u;
    EXPECT_EQ(float_from_s64(s), static_cast<float>(s)) << s;
    // Positions count from 1 and 0 means no bit is set, so 8 gives 3 + 1 = 4. Zero is split off
    // because __builtin_ctzll is undefined for it.
    const int want = u == 0 ? 0 : __builtin_ctzll(u) + 1;
    EXPECT_EQ(find_first_set_64(s), want) << u;
}

void expect_u64(double d) {
    EXPECT_EQ(u64_from_double(d), static_cast<std::uint64_t>(d)) << d;
}

void expect_s64(double d) {
    EXPECT_EQ(s64_from_double(d), static_cast<std::int64_t>(d)) << d;
}

// Each conversion where C defines it.
void expect_to_integers(double d) {
    // The upper bound is 2^64 and exclusive, as the cast is undefined from there on. NaN fails
    // this comparison and the next, so it would reach neither check.
    if (d >= 0 && d < 18446744073709551616.0)
        expect_u64(d);
    // The lower bound is inclusive because -2^63 is exactly the smallest signed value, while +2^63
    // is one past the largest.
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        expect_s64(d);
}

// Rounding borders: values that need 53 and 54 bits (a tie to even either way),
// 24 and 25 bits for a float, a sticky bit far below the float's last bit, and the
// ends of both ranges.
TEST(Convert64, FromIntegerBorders) {
    // As a double, 2^53 + 1 ties down to 2^53 and 2^53 + 3 ties up to 2^53 + 4. 0x8000008000000001
    // must round up as a float: going through a double first would drop its last 1, leaving a tie
    // that rounds down to 2^63.
    const std::uint64_t cases[] = {0,
                                   1,
                                   2,
                                   0xffffffff,
                                   0x100000000,
                                   (1ull << 53) - 1,
                                   1ull << 53,
                                   (1ull << 53) + 1,
                                   (1ull << 53) + 3,
                                   (1ull << 54) + 2,
                                   (1ull << 54) + 6,
                                   0xffffff,
                                   0x1000001,
                                   0x1000003,
                                   0x8000008000000001,
                                   0x8000008000000000,
                                   0x7fffffffffffffff,
                                   0x8000000000000000,
                                   0xffffffffffffffff,
                                   0xfffffe0000000000,
                                   0xffffff0000000000,
                                   0x20000010000000,
                                   0x20000010000001,
                                   0x8000000000000400,
                                   0x8000000000000401};
    for (const std::uint64_t u : cases) {
        expect_from_integers(u);
        // Unsigned negation wraps modulo 2^64, so u = 1 becomes all ones, which the signed
        // conversions see as -1.
        expect_from_integers(0 - u);
    }
}

TEST(Convert64, ToIntegerBorders) {
    // 9223372036854774784 and 18446744073709549568 are the largest doubles below 2^63 and 2^64.
    // 2^63 itself gets only the unsigned check, and its negative only the signed one.
    const double cases[] = {0.0,
                            0.5,
                            0.999999,
                            1.0,
                            1.5,
                            4294967295.5,
                            4294967296.0,
                            4294967297.75,
                            9007199254740993.0,
                            9223372036854774784.0,
                            9223372036854775808.0,
                            18446744073709549568.0,
                            1e-300,
                            123456789.987};
    for (const double d : cases) {
        expect_to_integers(d);
        expect_to_integers(-d);
    }
    EXPECT_EQ(s64_from_double(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
    // Conversion truncates toward zero; rounding down would give -4.
    EXPECT_EQ(s64_from_double(static_cast<float>(-3.75f)), -3);
}

// Random values of every width, each converted both ways.
TEST(Convert64, RandomValues) {
    std::mt19937_64 random(20260101);
    for (int i = 0; i < 200000; ++i) {
        // A width of 1 to 64 keeps the shift below between 63 and 0; a shift by 64 would be
        // undefined.
        const int bits = static_cast<int>(random() % 64) + 1;
        const std::uint64_t u = random() >> (64 - bits);
        expect_from_integers(u);
        // The shift by 11 leaves 53 bits, which a double holds exactly. Scaling by 2^-53 to 2^10
        // keeps d below 2^63, so both d and -d always get the signed check.
        const double d =
            std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 64) - 53);
        expect_to_integers(d);
        expect_to_integers(-d);
    }
}

} // namespace
