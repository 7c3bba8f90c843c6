// SPDX-License-Identifier: Apache-2.0
// errno of the runtime's C library (<errno.h>): one for the whole program.
#include <errno.h>

namespace {

int errno_value;

} // namespace

extern "C" int *__errno(void) {
    return &errno_value;
}
