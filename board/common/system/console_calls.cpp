// SPDX-License-Identifier: Apache-2.0
// The system calls on the console, descriptors 0, 1 and 2: a terminal that is
// never opened or closed. Any other descriptor is EBADF.
#include "board_common.h"
#include "board_port.h"

#include <errno.h>
#include <stddef.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool is_console(int fd) {
    return fd >= 0 && fd <= 2;
}

// Ctrl-D: the end of the console's input. The run command sends it when its own
// input ends; from a terminal it is typed.
constexpr char end_of_input = 0x04;
bool input_ended;

// Waits for the first byte, then takes what has arrived, up to a line's end. Once
// the input has ended (Ctrl-D) it gives what came before it, then 0: the end of
// file. In MIPS16e (board_port.h): the console is slow beside it.
[[gnu::mips16]] size_t read_console(char *bytes, size_t n) {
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
    return got;
}

[[gnu::mips16]] void write_console(const char *bytes, size_t n) {
    for (size_t i = 0; i < n; ++i)
        board::console_write(bytes[i]);
}

} // namespace

extern "C" {

int write(int fd, const void *data, size_t n) {
    if (!is_console(fd))
        return board::call_failed(EBADF);
    write_console(static_cast<const char *>(data), n);
    return static_cast<int>(n);
}

int read(int fd, void *data, size_t n) {
    if (!is_console(fd))
        return board::call_failed(EBADF);
    return static_cast<int>(read_console(static_cast<char *>(data), n));
}

int isatty(int fd) {
    if (is_console(fd))
        return 1;
    board::call_failed(EBADF);
    return 0;
}

int fstat(int fd, struct stat *st) {
    if (!is_console(fd))
        return board::call_failed(EBADF);
    *st = {};
    st->st_mode = S_IFCHR | S_IRUSR | S_IWUSR;
    st->st_blksize = 0; // unbuffered by size: stdio takes its default
    return 0;
}

int close(int fd) {
    if (!is_console(fd))
        return board::call_failed(EBADF);
    return 0; // the console stays open
}

off_t lseek(int fd, off_t, int) {
    return board::call_failed(is_console(fd) ? ESPIPE : EBADF);
}

} // extern "C"
