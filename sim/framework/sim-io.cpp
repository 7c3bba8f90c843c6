// SPDX-License-Identifier: Apache-2.0
// Reports of the stand-in framework: errors of an instance, notes of hooks.
#include "framework.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

// The instance's program name once start-up has named it.
const char *program_name(SIM_DESC sd) {
    if (sd != nullptr && STATE_MAGIC(sd) == SIM_MAGIC_NUMBER && STATE_MY_NAME(sd) != nullptr)
        return STATE_MY_NAME(sd);
    return "sim";
}

} // namespace

// An error of the instance ends the program: "<program>: <message>" on standard
// error, after whatever standard output still holds.
void sim_io_error(SIM_DESC sd, const char *fmt, ...) {
    char message[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(message, sizeof message, fmt, args);
    va_end(args);
    fflush(stdout);
    fprintf(stderr, "%s: %s\n", program_name(sd), message);
    exit(1);
}

void sim_hook_note(const char *module, const char *hook, const char *fmt, ...) {
    printf("   hook %s.%s: ", module, hook);
    va_list args;
    va_start(args, fmt);
    vprintf(fmt, args);
    va_end(args);
    putchar('\n');
}
