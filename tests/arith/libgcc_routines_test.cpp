// SPDX-License-Identifier: Apache-2.0
// The compiler's support routines that the boards build from the compiler's own
// source for a 32-bit word (cmake/gcc-source.cmake), built the same way here
// under the names board__NAME, against this machine's own: complex division,
// powi, the 64-bit bit counts and shifts, the 32-bit counts.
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

} // namespace
