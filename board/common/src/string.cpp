// SPDX-License-Identifier: Apache-2.0
// The four memory functions that GCC may call even in freestanding code. This
// file is built without the loop pattern recognition that would turn these loops
// back into calls to themselves.
#include <stddef.h>

extern "C" {

void *memcpy(void *__restrict to, const void *__restrict from, size_t n) {
    auto *d = static_cast<unsigned char *>(to);
    const auto *s = static_cast<const unsigned char *>(from);
    while (n-- != 0)
        *d++ = *s++;
    return to;
}

void *memmove(void *to, const void *from, size_t n) {
    auto *d = static_cast<unsigned char *>(to);
    const auto *s = static_cast<const unsigned char *>(from);
    if (d < s)
        while (n-- != 0)
            *d++ = *s++;
    else
        while (n-- != 0)
            d[n] = s[n];
    return to;
}

void *memset(void *to, int value, size_t n) {
    auto *d = static_cast<unsigned char *>(to);
    while (n-- != 0)
        *d++ = static_cast<unsigned char>(value);
    return to;
}

int memcmp(const void *a, const void *b, size_t n) {
    const auto *x = static_cast<const unsigned char *>(a);
    const auto *y = static_cast<const unsigned char *>(b);
    for (; n != 0; --n, ++x, ++y)
        if (*x != *y)
            return *x < *y ? -1 : 1;
    return 0;
}

} // extern "C"
