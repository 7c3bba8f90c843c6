// SPDX-License-Identifier: Apache-2.0
// The unwinder's interface as the Itanium C++ ABI gives it, as far as the
// board's entry points need it (cxx_unwind.cpp, cxx_throw.cpp).
#pragma once

namespace board_unwind {

struct exception;
struct context; // the unwinder's own, opaque
using cleanup = void (*)(int reason, exception *exception);
struct exception {
    unsigned long long exception_class;
    cleanup exception_cleanup;
    unsigned long private_1;
    unsigned long private_2;
};
constexpr int foreign_exception_caught = 1;

} // namespace board_unwind
