// SPDX-License-Identifier: Apache-2.0
// The console on the board's 16550 UART (its address in board_config.h), which
// QEMU connects to -serial; polled, no interrupts. And the formatter behind
// printf and snprintf.
#include "board/console.h"

#include "board_config.h"
#include "board_internal.h"

#include <stdint.h>

namespace {

// Sends characters to the serial port by busy-waiting on its status register, and expands
// printf-style format strings. printf and vsnprintf each set up an output and hand it to format,
// which parses one conversion at a time and emits the result character by character through
// output::put. That is the one place where the console and buffer destinations differ. Console
// text ends up in console_write, which needs console_init to have set the line up first. The
// pointer is volatile so that each poll reads the device again.
auto *const uart = reinterpret_cast<volatile uint8_t *>(board::config::console_uart);

enum uart_reg : uint8_t {
    data = 0,         // THR; the divisor's low byte while LCR.DLAB is set
    irq_enable = 1,   // IER; the divisor's high byte while LCR.DLAB is set
    fifo_control = 2, // FCR
    line_control = 3, // LCR
    modem_control = 4,
    line_status = 5, // LSR
};

constexpr uint8_t lcr_dlab = 0x80;
constexpr uint8_t lcr_8n1 = 0x03;
constexpr uint8_t fcr_enable_and_clear = 0x07;
constexpr uint8_t mcr_dtr_rts = 0x03;
constexpr uint8_t lsr_thr_empty = 0x20;
constexpr uint8_t lsr_idle = 0x40;    // holding and shift registers empty
constexpr uint8_t divisor_115200 = 1; // from the 1.8432 MHz UART clock

// Where formatted text goes: the console, or a buffer that keeps what fits.
struct output {
    // True sends to the console and leaves buffer and size unused.
    bool console;
    char *buffer;
    size_t size;
    // Counts characters produced, including those that did not fit, so it can exceed size.
    size_t length = 0;

    void put(char c) {
        if (console)
            board::console_write(c);
        else if (length + 1 < size)
            buffer[length] = c;
        ++length;
    }
    // A zero or negative count writes nothing, so callers pass width minus length without checking
    // it.
    void put_repeated(char c, int count) {
        for (; count > 0; --count)
            put(c);
    }
};

struct conversion {
    bool left = false;
    bool zero = false;
    int width = 0;
    // Negative means no limit; only put_string reads it.
    int precision = -1;
};

void put_number(output &out, uint64_t value, unsigned base, bool upper, bool negative,
                const conversion &s) {
    const char *const digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Enough for the largest 64-bit value in base 10, the smallest base used here:
    // 18446744073709551615 has 20 digits.
    char reversed[20];
    int n = 0;
    // Digits come out lowest first; do-while makes zero print one digit.
    do {
        reversed[n++] = digits[value % base];
        value /= base;
    } while (value != 0);
    // The sign takes up width and goes before zeros but after spaces: -42 in width 6 has padding
    // 3, giving "-00042" with the zero flag and "   -42" without. Left alignment overrides the
    // zero flag.
    const int padding = s.width - n - (negative ? 1 : 0);
    if (!s.left && !s.zero)
        out.put_repeated(' ', padding);
    if (negative)
        out.put('-');
    if (!s.left && s.zero)
        out.put_repeated('0', padding);
    while (n > 0)
        out.put(reversed[--n]);
    if (s.left)
        out.put_repeated(' ', padding);
}

void put_string(output &out, const char *str, const conversion &s) {
    if (str == nullptr)
        str = "(null)";
    int n = 0;
    while (str[n] != '\0' && (s.precision < 0 || n < s.precision))
        ++n;
    if (!s.left)
        out.put_repeated(' ', s.width - n);
    for (int i = 0; i < n; ++i)
        out.put(str[i]);
    if (s.left)
        out.put_repeated(' ', s.width - n);
}

// Both parameters are references, so that format carries on after the characters and the argument
// consumed here. Without digits the result is 0.
int read_count(const char *&f, va_list &args) {
    if (*f == '*') {
        ++f;
        return va_arg(args, int);
    }
    int n = 0;
    while (*f >= '0' && *f <= '9')
        n = n * 10 + (*f++ - '0');
    return n;
}

void format(output &out, const char *f, va_list args) {
    while (*f != '\0') {
        if (*f != '%') {
            out.put(*f++);
            continue;
        }
        const char *const start = f++;
        conversion s;
        // Zeros are taken as flags before the width is read: "%08x" gives zero padding and width
        // 8.
        for (;; ++f)
            if (*f == '-')
                s.left = true;
            else if (*f == '0')
                s.zero = true;
            else
                break;
        s.width = read_count(f, args);
        // A negative width can only come from '*', and means left alignment.
        if (s.width < 0) {
            s.left = true;
            s.width = -s.width;
        }
        if (*f == '.') {
            ++f;
            s.precision = read_count(f, args);
        }
        int longs = 0;
        while (*f == 'l') {
            ++longs;
            ++f;
        }
        // A single l still reads 32 bits, the size of long on this 32-bit CPU.
        const bool wide = longs >= 2;
        switch (*f) {
        case 'd':
        case 'i': {
            const int64_t v = wide ? va_arg(args, long long) : va_arg(args, int);
            // Negating as unsigned also works for the most negative value, whose magnitude does
            // not fit in int64_t.
            const uint64_t magnitude =
                v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            put_number(out, magnitude, 10, false, v < 0, s);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            const uint64_t v = wide ? va_arg(args, unsigned long long) : va_arg(args, unsigned);
            put_number(out, v, *f == 'u' ? 10 : 16, *f == 'X', false, s);
            break;
        }
        case 'p':
            out.put('0');
            out.put('x');
            put_number(out, reinterpret_cast<uintptr_t>(va_arg(args, void *)), 16, false, false,
                       {false, true, 8, -1});
            break;
        case 'c':
            out.put_repeated(' ', s.left ? 0 : s.width - 1);
            out.put(static_cast<char>(va_arg(args, int)));
            out.put_repeated(' ', s.left ? s.width - 1 : 0);
            break;
        case 's':
            put_string(out, va_arg(args, const char *), s);
            break;
        case '%':
            out.put('%');
            break;
        default: // not ours: written out as it stands
            for (const char *p = start; p <= f && *p != '\0'; ++p)
                out.put(*p);
            // The string ended inside a conversion; returning here keeps the ++f below from
            // stepping past the terminator.
            if (*f == '\0')
                return;
            break;
        }
        ++f;
    }
}

int clamp_to_int(size_t n) {
    return n > 0x7fffffff ? 0x7fffffff : static_cast<int>(n);
}

} // namespace

