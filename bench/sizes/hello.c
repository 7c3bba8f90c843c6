// SPDX-License-Identifier: Apache-2.0
/* Formatted output of an integer. */
#include <stdio.h>

int main(void) {
    printf("hello %d\n", 42);
    return 0;
}
