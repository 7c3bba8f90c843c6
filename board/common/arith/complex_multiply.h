// SPDX-License-Identifier: Apache-2.0
// The product of two complex numbers as C's Annex G has it, for the bare board:
// what the compiler calls for a complex multiplication (__muldc3, __mulsc3), and
// what newlib's complex functions reach. The plain product, except that where
// both of its parts come out NaN an infinite operand or an overflowed partial
// product makes the result infinite, as the Annex's example does. Header-only so
// that the host's tests check the same code against the host's own product.
#pragma once

namespace board_arith {

template <typename T>
struct complex_parts {
    T real;
    T imag;
};

template <typename T>
bool is_nan(T x) {
    return __builtin_isnan(x);
}
template <typename T>
bool is_inf(T x) {
    return __builtin_isinf(x);
}
inline double copy_sign(double magnitude, double sign) {
    return __builtin_copysign(magnitude, sign);
}
inline float copy_sign(float magnitude, float sign) {
    return __builtin_copysignf(magnitude, sign);
}
// An infinity as 1 and a finite value as 0, with its sign ("boxing" the infinity).
template <typename T>
T box(T x) {
    return copy_sign(static_cast<T>(is_inf(x) ? 1 : 0), x);
}
template <typename T>
T nan_to_zero(T x) {
    return is_nan(x) ? copy_sign(static_cast<T>(0), x) : x;
}

template <typename T>
complex_parts<T> multiply(T a, T b, T c, T d) {
    const T ac = a * c, bd = b * d, ad = a * d, bc = b * c;
    complex_parts<T> r{ac - bd, ad + bc};
    if (!is_nan(r.real) || !is_nan(r.imag))
        return r;
    bool recalculate = false;
    if (is_inf(a) || is_inf(b)) {
        a = box(a);
        b = box(b);
        c = nan_to_zero(c);
        d = nan_to_zero(d);
        recalculate = true;
    }
    if (is_inf(c) || is_inf(d)) {
        c = box(c);
        d = box(d);
        a = nan_to_zero(a);
        b = nan_to_zero(b);
        recalculate = true;
    }
    if (!recalculate && (is_inf(ac) || is_inf(bd) || is_inf(ad) || is_inf(bc))) {
        a = nan_to_zero(a);
        b = nan_to_zero(b);
        c = nan_to_zero(c);
        d = nan_to_zero(d);
        recalculate = true;
    }
    if (recalculate) {
        const T infinity = static_cast<T>(__builtin_inf());
        r.real = infinity * (a * c - b * d);
        r.imag = infinity * (a * d + b * c);
    }
    return r;
}

} // namespace board_arith
