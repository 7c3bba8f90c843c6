// SPDX-License-Identifier: Apache-2.0
// The runtime that the board layer brings beside newlib: static constructors,
// interrupt levels, and the delivery of the time service's signals to the
// handlers of newlib's signal(), whose table newlib allocates at the first call,
// not before main and not in the delivery. Built on both of newlib's builds.
#include "board/board.h"
#include "check.h"

#include <errno.h>
#include <mips/intr.h>
#include <reent.h>
#include <signal.h>
#include <unistd.h>

namespace {

int constructed;
struct constructed_before_main {
    constructed_before_main() { ++constructed; }
} instance;

// main starts with every line open. Level 8 masks them; the board serves only line
// 7, which stays open at every level below 8.
void levels() {
    const int open = spln(SPL_ALL);
    const int masked = spln(SPL_ALL);
    CHECK_EQ(masked != open, true);
    CHECK_EQ(splx(open), masked);
    CHECK_EQ(spln(7), open);
    CHECK_EQ(spln(SPL_NONE), open);
    CHECK_EQ(splx(masked), open);
    CHECK_EQ(spln(SPL_NONE), masked);
}

int raised[NSIG];
void count_signal(int sig) {
    ++raised[sig];
}

extern "C" char __heap_start[];

void signals() {
    CHECK_EQ(_REENT->_sig_func == nullptr, true); // no table yet
    CHECK_EQ(signal(SIGALRM, count_signal) == SIG_DFL, true);
    CHECK_EQ(_REENT->_sig_func != nullptr, true);
    CHECK_EQ(_REENT->_sig_func[SIGALRM] == count_signal, true);
    void *const heap_top = sbrk(0);
    CHECK_EQ(signal(SIGALRM, count_signal) == count_signal, true);
    CHECK_EQ(_sig_raise(0, SIGALRM, nullptr), 0);
    CHECK_EQ(_sig_raise(0, SIGALRM, nullptr), 0); // the handler stays installed
    CHECK_EQ(raised[SIGALRM], 2);

    CHECK_EQ(signal(SIGUSR1, SIG_IGN) == SIG_DFL, true);
    CHECK_EQ(_sig_raise(0, SIGUSR1, nullptr), 0);
    CHECK_EQ(raised[SIGUSR1], 0);

    const int invalid[] = {-1, NSIG};
    for (const int sig : invalid) {
        errno = 0;
        CHECK_EQ(signal(sig, count_signal) == SIG_ERR, true);
        CHECK_EQ(errno, EINVAL);
        CHECK_EQ(_sig_raise(0, sig, nullptr), -1);
    }
    CHECK_EQ(_sig_raise(0, 0, nullptr), -1);
    CHECK_EQ(sbrk(0) == heap_top, true); // the deliveries allocated nothing
}

} // namespace

int main() {
    CHECK_EQ(sbrk(0) == __heap_start, true); // nothing allocated before main
    CHECK_EQ(constructed, 1);
    levels();
    signals();
    CHECK_EQ(&errno == __errno(), true);
    CHECK_EQ(board_in_interrupt(), 0);
    return check::result();
}
