// SPDX-License-Identifier: Apache-2.0
// The time of day from the southbridge's MC146818-compatible RTC, through the ISA
// index and data ports 0x70/0x71. The RTC's own format (BCD or binary, 12 or 24
// hours) is read from its register B and kept. The two-digit year is read as 1970
// to 2069; the 32-bit seconds of the time service end in 2038. Setting the time
// also sets the century byte that PC-compatible RTCs keep at 0x32, from which the
// RTC counts its own calendar (day of the week, leap years).
#include "calendar.h"
#include "masked_region.h"

#include <mips/sbd.h>
#include <stdint.h>

namespace {

auto *const rtc_index = reinterpret_cast<volatile uint8_t *>(0xb8000070);
auto *const rtc_data = reinterpret_cast<volatile uint8_t *>(0xb8000071);

enum reg : uint8_t {
    seconds = 0,
    minutes = 2,
    hours = 4,
    weekday = 6,
    day = 7,
    month = 8,
    year = 9,
    status_a = 10,
    status_b = 11,
    century = 0x32,
};

constexpr uint8_t a_update_in_progress = 0x80;
constexpr uint8_t b_set = 0x80; // stops the updates while the time is written
constexpr uint8_t b_binary = 0x04;
constexpr uint8_t b_24_hour = 0x02;
constexpr uint8_t hour_pm = 0x80;

uint8_t read(reg r) {
    *rtc_index = r;
    return *rtc_data;
}

void write(reg r, uint8_t value) {
    *rtc_index = r;
    *rtc_data = value;
}

struct format {
    bool binary;
    bool hours_24;

    [[gnu::always_inline]] uint32_t decode(uint8_t v) const {
        return binary ? v : (v >> 4) * 10 + (v & 0x0f);
    }
    uint8_t encode(uint32_t v) const {
        return static_cast<uint8_t>(binary ? v : (v / 10) << 4 | v % 10);
    }

    uint32_t decode_hour(uint8_t v) const {
        if (hours_24)
            return decode(v);
        const uint32_t h = decode(v & ~hour_pm) % 12; // 12 AM is midnight
        return (v & hour_pm) ? h + 12 : h;
    }
    uint8_t encode_hour(uint32_t h) const {
        if (hours_24)
            return encode(h);
        const uint32_t h12 = h % 12 == 0 ? 12 : h % 12;
        return static_cast<uint8_t>(encode(h12) | (h >= 12 ? hour_pm : 0));
    }
};

format format_of(uint8_t b) {
    return {(b & b_binary) != 0, (b & b_24_hour) != 0};
}

// The registers of one reading, in the order they are read.
constexpr reg reading_order[] = {year, month, day, hours, minutes, seconds};

struct raw_reading {
    uint8_t value[sizeof reading_order];
    bool operator==(const raw_reading &) const = default;
};

raw_reading read_once() {
    while (read(status_a) & a_update_in_progress) {
    }
    raw_reading r;
    for (uint32_t i = 0; i < sizeof reading_order; ++i)
        r.value[i] = read(reading_order[i]);
    return r;
}

// Two equal readings in a row: no update of the RTC fell inside either. Decoded
// once, when settled.
calendar::date_time read_settled() {
    const board::masked_region masked;
    const format f = format_of(read(status_b));
    raw_reading now = read_once();
    for (raw_reading again = read_once(); !(again == now); again = read_once())
        now = again;
    const uint8_t *const v = now.value;
    const uint32_t yy = f.decode(v[0]);
    return {yy < 70 ? 2000 + yy : 1900 + yy,
            f.decode(v[1]),
            f.decode(v[2]),
            f.decode_hour(v[3]),
            f.decode(v[4]),
            f.decode(v[5])};
}

} // namespace

extern "C" {

int _sbd_gettod(void) {
    return static_cast<int>(calendar::seconds_since_1970(read_settled()));
}

// A time before 1970 is beyond the RTC's year and leaves it as it is.
void _sbd_settod(int seconds_since_1970) {
    if (seconds_since_1970 < 0)
        return;
    const auto since_1970 = static_cast<uint32_t>(seconds_since_1970);
    const calendar::date_time t = calendar::civil_from_seconds(since_1970);
    const board::masked_region masked;
    const uint8_t b = read(status_b);
    const format f = format_of(b);
    // The hour apart, in its own format; the rest in a loop of one encoding, which
    // keeps the driver small.
    static constexpr reg field_regs[] = {seconds, minutes, weekday, day, month, year, century};
    const uint32_t field_values[] = {t.second,    t.minute, calendar::weekday(since_1970),
                                     t.day,       t.month,  t.year % 100,
                                     t.year / 100};
    write(status_b, b | b_set);
    write(hours, f.encode_hour(t.hour));
    for (uint32_t i = 0; i < sizeof field_regs; ++i)
        write(field_regs[i], f.encode(field_values[i]));
    write(status_b, b & ~b_set);
}

} // extern "C"
