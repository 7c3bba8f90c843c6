// SPDX-License-Identifier: Apache-2.0
// Memory of the stand-in framework.
#include "framework.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

// Never returns null: running out of memory ends the program.
void *zalloc(unsigned long size) {
    void *block = calloc(1, size != 0 ? size : 1);
    if (block == nullptr) {
        fflush(stdout);
        fprintf(stderr, "%s: out of memory allocating %lu bytes\n", program_invocation_short_name,
                size);
        exit(1);
    }
    return block;
}
