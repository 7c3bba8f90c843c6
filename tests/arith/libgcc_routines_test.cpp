// SPDX-License-Identifier: Apache-2.0
// The compiler's support routines that the boards build from the compiler's own
// source for a 32-bit word (cmake/gcc-source.cmake), built the same way here
// under the names board__NAME, against this machine's own: complex division,
// powi, the 64-bit bit counts and shifts, the 32-bit counts, the redundant sign
// bits and -ftrapv's checked arithmetic.
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
__complex__ double board__divdc3(double a, double b, double c, double d);
__complex__ float board__divsc3(float a, float b, float c, float d);
double board__powidf2(double x, int n);
float board__powisf2(float x, int n);
int board__ctzdi2(std::uint64_t x);
int board__clzdi2(std::uint64_t x);
int board__popcountdi2(std::uint64_t x);
int board__paritydi2(std::uint64_t x);
int board__popcountsi2(std::uint32_t x);
int board__paritysi2(std::uint32_t x);
std::int64_t board__ashldi3(std::int64_t x, int shift);
std::int64_t board__ashrdi3(std::int64_t x, int shift);
std::int64_t board__lshrdi3(std::int64_t x, int shift);
int board__clrsbdi2(std::int64_t x);
int board__clrsbsi2(std::int32_t x);
std::int32_t board__addvsi3(std::int32_t a, std::int32_t b);
std::int64_t board__addvdi3(std::int64_t a, std::int64_t b);
std::int32_t board__subvsi3(std::int32_t a, std::int32_t b);
std::int64_t board__subvdi3(std::int64_t a, std::int64_t b);
std::int32_t board__mulvsi3(std::int32_t a, std::int32_t b);
std::int64_t board__mulvdi3(std::int64_t a, std::int64_t b);
std::int32_t board__negvsi2(std::int32_t a);
std::int64_t board__negvdi2(std::int64_t a);
std::int32_t board__absvsi2(std::int32_t a);
std::int64_t board__absvdi2(std::int64_t a);
}

namespace {

// Equal as the bits of a value are, any NaN being equal to any NaN.
template <typename T>
bool same(T x, T y) {
    if (__builtin_isnan(x) || __builtin_isnan(y))
        return __builtin_isnan(x) && __builtin_isnan(y);
    return std::memcmp(&x, &y, sizeof x) == 0;
}

template <typename T>
struct gcc_complex;
template <>
struct gcc_complex<double> {
    using type = __complex__ double;
    static type board_divide(double a, double b, double c, double d) {
        return board__divdc3(a, b, c, d);
    }
};
template <>
struct gcc_complex<float> {
    using type = __complex__ float;
    static type board_divide(float a, float b, float c, float d) {
        return board__divsc3(a, b, c, d);
    }
};

// Every quotient of complex numbers whose parts come from values: the
// compiler's division, which calls this machine's __divdc3/__divsc3.
template <typename T>
void expect_quotients(const T (&values)[12]) {
    int differences = 0;
    for (const T a : values)
        for (const T b : values)
            for (const T c : values)
                for (const T d : values) {
                    using complex = typename gcc_complex<T>::type;
                    const complex got = gcc_complex<T>::board_divide(a, b, c, d);
                    complex x, y;
                    __real__ x = a;
                    __imag__ x = b;
                    __real__ y = c;
                    __imag__ y = d;
                    const complex want = x / y;
                    if (!same(__real__ got, __real__ want) || !same(__imag__ got, __imag__ want)) {
                        if (++differences <= 10)
                            ADD_FAILURE()
                                << "(" << a << ", " << b << ") / (" << c << ", " << d << "): ("
                                << __real__ got << ", " << __imag__ got << "), expected ("
                                << __real__ want << ", " << __imag__ want << ")";
                    }
                }
    EXPECT_EQ(differences, 0);
}

TEST(LibgccRoutines, ComplexDivisionDouble) {
    using limits = std::numeric_limits<double>;
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             -2.5,
                             1e300,
                             -1e300,
                             1e-310,
                             limits::infinity(),
                             -limits::infinity(),
                             limits::quiet_NaN(),
                             3.0,
                             1e-300};
    expect_quotients(values);
}

TEST(LibgccRoutines, ComplexDivisionFloat) {
    using limits = std::numeric_limits<float>;
    const float values[] = {0.0f,
                            -0.0f,
                            1.0f,
                            -2.5f,
                            1e30f,
                            -1e30f,
                            1e-40f,
                            limits::infinity(),
                            -limits::infinity(),
                            limits::quiet_NaN(),
                            3.0f,
                            1e-30f};
    expect_quotients(values);
}

// This machine's own routines: an exponent that the compiler cannot see, which
// it would otherwise expand into multiplications of its own choosing.
double host_powi(double x, int n) {
    volatile int hidden = n;
    return __builtin_powi(x, hidden);
}
float host_powi(float x, int n) {
    volatile int hidden = n;
    return __builtin_powif(x, hidden);
}

