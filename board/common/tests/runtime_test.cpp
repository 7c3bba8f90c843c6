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
#include <stdint.h>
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

uint32_t status() {
    uint32_t value;
    __asm__ volatile("mfc0 %0, $12" : "=r"(value));
    return value;
}

// Status itself: level 8 clears IE and leaves IM; every level below 8 sets IE and the
// timer's IM bit (line 7) and clears the other IM bits; splx puts back IE and IM as its
// mask has them. No other bit of Status changes.
void status_bits() {
    constexpr uint32_t level_bits = 0xff01;
    const uint32_t found = static_cast<uint32_t>(spln(SPL_ALL));
    const uint32_t others = status() & ~level_bits;
    CHECK_EQ(status(), others | (found & ~1u));
    const int open_levels[] = {SPL_NONE, 3, 7};
    for (const int level : open_levels) {
        splx(0x7f00); // IE clear and every IM bit but the timer's set
        spln(level);
        CHECK_EQ(status(), others | 0x8001u);
    }
    CHECK_EQ(static_cast<uint32_t>(spln(SPL_ALL)), 0x8001u);
    CHECK_EQ(status(), others | 0x8000u);
    CHECK_EQ(static_cast<uint32_t>(splx(0x7f00)), 0x8000u);
    CHECK_EQ(status(), others | 0x7f00u);
    splx(static_cast<int>(found));
    CHECK_EQ(status(), others | found);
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
    status_bits();
    signals();
    CHECK_EQ(&errno == __errno(), true);
    CHECK_EQ(board_in_interrupt(), 0);
    return check::result();
}
