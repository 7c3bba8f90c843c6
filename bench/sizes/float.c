// SPDX-License-Identifier: Apache-2.0
/* Formatted output of a floating-point number. */
#include <stdio.h>

int main(void) {
    printf("%f\n", 2.5);
    return 0;
}
