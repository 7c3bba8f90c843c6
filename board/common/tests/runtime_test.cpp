// SPDX-License-Identifier: Apache-2.0
// The runtime that the board layer brings: static constructors, interrupt levels,
// the formatter, signal(), errno and the memory functions.
#include "board/board.h"
#include "check.h"

#include <errno.h>
#include <mips/intr.h>
#include <signal.h>

extern "C" {
void *memcpy(void *, const void *, unsigned int);
void *memmove(void *, const void *, unsigned int);
void *memset(void *, int, unsigned int);
int memcmp(const void *, const void *, unsigned int);
}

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

bool same(const char *a, const char *b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

void check_text(const char *file, int line, const char *got, const char *want) {
    if (!same(got, want)) {
        printf("%s:%d: FAILED got \"%s\", expected \"%s\"\n", file, line, got, want);
        ++check::failures;
    }
}

void formats() {
    struct row {
        const char *got;
        const char *want;
        int line;
    };
    char b[12][48];
    const char *volatile no_string = nullptr;
    const char *volatile unknown_conversion =
        "%q|%ld|%08x"; // not a literal: the compiler would refuse it
    const row rows[] = {
        {(snprintf(b[0], 48, "%d|%i|%u", -42, 7, 4000000000u), b[0]), "-42|7|4000000000", __LINE__},
        {(snprintf(b[1], 48, "%x|%X|%p", 0xbeefu, 0xbeefu, (void *)0x80100000), b[1]),
         "beef|BEEF|0x80100000", __LINE__},
        {(snprintf(b[2], 48, "[%5d][%-5d][%05d]", -42, 42, -42), b[2]), "[  -42][42   ][-0042]",
         __LINE__},
        {(snprintf(b[3], 48, "[%*u][%-*s]", 4, 7u, 3, "a"), b[3]), "[   7][a  ]", __LINE__},
        {(snprintf(b[4], 48, "%lld|%llu", -9000000000ll, 18446744073709551615ull), b[4]),
         "-9000000000|18446744073709551615", __LINE__},
        {(snprintf(b[5], 48, "%d|%d", -2147483647 - 1, 0), b[5]), "-2147483648|0", __LINE__},
        {(snprintf(b[6], 48, "%.3s|%c|%%|%s", "abcdef", 'z', no_string), b[6]), "abc|z|%|(null)",
         __LINE__},
        {(snprintf(b[7], 48, unknown_conversion, 5l, 0x1fu), b[7]), "%q|5|0000001f", __LINE__},
    };
    for (const row &r : rows)
        check_text(__FILE__, r.line, r.got, r.want);

    // What does not fit is cut and terminated; the result is the full length.
    char small[6];
    CHECK_EQ(snprintf(small, sizeof small, "%s", "truncated"), 9);
    check_text(__FILE__, __LINE__, small, "trunc");
    CHECK_EQ(snprintf(nullptr, 0, "%05d", 1), 5);
}

int raised[NSIG];
void count_signal(int sig) {
    ++raised[sig];
}

void signals() {
    CHECK_EQ(signal(SIGALRM, count_signal) == SIG_DFL, true);
    CHECK_EQ(signal(SIGALRM, count_signal) == count_signal, true);
    CHECK_EQ(_sig_raise(0, SIGALRM, nullptr), 0);
    CHECK_EQ(_sig_raise(0, SIGALRM, nullptr), 0); // the handler stays installed
    CHECK_EQ(raised[SIGALRM], 2);

    CHECK_EQ(signal(SIGUSR1, SIG_IGN) == SIG_DFL, true);
    CHECK_EQ(_sig_raise(0, SIGUSR1, nullptr), 0);
    CHECK_EQ(raised[SIGUSR1], 0);

    const int invalid[] = {0, -1, NSIG};
    for (const int sig : invalid) {
        errno = 0;
        CHECK_EQ(signal(sig, count_signal) == SIG_ERR, true);
        CHECK_EQ(errno, EINVAL);
        CHECK_EQ(_sig_raise(0, sig, nullptr), -1);
    }
}

void memory() {
    unsigned char a[16];
    for (int i = 0; i < 16; ++i)
        a[i] = static_cast<unsigned char>(i);
    memmove(a + 2, a, 8); // overlapping, forwards
    CHECK_EQ(a[2] == 0 && a[9] == 7 && a[10] == 10, true);
    memmove(a, a + 2, 8); // overlapping, backwards
    CHECK_EQ(a[0] == 0 && a[7] == 7 && a[8] == 6, true);

    unsigned char b[16];
    CHECK_EQ(memset(b, 0x1a5, sizeof b) == b, true);
    CHECK_EQ(b[0] == 0xa5 && b[15] == 0xa5, true);
    CHECK_EQ(memcpy(b + 1, a, 4) == b + 1, true);
    CHECK_EQ(memcmp(b + 1, a, 4), 0);
    CHECK_EQ(b[5], 0xa5);
    CHECK_EQ(memcmp("ab", "ac", 2), -1);
    CHECK_EQ(memcmp("ac", "ab", 2), 1);
    CHECK_EQ(memcmp("a\xff", "a\x01", 2), 1); // bytes compare unsigned
}

} // namespace

int main() {
    CHECK_EQ(constructed, 1);
    levels();
    formats();
    signals();
    memory();
    CHECK_EQ(&errno == __errno(), true);
    CHECK_EQ(board_in_interrupt(), 0);
    return check::result();
}
