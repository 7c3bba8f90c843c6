// SPDX-License-Identifier: Apache-2.0
// From the reset entry (reset_entry.S) to the system layer's start of the program
// (board/common): the console, the FPU, our exception vectors in place of the boot
// ones, a quiet timer and the stack mapped with a guard below it (stack_map.cpp).
#include "board/board.h"
#include "board_common.h"
#include "board_internal.h"
#include "cp0.h"

#include <stdint.h>

extern "C" const char board_exception_entry[]; // exception_vectors.S

// The board the program is linked for, as an ELF note that the run command reads
// (owner "devkit", type 1, the board's name), so that it refuses a program of
// another board at once.
__asm__(".pushsection .note.devkit.board, \"a\", @note\n"
        "    .balign 4\n"
        "    .long 7, 2f - 1f, 1\n"
        "    .asciz \"devkit\"\n"
        "    .balign 4\n"
        "1:  .asciz \"" BOARD_NAME "\"\n"
        "2:  .balign 4\n"
        "    .popsection");

namespace {

constexpr uint32_t ebase = 0x80000000;
// With BEV clear: the TLB refill vector (a stray user-segment address) and the
// general vector, which takes interrupts too while Cause.IV is clear.
constexpr uint32_t vector_offsets[] = {0x000, 0x180};

// MIPS32's j: its 26-bit field is the target's word address within the 256 MiB
// region of the jump, which the vectors and the entry share (KSEG0).
constexpr uint32_t opcode_j = 0x08000000;
constexpr uint32_t nop = 0;

// Each vector jumps to the entry, a nop in the jump's delay slot; the two words
// lie in one cache line, which is then made visible to instruction fetch.
void install_vectors() {
    const uint32_t jump =
        opcode_j | ((reinterpret_cast<uintptr_t>(board_exception_entry) >> 2) & 0x03ffffff);
    for (const uint32_t offset : vector_offsets) {
        auto *vector = reinterpret_cast<volatile uint32_t *>(ebase + offset);
        vector[0] = jump;
        vector[1] = nop;
        __asm__ volatile("synci 0(%0)\n\tsync" : : "r"(vector) : "memory");
    }
    cp0::set_ebase(ebase);
    cp0::set_status(cp0::status() ^ cp0::status_bev); // set by the reset entry
}

} // namespace

// Cold: it runs once, so it is built for size.
extern "C" [[noreturn, gnu::cold]] void board_start() {
    board::console_init();
    if ((cp0::config1() & cp0::config1_fp) == 0) {
        board::console_text("board: no FPU; this layer is for the 24Kf (-cpu 24Kf)\n");
        board::end_program(BOARD_EXIT_FAULT);
    }
    __asm__ volatile("ctc1 $zero, $31"); // round to nearest, no FPU traps
    install_vectors();
    board::push_compare_away(); // a quiet timer line until the tick timer starts
    // The start-up ran on the stack's RAM seen through KSEG0; the program runs on
    // the mapped stack.
    board_run_on_stack(board::map_stack(), board::run_program);
}
