// SPDX-License-Identifier: Apache-2.0
/* Assertions of the MIPS32 target's C library. */
#ifndef TARGET_ASSERT_H
#define TARGET_ASSERT_H

#ifdef __cplusplus
extern "C" {
#endif

/* Reports a failed assertion and ends the program. */
void __assert_func(const char *file, int line, const char *function, const char *expression)
    __attribute__((__noreturn__));

#ifdef __cplusplus
}
#endif

#endif
