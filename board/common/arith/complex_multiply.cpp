// SPDX-License-Identifier: Apache-2.0
// The compiler's complex multiplication calls, for the board's programs (see
// complex_multiply.h). GCC's complex types have C's layout and calling convention.
#include "complex_multiply.h"

namespace {

__complex__ double as_complex(board_arith::complex_parts<double> p) {
    __complex__ double z;
    __real__ z = p.real;
    __imag__ z = p.imag;
    return z;
}

__complex__ float as_complex(board_arith::complex_parts<float> p) {
    __complex__ float z;
    __real__ z = p.real;
    __imag__ z = p.imag;
    return z;
}

} // namespace

extern "C" {

__complex__ double __muldc3(double a, double b, double c, double d) {
    return as_complex(board_arith::multiply(a, b, c, d));
}

__complex__ float __mulsc3(float a, float b, float c, float d) {
    return as_complex(board_arith::multiply(a, b, c, d));
}

} // extern "C"
