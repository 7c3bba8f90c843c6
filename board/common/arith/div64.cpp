// SPDX-License-Identifier: Apache-2.0
// The compiler's 64-bit division calls, for the board's programs (see div64.h).
#include "div64.h"

extern "C" {

std::uint64_t __udivdi3(std::uint64_t n, std::uint64_t d) {
    std::uint64_t r = 0;
    return board_arith::divide_u64(n, d, &r);
}

std::uint64_t __umoddi3(std::uint64_t n, std::uint64_t d) {
    std::uint64_t r = 0;
    board_arith::divide_u64(n, d, &r);
    return r;
}

std::int64_t __divdi3(std::int64_t n, std::int64_t d) {
    std::int64_t r = 0;
    return board_arith::divide_s64(n, d, &r);
}

std::int64_t __moddi3(std::int64_t n, std::int64_t d) {
    std::int64_t r = 0;
    board_arith::divide_s64(n, d, &r);
    return r;
}

} // extern "C"
