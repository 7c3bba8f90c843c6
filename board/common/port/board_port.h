// SPDX-License-Identifier: Apache-2.0
// What the board-independent system layer (board/common) asks of a board's layer:
// the console and the end of a program, which the shared CPU and device code
// defines for every board of the 24Kf family with a 16550 console and UHI
// semihosting (console.cpp, program_end.cpp; a board with other devices puts its
// own file in that one's place), and the heap's bounds, from the linker script.
#ifndef BOARD_COMMON_BOARD_PORT_H
#define BOARD_COMMON_BOARD_PORT_H

extern "C" {
// The heap: from the end of .bss up to the lowest address the stack may reach.
extern char __heap_start[];
extern char __heap_end[];
}

namespace board {

// Code that runs once, or rarely (start-up, reports, the console), is built in
// MIPS16e ([[gnu::mips16]]), the 24Kf's compact encoding, about a third smaller
// than MIPS32; the interrupt's path and what the benchmark measures stay MIPS32.
// A MIPS16e function holds no CP0 or FPU instruction (those stay in MIPS32
// functions), and every declaration of it carries the attribute.

// The console, polled. A newline goes out as CR LF.
[[gnu::mips16]] void console_write(char c);
// A received byte, or false when none is waiting.
bool console_read(char &c);
// Returns once every byte written has left the device.
void console_flush();
// Text as it stands and a number in decimal, without stdio: for the board's own
// reports, so that a program pays for printf only when it uses it (program_end.cpp).
[[gnu::mips16]] void console_text(const char *text);
[[gnu::mips16]] void console_decimal(unsigned value);

// Ends the program and the emulator with status (0 to 255), after the console
// is flushed. Never returns, also when no host takes the status.
[[noreturn]] void end_program(int status);

} // namespace board

#endif
