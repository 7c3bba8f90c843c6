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

// The names of the exception codes, one after another, each ended by its NUL; an
// empty name for a code that has none. Walked rather than indexed: no table of
// pointers beside the texts.
constexpr char exception_names[] = "interrupt\0"
                                   "TLB modified\0"
                                   "TLB miss on load\0"
                                   "TLB miss on store\0"
                                   "address error on load\0"
                                   "address error on store\0"
                                   "bus error on fetch\0"
                                   "bus error on data\0"
                                   "syscall\0"
                                   "breakpoint\0"
                                   "reserved instruction\0"
                                   "coprocessor unusable\0"
                                   "integer overflow\0"
                                   "trap\0"
                                   "\0"
                                   "floating point";
constexpr uint32_t named_codes = 16;

[[gnu::mips16]] const char *exception_name(uint32_t code) {
    if (code >= named_codes)
        return "exception";
    const char *name = exception_names;
    for (; code != 0; --code)
        while (*name++ != '\0') {
        }
    return *name != '\0' ? name : "exception";
}

// The report goes out without stdio, which may be in the middle of a call. After
// a stack overrun it says so, with the stack pointer that overran. Cold and out of
// line: built for size, off the interrupt's path.
[[noreturn, gnu::cold, gnu::noinline, gnu::mips16]] void fault(const board_frame &frame) {
    if (board::exit_started()) // exit's sdbbp, without semihosting
        board::halt();
    const uint32_t code = (frame.cause >> cp0::cause_exccode_shift) & cp0::cause_exccode_mask;
    const uint32_t overrun_sp = board_overrun_sp;
    board::console_text("board: ");
    if (overrun_sp != 0)
        board::console_text("stack overrun, ");
    board::console_text(exception_name(code));
    board::console_text(" (code ");
    board::console_decimal(code);
    board::console_text(") at pc 0x");
    board::console_hex(frame.epc);
    board::console_text(", address 0x");
    board::console_hex(frame.badvaddr);
    board::console_text(", ra 0x");
    board::console_hex(frame.ra);
    board::console_text(", sp 0x");
    board::console_hex(overrun_sp != 0 ? overrun_sp
                                       : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&frame) +
                                                               sizeof frame));
    if (overrun_sp != 0) {
        board::console_text("; the stack is ");
        board::console_decimal(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(__stack_size)));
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
    if (code != cp0::exccode_interrupt || board_overrun_sp != 0)
        fault(*frame);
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
