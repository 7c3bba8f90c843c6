// SPDX-License-Identifier: Apache-2.0
// The heap filled by malloc until no block of any size is left, the blocks kept
// in a list threaded through the blocks themselves (no other storage is needed
// while the heap is full), and given back.
#ifndef BOARD_TESTS_HEAP_FILL_H
#define BOARD_TESTS_HEAP_FILL_H

#include <stddef.h>
#include <stdlib.h>

namespace heap_fill {

struct block {
    block *next;
};

struct filled {
    block *blocks;
    size_t bytes; // as asked of malloc
};

// Blocks of 1 MiB, then of each half size down to one pointer: what is left
// afterwards is too little for any request.
inline filled fill() {
    filled full{nullptr, 0};
    for (size_t size = 1 << 20; size >= sizeof(block); size /= 2) {
        while (void *p = malloc(size)) {
            auto *b = static_cast<block *>(p);
            b->next = full.blocks;
            full.blocks = b;
            full.bytes += size;
        }
    }
    return full;
}

inline void release(filled &full) {
    while (block *b = full.blocks) {
        full.blocks = b->next;
        free(b);
    }
    full.bytes = 0;
}

} // namespace heap_fill

#endif
