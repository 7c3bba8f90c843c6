// SPDX-License-Identifier: Apache-2.0
#include "mask_log.h"

#include "fake_board.h"

namespace mask_log {
namespace {
std::vector<Use> log;
// Has to run before the hook changes the level, or level_before would hold the new one.
void note(Hook hook) {
    log.push_back({hook, fake::level()});
}
} // namespace

// Refers to the live log, so later hooks add to it and clear() empties it.
const std::vector<Use> &uses() {
    return log;
}

std::vector<Hook> hooks() {
    std::vector<Hook> out;
    for (const Use &u : log)
        out.push_back(u.hook);
    return out;
}

void clear() {
    log.clear();
}

} // namespace mask_log

extern "C" {
int spln(int level);
int splx(int mask);

int __vornthread_intr_disable_all(void) {
    mask_log::note(mask_log::Hook::disable_all);
    return spln(fake::level_all);
}

int __vornthread_intr_enable_all(void) {
    mask_log::note(mask_log::Hook::enable_all);
    return spln(fake::level_none);
}

// The mask is the value that an earlier disable_all returned.
int __vornthread_intr_setmask(int mask) {
    mask_log::note(mask_log::Hook::setmask);
    return splx(mask);
}
}
