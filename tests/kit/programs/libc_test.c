// SPDX-License-Identifier: Apache-2.0
/* A board program in standard C through the kit alone, with newlib's full or nano
 * build (its nano.specs and -u _printf_float): formatted output, the heap to its
 * end, sorting and conversions, the compiler's support routines (complex
 * division, bit counts, powers), the time service's clock behind time(),
 * gmtime(), strftime() and clock(), a SIGALRM from setitimer reaching a handler
 * set with signal(), and the POSIX clocks, sleeping, alarm and pause. Prints
 * "FAILED ..." for each failed check and ends with the number of failures; with
 * an argument-free build ENDING (1 assert, 2 abort, 3 exit(N), 4 return N from
 * main) it ends that way instead. */
#include <assert.h>
#include <complex.h>
#include <errno.h>
#include <limits.h>
#include <math.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

static int failures;

/* The heap's bounds, as every board's linker script gives them. */
extern char __heap_start[], __heap_end[];

#define CHECK(condition)                                                                           \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            printf("FAILED %s:%d: %s\n", __FILE__, __LINE__, #condition);                          \
            ++failures;                                                                            \
        }                                                                                          \
    } while (0)

static void check_text(const char *got, const char *want, int line) {
    if (strcmp(got, want) != 0) {
        printf("FAILED line %d: \"%s\", expected \"%s\"\n", line, got, want);
        ++failures;
    }
}

static void formats(void) {
    char b[96];
    snprintf(b, sizeof b, "%f|%.2e|%8.3f|%g", 3.25, 12345.678, -2.5, 0.0001);
    check_text(b, "3.250000|1.23e+04|  -2.500|0.0001", __LINE__);
#ifndef _NANO_FORMATTED_IO
    snprintf(b, sizeof b, "%lld|%llu|%zu|%5d|%-4s|%x", -9000000000ll, 18446744073709551615ull,
             sizeof(long long), -42, "ab", 0xbeefu);
    check_text(b, "-9000000000|18446744073709551615|8|  -42|ab  |beef", __LINE__);
#else /* newlib's nano formatter: no long long, no C99 size modifiers */
    snprintf(b, sizeof b, "%ld|%lu|%5d|%-4s|%x", -2000000000l, 4000000000ul, -42, "ab", 0xbeefu);
    check_text(b, "-2000000000|4000000000|  -42|ab  |beef", __LINE__);
#endif
    /* Every argument after a %f is read as its own: the old formatter's fault. */
    snprintf(b, sizeof b, "%.1f %d %s", 1.5, 7, "x");
    check_text(b, "1.5 7 x", __LINE__);
    CHECK(snprintf(b, 4, "%s", "truncated") == 9 && strcmp(b, "tru") == 0);
    fprintf(stderr, "stderr: %d\n", 5);
}

static void heap(void) {
    char *p = malloc(100);
    CHECK(p != NULL);
    memset(p, 'a', 100);
    char *q = realloc(p, 1000);
    CHECK(q != NULL && q[99] == 'a');
    int *z = calloc(10, sizeof *z);
    CHECK(z != NULL && z[0] == 0 && z[9] == 0);
    free(z);
    free(q);
    /* Until the heap is exhausted: NULL, not a crash, and the stack intact. The
       heap is the board's RAM less the program and its stack (126.9 MiB on
       Malta, 15.9 on MIPSsim): a block of 1 MiB for each whole MiB of it, less
       at most two for what the allocator keeps. */
    void *blocks[256];
    int n = 0;
    while (n < 256 && (blocks[n] = malloc(1 << 20)) != NULL)
        ++n;
    const int heap_mib = (int)((__heap_end - __heap_start) >> 20);
    CHECK(heap_mib > 8 && n >= heap_mib - 2 && n <= heap_mib);
    CHECK(malloc(1 << 20) == NULL);
    while (n > 0)
        free(blocks[--n]);
    CHECK((p = malloc(1 << 20)) != NULL);
    free(p);
}

static int compare_ints(const void *a, const void *b) {
    const int x = *(const int *)a, y = *(const int *)b;
    return (x > y) - (x < y);
}

static void library(void) {
    int v[] = {5, -3, 9, 0, 2};
    qsort(v, 5, sizeof v[0], compare_ints);
    CHECK(v[0] == -3 && v[1] == 0 && v[4] == 9);
    errno = 0;
    CHECK(strtol("123", NULL, 10) == 123 && errno == 0);
    CHECK(strtol("99999999999", NULL, 10) == LONG_MAX && errno == ERANGE);
    CHECK(strtoll("-9000000000", NULL, 10) == -9000000000ll);
    CHECK(atof("2.5") == 2.5);
    volatile int64_t big = 9000000000ll;
    CHECK((double)big == 9e9 && (int64_t)(double)big == big);
    volatile double re = 1.0, im = 2.0;
    const double complex product = (re + im * I) * (3.0 + 4.0 * I);
    CHECK(creal(product) == -5.0 && cimag(product) == 10.0);
    CHECK(cabs(cacosh(re + 0.0 * I)) == 0.0);
}

/* The compiler's support routines that a program reaches itself, built for the
 * board: complex division, the 64-bit bit counts, integer powers. */
