// SPDX-License-Identifier: Apache-2.0
// On the board, the benchmark's tick timer (bench_board.cpp) never interrupts: the
// scenarios call the tick callback themselves. This keeps the board layer's timer
// line quiet in its place, so that no interrupt falls inside a measurement.
#include "board/frame.h"

#include <stdint.h>

namespace {

// Compare one Count behind Count: the next match is a whole wrap away, 25.7 s of
// board time, longer than the benchmark runs.
void push_compare_away() {
    uint32_t count;
    __asm__ volatile("mfc0 %0, $9" : "=r"(count));
    __asm__ volatile("mtc0 %0, $11\n\tehb" : : "r"(count - 1));
}

} // namespace

namespace board {

void timer_quiet() {
    push_compare_away();
}
void timer_interrupt(board_frame *) {
    push_compare_away();
}

} // namespace board
