// SPDX-License-Identifier: Apache-2.0
// The heap's system call: sbrk between the linker script's bounds.
#include "board_common.h"
#include "board_port.h"

#include <errno.h>
#include <stddef.h>
#include <unistd.h>

namespace {

char *heap_top = __heap_start;

} // namespace

extern "C" {

// Grows the heap by increment bytes; never past its end, below the stack.
void *sbrk(ptrdiff_t increment) {
    char *const old = heap_top;
    const auto room = static_cast<ptrdiff_t>(__heap_end - heap_top);
    const auto used = static_cast<ptrdiff_t>(heap_top - __heap_start);
    if (increment > room || -increment > used)
        return reinterpret_cast<void *>(board::call_failed(ENOMEM));
    heap_top += increment;
    return old;
}

} // extern "C"
