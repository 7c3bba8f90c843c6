// SPDX-License-Identifier: Apache-2.0
// The system layer under newlib as a program meets it: sbrk to the heap's bounds
// and no further; malloc until the heap is exhausted, then null, and the whole
// heap again once freed; clock() and times() on Count from the program's start;
// stdio on the console (stdout line-buffered, stderr not) and the console's
// descriptors beside any other. The console must read as
// system_calls_test.expected.
#include "check.h"
#include "heap_fill.h"
#include "timing.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/times.h>
#include <time.h>
#include <unistd.h>

extern "C" char __heap_start[], __heap_end[];

namespace {

bool is_failed_sbrk(void *p) {
    return p == reinterpret_cast<void *>(-1);
}

// sbrk reaches the heap's end exactly, and neither bound is crossed: a refused
// call leaves the top where it was.
void sbrk_bounds() {
    char *const top = static_cast<char *>(sbrk(0));
    const ptrdiff_t room = __heap_end - top;
    CHECK_EQ(top >= __heap_start && room > 0, true);

    errno = 0;
    CHECK_EQ(is_failed_sbrk(sbrk(room + 1)), true);
    CHECK_EQ(errno, ENOMEM);
    CHECK_EQ(sbrk(0) == top, true);
    errno = 0;
    CHECK_EQ(is_failed_sbrk(sbrk(-(top - __heap_start) - 1)), true);
    CHECK_EQ(errno, ENOMEM);
    CHECK_EQ(sbrk(0) == top, true);

    CHECK_EQ(sbrk(room) == top, true);
    CHECK_EQ(sbrk(0) == __heap_end, true);
    CHECK_EQ(is_failed_sbrk(sbrk(1)), true);
    CHECK_EQ(sbrk(-room) == __heap_end, true);
    CHECK_EQ(sbrk(0) == top, true);
}

// The heap to its end, less what malloc keeps for itself (a few words for each
// of the fewer than 200 blocks); then null with ENOMEM, and after every block is
// freed the same room again.
void heap_exhaustion() {
    const size_t heap = static_cast<size_t>(__heap_end - __heap_start);
    heap_fill::filled full = heap_fill::fill();
    CHECK_IN(full.bytes, heap - 8192, heap);
    errno = 0;
    CHECK_EQ(malloc(1) == nullptr, true);
    CHECK_EQ(errno, ENOMEM);
    const size_t first = full.bytes;
    heap_fill::release(full);

    full = heap_fill::fill();
    CHECK_IN(full.bytes, first, heap);
    heap_fill::release(full);
    void *block = malloc(1 << 20);
    CHECK_EQ(block != nullptr, true);
    free(block);
}

// Count runs from the reset: clock() counts the program's time from its start in
// milliseconds, on the same count as the monotonic clock, and all of it is user
// time.
void processor_time() {
    CHECK_EQ(CLOCKS_PER_SEC, 1000);
    timespec mono;
    CHECK_EQ(clock_gettime(CLOCK_MONOTONIC, &mono), 0);
    const clock_t c = clock();
    CHECK_IN(c, 0, 10); // the board's start-up takes less
    CHECK_IN(c - (int64_t{mono.tv_sec} * 1000 + mono.tv_nsec / 1000000), 0, 1);

    timing::spin_usec(25000);
    tms t;
    const clock_t ticks = times(&t);
    CHECK_IN(ticks - c, 25, 26);
    CHECK_EQ(t.tms_utime, ticks);
    CHECK_EQ(t.tms_stime, 0u);
    CHECK_EQ(t.tms_cutime, 0u);
    CHECK_EQ(t.tms_cstime, 0u);
    CHECK_IN(times(nullptr) - ticks, 0, 1);
}

// What reaches the console, and in which order (system_calls_test.expected).
void console_output() {
    printf("printf: %d %s %.2f %lld\n", -42, "text", 2.5, -9000000000ll);
    // stdout keeps a line until its end; stderr writes at once.
    printf("stdout's line, ");
    fputs("stderr, unbuffered\n", stderr);
    puts("ended");
    fflush(stdout);
    CHECK_EQ(write(1, "write(1)\n", 9), 9);
    CHECK_EQ(write(2, "write(2)\n", 9), 9);
    // The console stays open when closed.
    CHECK_EQ(close(1), 0);
    puts("after close(1)");
    fflush(stdout);
}

// A call on a descriptor, its result.
struct descriptor_call {
    const char *name;
    int (*call)(int fd);
};

const descriptor_call calls_on_descriptors[] = {
    {"write", [](int fd) { return static_cast<int>(write(fd, "x", 1)); }},
    {"read",
     [](int fd) {
         char c;
         return static_cast<int>(read(fd, &c, 1));
     }},
    {"fstat",
     [](int fd) {
         struct stat st;
         return fstat(fd, &st);
     }},
    {"close", [](int fd) { return close(fd); }},
    {"lseek", [](int fd) { return static_cast<int>(lseek(fd, 0, SEEK_SET)); }},
    {"fcntl", [](int fd) { return fcntl(fd, F_GETFL); }},
};

// The console's descriptors are a character device, a terminal, no file; any
// other descriptor is EBADF for every call.
void descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        struct stat st;
        CHECK_EQ(fstat(fd, &st), 0);
        CHECK_EQ(S_ISCHR(st.st_mode), true);
        CHECK_EQ(isatty(fd), 1);
        errno = 0;
        CHECK_EQ(lseek(fd, 0, SEEK_SET), -1);
        CHECK_EQ(errno, ESPIPE);
        CHECK_EQ(fcntl(fd, F_GETFL), O_RDWR);
    }
    CHECK_EQ(fileno(stdin), 0);
    CHECK_EQ(fileno(stdout), 1);
    CHECK_EQ(fileno(stderr), 2);

    const int bad[] = {-1, 3, 100};
    for (const int fd : bad) {
        for (const descriptor_call &c : calls_on_descriptors) {
            errno = 0;
            const int result = c.call(fd);
            if (result != -1 || errno != EBADF) {
                printf("FAILED %s(%d): %d, errno %d, expected -1, EBADF\n", c.name, fd, result,
                       errno);
                ++check::failures;
            }
        }
        errno = 0;
        CHECK_EQ(isatty(fd), 0);
        CHECK_EQ(errno, EBADF);
    }
    errno = 0;
    CHECK_EQ(fopen("board.txt", "w") == nullptr, true);
    CHECK_EQ(errno, ENOENT);
}

} // namespace

int main() {
    processor_time();
    console_output(); // first: stdout's buffer is taken before the heap is full
    sbrk_bounds();
    heap_exhaustion();
    descriptors();
    // exit flushes what stdout still holds.
    printf("the end, without a newline");
    return check::result();
}
