// SPDX-License-Identifier: Apache-2.0
// The bare board's complex multiplication (board/common/arith) against this
// machine's own, for every combination of ordinary, huge, tiny, signed-zero,
// infinite and NaN parts.
#include "complex_multiply.h"

#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Equal as the bits of a value are, any NaN being equal to any NaN.
template <typename T>
bool same(T x, T y) {
    if (__builtin_isnan(x) || __builtin_isnan(y))
        return __builtin_isnan(x) && __builtin_isnan(y);
    return std::memcmp(&x, &y, sizeof x) == 0;
}

// GCC's complex types, which a template cannot spell from its parameter.
template <typename T>
struct gcc_complex;
template <>
struct gcc_complex<double> {
    using type = __complex__ double;
};
template <>
struct gcc_complex<float> {
    using type = __complex__ float;
};

template <typename T>
void expect_products(const T (&values)[11]) {
    int differences = 0;
    for (const T a : values)
        for (const T b : values)
            for (const T c : values)
                for (const T d : values) {
                    const auto got = board_arith::multiply(a, b, c, d);
                    // GCC's complex types: the compiler's product, which calls the
                    // host's __muldc3/__mulsc3 when both parts come out NaN.
                    typename gcc_complex<T>::type x, y;
                    __real__ x = a;
                    __imag__ x = b;
                    __real__ y = c;
                    __imag__ y = d;
                    const typename gcc_complex<T>::type want = x * y;
                    if (!same(got.real, __real__ want) || !same(got.imag, __imag__ want)) {
                        if (++differences <= 10)
                            ADD_FAILURE()
                                << "(" << a << ", " << b << ") * (" << c << ", " << d << "): ("
                                << got.real << ", " << got.imag << "), expected (" << __real__ want
                                << ", " << __imag__ want << ")";
                    }
                }
    EXPECT_EQ(differences, 0);
}

TEST(ComplexMultiply, Double) {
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
                             3.0};
    expect_products(values);
}

TEST(ComplexMultiply, Float) {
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
                            3.0f};
    expect_products(values);
}

} // namespace