namespace board {

void console_init() {
    uart[irq_enable] = 0;
    // While DLAB is set, the next two writes reach the divisor, high byte 0 and low byte 1;
    // writing lcr_8n1 then clears it, so that offsets 0 and 1 are data and interrupt enable again.
    uart[line_control] = lcr_dlab;
    uart[data] = divisor_115200;
    uart[irq_enable] = 0;
    uart[line_control] = lcr_8n1;
    uart[fifo_control] = fcr_enable_and_clear;
    uart[modem_control] = mcr_dtr_rts;
}

void console_write(char c) {
    // The nested call goes one level deep, since '\r' is not a newline.
    if (c == '\n')
        console_write('\r');
    while ((uart[line_status] & lsr_thr_empty) == 0) {
    }
    uart[data] = static_cast<uint8_t>(c);
}

void console_flush() {
    // Waits for the shift register too: an empty holding register alone could leave the last
    // character still on its way out.
    while ((uart[line_status] & lsr_idle) == 0) {
    }
}

} // namespace board

extern "C" {

int putchar(int c) {
    board::console_write(static_cast<char>(c));
    // Through unsigned char, so that byte 0xFF returns 255 and not -1, the value of EOF.
    return static_cast<unsigned char>(c);
}

int puts(const char *s) {
    while (*s != '\0')
        board::console_write(*s++);
    board::console_write('\n');
    return 0;
}

int printf(const char *f, ...) {
    output out{true, nullptr, 0};
    va_list args;
    va_start(args, f);
    format(out, f, args);
    va_end(args);
    // The carriage returns that console_write adds are not counted.
    return clamp_to_int(out.length);
}

int vsnprintf(char *buffer, size_t size, const char *f, va_list args) {
    output out{false, buffer, size};
    va_list copy;
    // format consumes the copy, leaving the caller's args where it was.
    va_copy(copy, args);
    format(out, f, copy);
    va_end(copy);
    if (size != 0)
        buffer[out.length < size ? out.length : size - 1] = '\0';
    return clamp_to_int(out.length);
}

int snprintf(char *buffer, size_t size, const char *f, ...) {
    va_list args;
    va_start(args, f);
    const int n = vsnprintf(buffer, size, f, args);
    va_end(args);
    return n;
}

} // extern "C"
