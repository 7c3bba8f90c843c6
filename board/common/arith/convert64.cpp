// SPDX-License-Identifier: Apache-2.0
// The compiler's 64-bit conversion calls, for the board's programs (see convert64.h).
#include "convert64.h"

extern "C" {

double __floatdidf(std::int64_t v) {
    return board_arith::double_from_s64(v);
}
double __floatundidf(std::uint64_t u) {
    return board_arith::double_from_u64(u);
}
float __floatdisf(std::int64_t v) {
    // Not narrowed from the double conversion, which would round twice above 2^53.
    return board_arith::float_from_s64(v);
}
float __floatundisf(std::uint64_t u) {
    return board_arith::float_from_u64(u);
}
std::int64_t __fixdfdi(double d) {
    return board_arith::s64_from_double(d);
}
std::uint64_t __fixunsdfdi(double d) {
    // Anything below 1 gives 0, negatives and NaN included.
    return board_arith::u64_from_double(d);
}
std::int64_t __fixsfdi(float f) {
    // Widening f to double is exact, so the double's truncation serves floats too.
    return board_arith::s64_from_double(f);
}
std::uint64_t __fixunssfdi(float f) {
    return board_arith::u64_from_double(f);
}
int __ffsdi2(std::int64_t v) {
    // For 2^32 the low word is 0, so the high word's bit 0 gives 33.
    return board_arith::find_first_set_64(v);
}

} // extern "C"
