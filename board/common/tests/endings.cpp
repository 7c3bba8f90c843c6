// SPDX-License-Identifier: Apache-2.0
// Programs that end through the board layer rather than by returning from main;
// run.sh checks their exit code and report. ENDING selects the way:
//   1 a broken board contract (a zero tick length) fails the board's assertion,
//   2 a signal without a handler ends the program with its default action,
//   3 a load from an unmapped user address is a fault, through the TLB refill vector,
//   4 and on, a fault of each kind that a program can cause, through the general
//     vector, each reported with its name (CMakeLists.txt gives each report).
#include <mips/intr.h>
#include <mips/sbd.h>
#include <stdint.h>
#include <sys/time.h>

int aligned_word;

int main() {
    timeval tv;
    gettimeofday(&tv, nullptr);
#if ENDING == 1
    spln(SPL_ALL);
    _sbd_settimer(0);
#elif ENDING == 2
    const itimerval v = {{0, 0}, {0, 50000}, nullptr};
    setitimer(ITIMER_REAL, &v, nullptr);
    for (;;) {
    }
#elif ENDING == 3
    return *reinterpret_cast<volatile int *>(uintptr_t{0x1000});
#elif ENDING == 4
    __asm__ volatile("break");
#elif ENDING == 5
    __asm__ volatile("syscall");
#elif ENDING == 6
    __asm__ volatile(".word 0x0000003f"); // dsra32, of MIPS64 only
#elif ENDING == 7
    __asm__ volatile("teq $0, $0");
#elif ENDING == 8
    int sum;
    __asm__ volatile("add %0, %1, %1" : "=r"(sum) : "r"(0x7fffffff)); // the trapping add
    return sum;
#elif ENDING == 9
    __asm__ volatile("sw $0, 1(%0)" : : "r"(&aligned_word) : "memory"); // one byte into a word
#elif ENDING == 10
    // Division by zero with its trap enabled (FCSR.Enables.Z).
    __asm__ volatile("ctc1 %0, $31" : : "r"(0x400));
    volatile float zero = 0.0f;
    return static_cast<int>(1.0f / zero);
#endif
    return 0;
}
