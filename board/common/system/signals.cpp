// SPDX-License-Identifier: Apache-2.0
// The runtime's signal delivery from interrupt level (_sig_raise, called by the
// time service for an expired interval timer) to the handler that the program set
// with newlib's signal(). The handler stays installed after each delivery, so a
// periodic timer reaches it every time (newlib's raise() resets it to SIG_DFL
// first; this does not). The table is newlib's, which its signal() allocates on
// the first call, at the program's level. Until then there is no table, and every
// signal takes its default action: nothing is allocated here, at interrupt level.
// The table's place in newlib's reentrancy structure differs between the full and
// the small structure, so this unit is built against the headers of the C library
// it is linked with.
#include "board_time.h"

#include <reent.h>
#include <signal.h>
#include <unistd.h>

namespace {

volatile uint32_t handlers_called; // written at interrupt level

} // namespace

uint32_t board::signals_delivered() {
    return handlers_called;
}

extern "C" int _sig_raise(int, int sig, void *) {
    if (sig <= 0 || sig >= NSIG)
        return -1;
    _sig_func_ptr *const table = _REENT->_sig_func;
    const _sig_func_ptr handler = table != nullptr ? table[sig] : SIG_DFL;
    if (handler == SIG_IGN)
        return 0;
    if (handler == SIG_DFL || handler == SIG_ERR)
        return kill(getpid(), sig); // the default action ends the program
    handler(sig);
    handlers_called = handlers_called + 1;
    return 0;
}
