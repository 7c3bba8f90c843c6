// SPDX-License-Identifier: Apache-2.0
// The console on the board's 16550 UART (its address in board_config.h), which
// QEMU connects to -serial; polled, no interrupts. Newlib's stdio reaches it
// through the system layer's write and read (board/common).
#include "board_config.h"
#include "board_internal.h"

#include <stdint.h>

namespace {

auto *const uart = reinterpret_cast<volatile uint8_t *>(board::config::console_uart);

enum uart_reg : uint8_t {
    data = 0,         // THR; the divisor's low byte while LCR.DLAB is set
    irq_enable = 1,   // IER; the divisor's high byte while LCR.DLAB is set
    line_control = 3, // LCR
    modem_control = 4,
    line_status = 5, // LSR
};

constexpr uint8_t lcr_dlab = 0x80;
constexpr uint8_t lcr_8n1 = 0x03;
constexpr uint8_t mcr_dtr_rts = 0x03;
constexpr uint8_t lsr_data_ready = 0x01;
constexpr uint8_t lsr_thr_empty = 0x20;
constexpr uint8_t lsr_idle = 0x40;    // holding and shift registers empty
constexpr uint8_t divisor_115200 = 1; // from the 1.8432 MHz UART clock

} // namespace

namespace board {

[[gnu::mips16]] void console_init() {
    uart[irq_enable] = 0;
    uart[line_control] = lcr_dlab;
    uart[data] = divisor_115200;
    uart[irq_enable] = 0;
    uart[line_control] = lcr_8n1;
    // The FIFOs stay off: enabling them clears the receiver, which would drop the
    // byte of input that the emulator hands over while they are off. The
    // emulator holds the rest of the input until the receiver has room.
    uart[modem_control] = mcr_dtr_rts;
}

[[gnu::mips16]] void console_write(char c) {
    if (c == '\n')
        console_write('\r');
    while ((uart[line_status] & lsr_thr_empty) == 0) {
    }
    uart[data] = static_cast<uint8_t>(c);
}

bool console_read(char &c) {
    if ((uart[line_status] & lsr_data_ready) == 0)
        return false;
    c = static_cast<char>(uart[data]);
    return true;
}

void console_flush() {
    while ((uart[line_status] & lsr_idle) == 0) {
    }
}

} // namespace board
