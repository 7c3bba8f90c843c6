// SPDX-License-Identifier: Apache-2.0
// A board whose clock can be set: replaces the time service's weak _sbd_settod.
// Test programs that check the default leave this object out.
#include "fake_board.h"

extern "C" void _sbd_settod(int seconds) {
    fake::detail::record(fake::Op::settod, seconds);
}
