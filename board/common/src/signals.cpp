// SPDX-License-Identifier: Apache-2.0
// Signals: a handler table that signal() fills and _sig_raise delivers from, at
// the level it is called at (the timer interrupt, for the interval timers). A
// handler stays installed after a delivery. The default action of every signal
// ends the program with BOARD_EXIT_SIGNAL_BASE + the signal.
#include "board/board.h"
#include "board/console.h"
#include "masked_region.h"

#include <errno.h>
#include <signal.h>

namespace {

sighandler_t handlers[NSIG]; // all SIG_DFL at start

bool valid(int sig) {
    return sig > 0 && sig < NSIG;
}

} // namespace

extern "C" {

sighandler_t signal(int sig, sighandler_t handler) {
    if (!valid(sig) || handler == SIG_ERR) {
        errno = EINVAL;
        return SIG_ERR;
    }
    const board::masked_region masked;
    const sighandler_t old = handlers[sig];
    handlers[sig] = handler;
    return old;
}

// code and ctx are the interrupt's; the handlers take the signal alone.
int _sig_raise(int, int sig, void *) {
    if (!valid(sig))
        return -1;
    const sighandler_t handler = handlers[sig];
    if (handler == SIG_IGN)
        return 0;
    if (handler == SIG_DFL) {
        printf("board: signal %d with no handler ends the program\n", sig);
        exit(BOARD_EXIT_SIGNAL_BASE + sig);
    }
    handler(sig);
    return 0;
}

} // extern "C"
