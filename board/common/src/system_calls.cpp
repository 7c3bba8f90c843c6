// SPDX-License-Identifier: Apache-2.0
// The system layer under newlib: the calls its reentrant wrappers make, on the
// board's console, memory and end, and on the board's count of time. The console
// is descriptors 0, 1 and 2, a terminal that is never opened or closed.
#include "board_port.h"
#include "board_time.h"
#include "count_time.h"

#include <errno.h>
#include <signal.h>
#include <stdint.h>
#include <sys/stat.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int board_pid = 1;

bool is_console(int fd) {
    return fd >= 0 && fd <= 2;
}

char *heap_top = __heap_start;

// Ctrl-D: the end of the console's input. The run command sends it when its own
// input ends; from a terminal it is typed.
constexpr char end_of_input = 0x04;
bool input_ended;

} // namespace

extern "C" {

int write(int fd, const void *data, size_t n) {
    if (!is_console(fd)) {
        errno = EBADF;
        return -1;
    }
    const auto *bytes = static_cast<const char *>(data);
    for (size_t i = 0; i < n; ++i)
        board::console_write(bytes[i]);
    return static_cast<int>(n);
}

// Waits for the first byte, then takes what has arrived, up to a line's end. Once
// the input has ended (Ctrl-D) it gives what came before it, then 0: the end of file.
int read(int fd, void *data, size_t n) {
    if (!is_console(fd)) {
        errno = EBADF;
        return -1;
    }
    auto *bytes = static_cast<char *>(data);
    size_t got = 0;
    while (got < n && !input_ended) {
        char c;
        if (!board::console_read(c)) {
            if (got != 0)
                break;
            continue;
        }
        if (c == end_of_input) {
            input_ended = true;
            break;
        }
        bytes[got++] = c == '\r' ? '\n' : c;
        if (bytes[got - 1] == '\n')
            break;
    }
    return static_cast<int>(got);
}

// Grows the heap by increment bytes; never past its end, below the stack.
void *sbrk(ptrdiff_t increment) {
    char *const old = heap_top;
    const auto room = static_cast<ptrdiff_t>(__heap_end - heap_top);
    const auto used = static_cast<ptrdiff_t>(heap_top - __heap_start);
    if (increment > room || -increment > used) {
        errno = ENOMEM;
        return reinterpret_cast<void *>(-1);
    }
    heap_top += increment;
    return old;
}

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
    if (pid != board_pid || sig < 0 || sig >= NSIG) {
        errno = pid != board_pid ? ESRCH : EINVAL;
        return -1;
    }
    if (sig == 0)
        return 0;
    static const char report[] = "board: ended by signal ";
    for (const char c : report)
        if (c != '\0')
            board::console_write(c);
    if (sig >= 10)
        board::console_write(static_cast<char>('0' + sig / 10));
    board::console_write(static_cast<char>('0' + sig % 10));
    board::console_write('\n');
    _exit(128 + sig);
}

// clock() and times() count the program's time from its start, on Count: they
// never go backwards, whatever the time of day is set to. The board has one
// program, which runs all the time: all of it is user time. The ticks wrap as
// clock_t after 49.7 days.
clock_t times(struct tms *buffer) {
    const uint64_t usec = board::counts_to_nsec(board_elapsed_count()) / 1000;
    constexpr uint32_t usec_per_tick = 1000000 / CLOCKS_PER_SEC;
    const auto ticks = static_cast<clock_t>(usec / usec_per_tick);
    if (buffer != nullptr) {
        buffer->tms_utime = ticks;
        buffer->tms_stime = 0;
        buffer->tms_cutime = 0;
        buffer->tms_cstime = 0;
    }
    return ticks;
}

int isatty(int fd) {
    if (is_console(fd))
        return 1;
    errno = EBADF;
    return 0;
}

int fstat(int fd, struct stat *st) {
    if (!is_console(fd)) {
        errno = EBADF;
        return -1;
    }
    *st = {};
    st->st_mode = S_IFCHR | S_IRUSR | S_IWUSR;
    st->st_blksize = 0; // unbuffered by size: stdio takes its default
    return 0;
}

int close(int fd) {
    if (!is_console(fd)) {
        errno = EBADF;
        return -1;
    }
    return 0; // the console stays open
}

off_t lseek(int fd, off_t, int) {
    errno = is_console(fd) ? ESPIPE : EBADF;
    return -1;
}

} // extern "C"
