// SPDX-License-Identifier: Apache-2.0
// read() on the console, fed by the run command from its standard input (the
// test's input, board/common/tests/CMakeLists.txt), which it ends with Ctrl-D.
// A read waits for the first byte and gives what has come, never past the end
// of a line, CR as LF; Ctrl-D ends the input: what came before it, then 0 from
// then on, whatever follows it. Any descriptor but the console's is EBADF and
// takes nothing. With EMPTY_INPUT the input is empty: the first read gives 0.
#include "check.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

namespace {

// Reads up to the end of a line (or of the input) in as many reads as the
// console takes; each gives at least a byte, at most what was asked, and a
// newline only as its last. Returns the length of the text, 0-terminated.
size_t read_line(char *text, size_t room) {
    size_t got = 0;
    while (got + 1 < room) {
        const int n = read(0, text + got, room - 1 - got);
        CHECK_IN(n, 0, static_cast<long long>(room - 1 - got));
        if (n <= 0)
            break;
        const char *newline = static_cast<const char *>(memchr(text + got, '\n', n));
        got += n;
        if (newline != nullptr) {
            CHECK_EQ(newline - text, static_cast<long long>(got - 1));
            break;
        }
    }
    text[got] = '\0';
    return got;
}

void check_text(const char *got, const char *want) {
    if (strcmp(got, want) != 0) {
        printf("FAILED: read \"%s\", expected \"%s\"\n", got, want);
        ++check::failures;
    }
}

// Other descriptors are refused, and take nothing of the console's input.
void bad_descriptors() {
    const int bad[] = {-1, 3, 100};
    for (const int fd : bad) {
        char c = 'x';
        errno = 0;
        CHECK_EQ(read(fd, &c, 1), -1);
        CHECK_EQ(errno, EBADF);
        CHECK_EQ(c, 'x');
    }
}

// After the end of the input: 0 at every read, and stdio's end of file.
void at_the_end() {
    char text[16];
    CHECK_EQ(read(0, text, sizeof text), 0);
    CHECK_EQ(read(0, text, 1), 0);
    CHECK_EQ(getchar(), EOF);
    CHECK_EQ(feof(stdin) != 0, true);
}

void lines() {
    char text[64];
    CHECK_EQ(read(0, text, 0), 0); // asks for nothing, takes nothing
    read_line(text, sizeof text);
    check_text(text, "first line\n");

    // A byte at a time: each read gives one; CR comes as LF.
    for (const char *want = "ab\nc\n"; *want != '\0'; ++want) {
        char c = 0;
        CHECK_EQ(read(0, &c, 1), 1);
        CHECK_EQ(c, *want);
    }
    bad_descriptors();

    // stdio's reads take the next line and no more.
    CHECK_EQ(fgets(text, sizeof text, stdin) == text, true);
    check_text(text, "stdio line\n");

    // The last line has no newline: what came before Ctrl-D, then the end, which
    // stays although more input follows it.
    read_line(text, sizeof text);
    check_text(text, "last line, no newline");
    at_the_end();
}

} // namespace

#ifdef EMPTY_INPUT
constexpr bool empty_input = true;
#else
constexpr bool empty_input = false;
#endif

int main() {
    CHECK_EQ(isatty(0), 1);
    if (empty_input) {
        bad_descriptors();
        at_the_end();
    } else {
        lines();
    }
    return check::result();
}
