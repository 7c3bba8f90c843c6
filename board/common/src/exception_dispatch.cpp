// SPDX-License-Identifier: Apache-2.0
// Dispatch of every exception, in C++ behind the assembly entry of
// exception_vectors.S: the timer's interrupt goes to the tick timer; any other
// exception is a fault that ends the program with a report.
#include "board/frame.h"
#include "board/program_end.h"
#include "board_internal.h"
#include "cp0.h"

#include <stdint.h>

extern "C" {
extern char __stack_size[]; // the linker script's, as the symbol's value
// The wait of board_idle (idle_wait.S), when the program links it.
__attribute__((weak)) extern const char board_idle_open[];
__attribute__((weak)) extern const char board_idle_done[];
// The extension of Count, when the program links it; without the tick timer the
// dispatch keeps it up to date.
__attribute__((weak)) uint64_t board_elapsed_count(void);
}

namespace {

const char *exception_name(uint32_t code) {
    static const char *const names[] = {"interrupt",
                                        "TLB modified",
                                        "TLB miss on load",
                                        "TLB miss on store",
                                        "address error on load",
                                        "address error on store",
                                        "bus error on fetch",
                                        "bus error on data",
                                        "syscall",
                                        "breakpoint",
                                        "reserved instruction",
                                        "coprocessor unusable",
                                        "integer overflow",
                                        "trap",
                                        nullptr,
                                        "floating point"};
    const char *name = code < sizeof names / sizeof names[0] ? names[code] : nullptr;
    return name != nullptr ? name : "exception";
}

void console_decimal(uint32_t value) {
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        board::console_write(digits[--n]);
}

// The report goes out without stdio, which may be in the middle of a call. After
// a stack overrun it says so, with the stack pointer that overran. Cold: built for
// size, off the interrupt's path.
[[noreturn, gnu::cold]] void fault(const board_frame &frame) {
    const uint32_t code = (frame.cause >> cp0::cause_exccode_shift) & cp0::cause_exccode_mask;
    const bool overrun = board_overrun_sp != 0;
    board::console_text(overrun ? "board: stack overrun, " : "board: ");
    board::console_text(exception_name(code));
    board::console_text(" (code ");
    if (code >= 10)
        board::console_write(static_cast<char>('0' + code / 10));
    board::console_write(static_cast<char>('0' + code % 10));
    board::console_text(") at pc ");
    board::console_hex(frame.epc);
    board::console_text(", address ");
    board::console_hex(frame.badvaddr);
    board::console_text(", ra ");
    board::console_hex(frame.ra);
    board::console_text(", sp ");
    board::console_hex(
        overrun ? board_overrun_sp
                : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&frame) + sizeof frame));
    if (overrun) {
        board::console_text("; the stack is ");
        console_decimal(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(__stack_size)));
        board::console_text(" bytes (-Wl,--defsym=__stack_size=BYTES sets it)");
    }
    board::console_write('\n');
    board::end_program(BOARD_EXIT_FAULT);
}

// Without the tick timer: Compare matched half a wrap after the last interrupt.
void quiet_timer_interrupt() {
    if (board_elapsed_count != nullptr)
        board_elapsed_count();
    board::push_compare_away();
}

} // namespace

static_assert(__builtin_offsetof(board_frame, at) == FRAME_AT);
static_assert(__builtin_offsetof(board_frame, v) == FRAME_V0);
static_assert(__builtin_offsetof(board_frame, a) == FRAME_A0);
static_assert(__builtin_offsetof(board_frame, t) == FRAME_T0);
static_assert(__builtin_offsetof(board_frame, t8) == FRAME_T8);
static_assert(__builtin_offsetof(board_frame, ra) == FRAME_RA);
static_assert(__builtin_offsetof(board_frame, hi) == FRAME_HI);
static_assert(__builtin_offsetof(board_frame, lo) == FRAME_LO);
static_assert(__builtin_offsetof(board_frame, epc) == FRAME_EPC);
static_assert(__builtin_offsetof(board_frame, status) == FRAME_STATUS);
static_assert(__builtin_offsetof(board_frame, cause) == FRAME_CAUSE);
static_assert(__builtin_offsetof(board_frame, badvaddr) == FRAME_BADVADDR);
static_assert(__builtin_offsetof(board_frame, fcsr) == FRAME_FCSR);
static_assert(__builtin_offsetof(board_frame, fpr) == FRAME_FPR);
static_assert(sizeof(board_frame) == FRAME_SIZE && FRAME_SIZE % 8 == 0);

// Called by the assembly entry with Status.EXL set.
extern "C" void board_exception(board_frame *frame) {
    const uint32_t code = (frame->cause >> cp0::cause_exccode_shift) & cp0::cause_exccode_mask;
    if (code != cp0::exccode_interrupt || board_overrun_sp != 0) {
        if (board::exit_started()) // exit's sdbbp, without semihosting
            board::halt();
        fault(*frame);
    }
    // An interrupt between board_idle's opening of the level and its wait: the
    // wait would sleep past it, so the interrupted code goes on after the wait.
    const auto open = reinterpret_cast<uintptr_t>(board_idle_open);
    const auto done = reinterpret_cast<uintptr_t>(board_idle_done);
    if (frame->epc - open < done - open)
        frame->epc = static_cast<uint32_t>(done);
    const uint32_t pending = frame->cause & frame->status & cp0::status_im;
    if (pending & (1u << (cp0::cause_ip_shift + cp0::timer_line))) {
        if (board::timer_interrupt != nullptr)
            board::timer_interrupt(frame);
        else
            quiet_timer_interrupt();
    }
    // Other lines are never opened (see spln); nothing else can be pending here.
}
