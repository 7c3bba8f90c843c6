// SPDX-License-Identifier: Apache-2.0
// The stack: its size is a link-time setting, the heap ends below it, and a stack
// that overruns ends the program with the board's report and 255 before it
// reaches the heap. ENDING selects the program:
//   0 a stack of 256 KiB (-Wl,--defsym=__stack_size=0x40000) holds a local array
//     of 200 KiB and a deep recursion, and the heap's last block is untouched;
//   1 an endless recursion on the default stack;
//   2 a local array of 200 KiB on the default stack of 64 KiB.
#include "check.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

extern "C" char __stack_size[], __stack_top[], __heap_start[], __heap_end[];

namespace {

// Not inlined, not a tail call: every level keeps a frame with a buffer in use.
[[maybe_unused]] __attribute__((noinline)) int recurse(int depth, int limit) {
    volatile int frame[16];
    frame[0] = depth;
    if (depth == limit)
        return frame[0];
    return recurse(depth + 1, limit) + frame[0];
}

[[maybe_unused]] __attribute__((noinline)) int large_array() {
    volatile char array[200 * 1024];
    for (size_t i = 0; i < sizeof array; i += 512)
        array[i] = static_cast<char>(i);
    int sum = 0;
    for (size_t i = 0; i < sizeof array; i += 512)
        sum += array[i];
    return sum;
}

} // namespace

int main() {
#if ENDING == 1
    return recurse(0, 1 << 30);
#elif ENDING == 2
    return large_array();
#else
    const auto size = reinterpret_cast<uintptr_t>(__stack_size);
    CHECK_EQ(size, 256u * 1024);
    CHECK_EQ(static_cast<uintptr_t>(__stack_top - __heap_end), size);

    // The heap's last block, at its very end, filled with a pattern.
    char *last = nullptr;
    for (size_t block = 1 << 20; block >= 64; block /= 2)
        while (void *p = malloc(block))
            last = static_cast<char *>(p);
    CHECK_IN(__heap_end - last, 64, 1 << 20);
    memset(last, 0x5a, 64);

    int expected = 0;
    for (size_t i = 0; i < 200 * 1024; i += 512)
        expected += static_cast<char>(i);
    CHECK_EQ(large_array(), expected);
    CHECK_EQ(recurse(0, 1000), 1000 + 999 * 1000 / 2); // some 100 KiB of frames
    for (int i = 0; i < 64; ++i)
        CHECK_EQ(last[i], 0x5a);
    return check::result();
#endif
}
