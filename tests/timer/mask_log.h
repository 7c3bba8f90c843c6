// SPDX-License-Identifier: Apache-2.0
// A stand-in thread package: strong definitions of the time service's three masking
// hooks that do what the service's weak defaults do (through the fake run time's
// spln/splx) and log each use, so that a test sees which masked regions a call opened.
#ifndef TESTS_TIMER_MASK_LOG_H
#define TESTS_TIMER_MASK_LOG_H

#include <vector>

namespace mask_log {

enum class Hook { disable_all, enable_all, setmask };

struct Use {
    Hook hook;
    int level_before; // interrupt level when the hook was called
};

const std::vector<Use> &uses();
std::vector<Hook> hooks();
void clear();

} // namespace mask_log

#endif
