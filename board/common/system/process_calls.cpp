// SPDX-License-Identifier: Apache-2.0
// The system calls of the board's one process: its end, its id and the default
// action of a signal.
#include "board_common.h"
#include "board_port.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr int board_pid = 1;

// Cold and in MIPS16e (board_port.h), as every ending is.
[[noreturn, gnu::cold, gnu::mips16]] void end_by_signal(int sig) {
    board::console_text("board: ended by signal ");
    board::console_decimal(static_cast<unsigned>(sig));
    board::console_write('\n');
    _exit(128 + sig);
}

} // namespace

namespace board {

int call_failed(int error) {
    errno = error;
    return -1;
}

} // namespace board

extern "C" {

// Where newlib's exit ends, after the atexit functions and the flush of stdio.
void _exit(int status) {
    board::end_program(status & 0xff);
}

int getpid(void) {
    return board_pid;
}

// The default action of every signal that raise or abort sends: the program
// ends with 128 + the signal, as a shell reports it.
int kill(int pid, int sig) {
    if (pid != board_pid || sig < 0 || sig >= NSIG)
        return board::call_failed(pid != board_pid ? ESRCH : EINVAL);
    if (sig == 0)
        return 0;
    end_by_signal(sig);
}

} // extern "C"