static void support_routines(void) {
    volatile double re = 1.0, im = 2.0, zero = 0.0;
    const double complex quotient = (re + im * I) / (3.0 + 4.0 * I);
    CHECK(cabs(quotient - (0.44 + 0.08 * I)) < 1e-15);
    const double complex by_zero = (re + im * I) / (zero + zero * I);
    CHECK(isinf(creal(by_zero)) && isinf(cimag(by_zero)));
    volatile float fre = 1.0f, fim = 2.0f;
    const float complex fquotient = (fre + fim * I) / (3.0f + 4.0f * I);
    CHECK(cabsf(fquotient - (0.44f + 0.08f * I)) < 1e-6f);
    volatile unsigned long long bits = 0x0000f00000000000ull;
    CHECK(__builtin_ctzll(bits) == 44 && __builtin_clzll(bits) == 16);
    CHECK(__builtin_popcountll(bits) == 4 && __builtin_parityll(bits | 1) == 1);
    CHECK(__builtin_clrsbll((long long)bits) == 15);
    volatile int power = -3;
    CHECK(__builtin_powi(2.0, power) == 0.125 && __builtin_powif(2.0f, -power) == 8.0f);
}

static volatile int alarms;
static void on_alarm(int sig) {
    if (sig == SIGALRM)
        ++alarms;
}

static void clock_and_signals(void) {
    /* malta-run starts the board's clock at 2026-01-01 00:00:00 UTC. */
    const time_t start = time(NULL);
    struct tm *tm = gmtime(&start);
    char b[64];
    strftime(b, sizeof b, "%Y-%m-%d", tm);
    check_text(b, "2026-01-01", __LINE__);
    CHECK(sizeof(time_t) == 4);

    const clock_t c0 = clock();
    CHECK(signal(SIGALRM, on_alarm) == SIG_DFL);
    /* A periodic SIGALRM reaches the handler every time: it stays installed. */
    const struct itimerval every_20ms = {{0, 20000}, {0, 20000}, 0};
    CHECK(setitimer(ITIMER_REAL, &every_20ms, NULL) == 0);
    while (alarms < 3) {
    }
    const struct itimerval off = {{0, 0}, {0, 0}, 0};
    setitimer(ITIMER_REAL, &off, NULL);
    /* Three periods of 20 ms, the first counted from the tick before setitimer
       (up to one period early). */
    const clock_t used = clock() - c0;
    CHECK(used >= 40 * CLOCKS_PER_SEC / 1000 && used < CLOCKS_PER_SEC);
}

static void on_tick(const struct timeval *lateness, void *ctx) {
    (void)lateness;
    (void)ctx;
}

static long long nsec_between(const struct timespec *a, const struct timespec *b) {
    return (b->tv_sec - a->tv_sec) * 1000000000ll + (b->tv_nsec - a->tv_nsec);
}

static void posix_time(void) {
    struct timespec m0, m1, r;
    CHECK(clock_gettime(CLOCK_MONOTONIC, &m0) == 0);
    const clock_t c0 = clock();
    /* The time of day set back an hour moves neither the sleeps, the monotonic
       clock nor clock(). */
    struct timeval back;
    gettimeofday(&back, NULL);
    back.tv_sec -= 3600;
    CHECK(settimeofday(&back, NULL) == 0);
    const struct timespec tenth = {0, 100000000};
    CHECK(nanosleep(&tenth, NULL) == 0);
    CHECK(usleep(20000) == 0);
    CHECK(sleep(0) == 0);
    CHECK(clock_gettime(CLOCK_MONOTONIC, &m1) == 0);
    const long long slept = nsec_between(&m0, &m1);
    CHECK(slept >= 120000000 && slept < 121000000);
    const clock_t used = clock() - c0;
    CHECK(used >= 120 && used <= 121);
    CHECK(clock_getres(CLOCK_REALTIME, &r) == 0 && r.tv_sec == 0 && r.tv_nsec == 1000);
    CHECK(timespec_get(&r, TIME_UTC) == TIME_UTC && r.tv_sec == back.tv_sec);
    const struct timespec bad = {0, 1000000000};
    CHECK(nanosleep(&bad, NULL) == -1 && errno == EINVAL);
    /* The POSIX timers that <time.h> declares link, and say that there are none. */
    timer_t timer = 0;
    struct itimerspec setting = {{0, 0}, {1, 0}};
    CHECK(timer_create(CLOCK_REALTIME, NULL, &timer) == -1 && errno == EAGAIN);
    CHECK(timer_settime(timer, 0, &setting, NULL) == -1 && errno == EINVAL);
    CHECK(timer_gettime(timer, &setting) == -1 && errno == EINVAL);
    CHECK(timer_getoverrun(timer) == -1 && errno == EINVAL);
    CHECK(timer_delete(timer) == -1 && errno == EINVAL);

    /* alarm and pause, with a periodic timer that keeps the ticks coming (a new
       timer counts from the last tick). */
    const struct itimerval keep = {{0, 10000}, {0, 10000}, on_tick};
    CHECK(setitimer(ITIMER_PROF, &keep, NULL) == 0);
    CHECK(usleep(20000) == 0); /* the ticks missed since the last one come first */
    alarms = 0;
    CHECK(signal(SIGALRM, on_alarm) != SIG_ERR);
    CHECK(alarm(1) == 0);
    CHECK(clock_gettime(CLOCK_MONOTONIC, &m0) == 0);
    CHECK(pause() == -1 && errno == EINTR && alarms == 1);
    CHECK(clock_gettime(CLOCK_MONOTONIC, &m1) == 0);
    CHECK(nsec_between(&m0, &m1) > 980000000 && nsec_between(&m0, &m1) < 1001000000);
    const struct itimerval off = {{0, 0}, {0, 0}, 0};
    setitimer(ITIMER_PROF, &off, NULL);
}

int main(void) {
#if ENDING == 1
    assert(1 + 1 == 3);
#elif ENDING == 2
    abort();
#elif ENDING == 3
    exit(EXIT_CODE);
#elif ENDING == 4
    return EXIT_CODE;
#endif
    formats();
    heap();
    library();
    support_routines();
    clock_and_signals();
    posix_time();
    printf("libc checks: %d failed\n", failures);
    return failures;
}
