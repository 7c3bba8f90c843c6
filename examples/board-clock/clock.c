// SPDX-License-Identifier: Apache-2.0
/* A program for QEMU's Malta or MIPSsim board that uses the time service as an
 * application does: it sets the time of day, does periodic work from an interval
 * timer's handler, is woken by an alarm signal, and reports what happened with
 * the C library's printf, time(), gmtime() and strftime().
 *
 *   mipsel-linux-gnu-gcc -specs=<kit>/lib/malta/malta.specs -O2 clock.c -o clock.elf
 *   malta-run clock.elf
 * and the same with lib/mipssim/mipssim.specs and mipssim-run.
 *
 * Valid C and C++: the same file builds as clock.cpp. */
#include <board/board.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/time.h>
#include <time.h>

#define PERIOD_USEC 100000 /* periodic work every 100 ms */
#define ALARM_USEC 550000  /* the alarm after 550 ms */

/* Written at interrupt level, read by main. */
static volatile unsigned periodic_runs;
static volatile uint32_t periodic_latest_usec; /* lateness of the latest run */
static volatile int alarm_rang;

/* Periodic work: runs from the tick interrupt, so it only counts and notes. */
static void periodic_work(const struct timeval *lateness, void *ctx) {
    (void)ctx;
    periodic_runs = periodic_runs + 1;
    periodic_latest_usec = (uint32_t)lateness->tv_usec;
}

static void on_alarm(int signal) {
    (void)signal;
    alarm_rang = 1;
}

static void print_now(const char *what) {
    struct timeval now;
    if (gettimeofday(&now, 0) != 0) {
        printf("%s: gettimeofday failed\n", what);
        return;
    }
    char date[32];
    const time_t seconds = now.tv_sec;
    strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", gmtime(&seconds));
    printf("%s: %s.%06ld UTC\n", what, date, (long)now.tv_usec);
}

int main(void) {
    print_now("time of day from the board's clock");

    struct timeval noon = {1780315200, 0}; /* 2026-06-01 12:00:00 UTC */
    if (settimeofday(&noon, 0) != 0) {
        puts("settimeofday failed");
        return 1;
    }
    print_now("time of day set to");
    const time_t today = time(NULL);
    char day[40];
    strftime(day, sizeof day, "%A %d %B %Y", gmtime(&today));
    printf("today by time(): %s\n", day);

    signal(SIGALRM, on_alarm);
    struct itimerval periodic = {{0, PERIOD_USEC}, {0, PERIOD_USEC}, periodic_work};
    struct itimerval alarm = {{0, 0}, {0, ALARM_USEC}, 0};
    if (setitimer(ITIMER_PROF, &periodic, 0) != 0 || setitimer(ITIMER_REAL, &alarm, 0) != 0) {
        puts("setitimer failed");
        return 1;
    }
    printf("periodic work every %d ms from a handler, alarm by SIGALRM in %d ms\n",
           PERIOD_USEC / 1000, ALARM_USEC / 1000);

    while (!alarm_rang)
        board_wait_for_interrupt();
    unsigned runs_at_alarm = periodic_runs;
    struct itimerval left;
    getitimer(ITIMER_PROF, &left);
    struct itimerval off = {{0, 0}, {0, 0}, 0};
    setitimer(ITIMER_PROF, &off, 0);

    printf("alarm: SIGALRM came\n");
    printf("periodic work ran %u times before the alarm, the latest %u us late\n", runs_at_alarm,
           (unsigned)periodic_latest_usec);
    printf("next periodic run was due in %d ms; periodic work stopped\n",
           (int)(left.it_value.tv_usec / 1000));
    print_now("time of day at the alarm");
    return 0;
}