// Every exponent from -70 to 70 on bases that round, overflow, underflow, and
// the special values.
TEST(LibgccRoutines, Powi) {
    const double bases[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            2.0,
                            0.5,
                            1.1,
                            -3.0,
                            1e10,
                            1e-10,
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (const double x : bases)
        for (int n = -70; n <= 70; ++n) {
            EXPECT_TRUE(same(board__powidf2(x, n), host_powi(x, n))) << x << "^" << n;
            const auto xf = static_cast<float>(x);
            EXPECT_TRUE(same(board__powisf2(xf, n), host_powi(xf, n))) << xf << "^" << n;
        }
}

// The largest exponents, whose chains of squares leave double's range.
TEST(LibgccRoutines, PowiExtremes) {
    const int extremes[] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    for (const int n : extremes) {
        EXPECT_TRUE(same(board__powidf2(1.0000001, n), host_powi(1.0000001, n))) << n;
        EXPECT_TRUE(same(board__powisf2(-1.0f, n), host_powi(-1.0f, n))) << n;
        EXPECT_TRUE(same(board__powisf2(1.0001f, n), host_powi(1.0001f, n))) << n;
    }
}

// Single bits at every place, all ones, and random values of every width.
std::vector<std::uint64_t> bit_patterns() {
    std::vector<std::uint64_t> patterns{~std::uint64_t{0}, 0x8000000000000001, 0x00000000ffffffff,
                                        0xffffffff00000000, 0x5555555555555555};
    for (int i = 0; i < 64; ++i) {
        patterns.push_back(std::uint64_t{1} << i);
        patterns.push_back(~(std::uint64_t{1} << i));
    }
    std::mt19937_64 random(20260101);
    for (int i = 0; i < 20000; ++i)
        patterns.push_back(random() >> (random() % 64));
    return patterns;
}

TEST(LibgccRoutines, BitCounts) {
    for (const std::uint64_t x : bit_patterns()) {
        if (x != 0) { // undefined for 0, as the built-ins are
            EXPECT_EQ(board__ctzdi2(x), __builtin_ctzll(x)) << x;
            EXPECT_EQ(board__clzdi2(x), __builtin_clzll(x)) << x;
        }
        EXPECT_EQ(board__popcountdi2(x), __builtin_popcountll(x)) << x;
        EXPECT_EQ(board__paritydi2(x), __builtin_parityll(x)) << x;
        const auto low = static_cast<std::uint32_t>(x), high = static_cast<std::uint32_t>(x >> 32);
        EXPECT_EQ(board__popcountsi2(low), __builtin_popcount(low)) << low;
        EXPECT_EQ(board__paritysi2(high), __builtin_parity(high)) << high;
    }
    EXPECT_EQ(board__popcountdi2(0), 0);
    EXPECT_EQ(board__paritydi2(0), 0);
}

// Every shift of 0 to 63 places; right shifts of negative values keep the sign.
TEST(LibgccRoutines, Shifts) {
    for (const std::uint64_t x : bit_patterns()) {
        const auto s = static_cast<std::int64_t>(x);
        for (int shift = 0; shift < 64; ++shift) {
            EXPECT_EQ(static_cast<std::uint64_t>(board__ashldi3(s, shift)), x << shift)
                << x << " << " << shift;
            EXPECT_EQ(board__ashrdi3(s, shift), s >> shift) << s << " >> " << shift;
            EXPECT_EQ(static_cast<std::uint64_t>(board__lshrdi3(s, shift)), x >> shift)
                << x << " >> " << shift;
        }
    }
}

// A checked routine against the exact result, where there is one: where the
// operation overflows, the routine ends the program in abort().
template <typename T>
void expect_checked(T (*routine)(T, T), bool overflows, T exact, T a, T b, const char *op) {
    if (overflows)
        return;
    EXPECT_EQ(routine(a, b), exact) << a << op << b;
}

// The redundant sign bits of every pattern, and -ftrapv's checked arithmetic on
// every pair that does not overflow (one that does ends the program in abort()).
TEST(LibgccRoutines, SignBitsAndCheckedArithmetic) {
    const std::vector<std::uint64_t> patterns = bit_patterns();
    for (const std::uint64_t x : patterns) {
        const auto s = static_cast<std::int64_t>(x);
        const auto w = static_cast<std::int32_t>(x);
        EXPECT_EQ(board__clrsbdi2(s), __builtin_clrsbll(s)) << s;
        EXPECT_EQ(board__clrsbsi2(w), __builtin_clrsb(w)) << w;
        if (s != std::numeric_limits<std::int64_t>::min()) {
            EXPECT_EQ(board__negvdi2(s), -s) << s;
            EXPECT_EQ(board__absvdi2(s), s < 0 ? -s : s) << s;
        }
        if (w != std::numeric_limits<std::int32_t>::min()) {
            EXPECT_EQ(board__negvsi2(w), -w) << w;
            EXPECT_EQ(board__absvsi2(w), w < 0 ? -w : w) << w;
        }
        for (const std::uint64_t y :
             {patterns[x % patterns.size()], std::uint64_t{3}, ~std::uint64_t{0}}) {
            const auto t = static_cast<std::int64_t>(y);
            const auto v = static_cast<std::int32_t>(y);
            std::int64_t sum, difference, product;
            std::int32_t sum32, difference32, product32;
            const bool add = __builtin_add_overflow(s, t, &sum);
            const bool sub = __builtin_sub_overflow(s, t, &difference);
            const bool mul = __builtin_mul_overflow(s, t, &product);
            const bool add32 = __builtin_add_overflow(w, v, &sum32);
            const bool sub32 = __builtin_sub_overflow(w, v, &difference32);
            const bool mul32 = __builtin_mul_overflow(w, v, &product32);
            expect_checked(board__addvdi3, add, sum, s, t, " + ");
            expect_checked(board__subvdi3, sub, difference, s, t, " - ");
            expect_checked(board__mulvdi3, mul, product, s, t, " * ");
            expect_checked(board__addvsi3, add32, sum32, w, v, " + ");
            expect_checked(board__subvsi3, sub32, difference32, w, v, " - ");
            expect_checked(board__mulvsi3, mul32, product32, w, v, " * ");
        }
    }
}

} // namespace
