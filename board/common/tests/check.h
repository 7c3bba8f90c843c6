// SPDX-License-Identifier: Apache-2.0
// Checks for the on-target test programs. A failed check prints where, what was
// compared and both values; main ends with `return check::result();`, which is
// non-zero after any failure.
#ifndef BOARD_TESTS_CHECK_H
#define BOARD_TESTS_CHECK_H

#include "board/console.h"

namespace check {

// Inline, so every unit of a program that includes this header adds to the same count; a test with
// its own kind of comparison may increment it directly.
inline int failures;

// Reports and returns, so that the checks after a failed one still run.
inline void differs(const char *file, int line, const char *got, const char *want, long long g,
                    long long w) {
    printf("%s:%d: FAILED %s == %s: got %lld, expected %lld\n", file, line, got, want, g, w);
    ++failures;
}

inline void outside(const char *file, int line, const char *got, long long g, long long low,
                    long long high) {
    printf("%s:%d: FAILED %s: got %lld, expected %lld to %lld\n", file, line, got, g, low, high);
    ++failures;
}

// Gives 1 rather than the count, because _exit keeps only the low 8 bits of a status: 256 failures
// would end as 0, a pass.
inline int result() {
    if (failures != 0)
        printf("%d check(s) failed\n", failures);
    return failures != 0 ? 1 : 0;
}

} // namespace check

// Evaluates each argument once and compares in the arguments' own types; only a failure converts
// them to long long. That cast must compile even so, and a pointer has none: compare it inside the
// argument, as in CHECK_EQ(p == nullptr, true).
#define CHECK_EQ(got, want)                                                                        \
    do {                                                                                           \
        const auto check_g = (got);                                                                \
        const auto check_w = (want);                                                               \
        if (!(check_g == check_w))                                                                 \
            check::differs(__FILE__, __LINE__, #got, #want, static_cast<long long>(check_g),       \
                           static_cast<long long>(check_w));                                       \
    } while (0)

// Both bounds are inclusive, and are evaluated again when the check fails.
#define CHECK_IN(got, low, high)                                                                   \
    do {                                                                                           \
        const auto check_g = static_cast<long long>(got);                                          \
        if (check_g < static_cast<long long>(low) || check_g > static_cast<long long>(high))       \
            check::outside(__FILE__, __LINE__, #got, check_g, low, high);                          \
    } while (0)

#endif
