// SPDX-License-Identifier: Apache-2.0
// The RTC: _sbd_settod writes the time of day in whatever format the RTC is set to
// (BCD or binary, 24 or 12 hours), _sbd_gettod reads it back, and settimeofday
// reaches it.
#include "check.h"

#include <mips/sbd.h>
#include <stdint.h>
#include <sys/time.h>

namespace {

auto *const rtc_index = reinterpret_cast<volatile uint8_t *>(0xb8000070);
auto *const rtc_data = reinterpret_cast<volatile uint8_t *>(0xb8000071);

uint8_t rtc_read(uint8_t reg) {
    *rtc_index = reg;
    return *rtc_data;
}

void rtc_write(uint8_t reg, uint8_t value) {
    *rtc_index = reg;
    *rtc_data = value;
}

constexpr uint8_t reg_hours = 4, reg_weekday = 6, reg_day = 7, reg_month = 8, reg_year = 9;
constexpr uint8_t reg_century = 0x32;
constexpr uint8_t reg_b = 11;
constexpr uint8_t b_binary = 0x04, b_24_hour = 0x02;

struct format {
    const char *name;
    uint8_t bits; // of register B
};
const format formats[] = {
    {"BCD, 24 h", b_24_hour},
    {"binary, 24 h", b_binary | b_24_hour},
    {"BCD, 12 h", 0},
    {"binary, 12 h", b_binary},
};

struct row {
    int32_t seconds;
    const char *date;
    uint8_t hours[4];   // the hours register, in each format above
    uint8_t weekday;    // 1 = Sunday
    uint8_t dmy_bcd[4]; // day, month, year, century in BCD; in binary the same numbers
};
const row rows[] = {
    {0, "1970-01-01 00:00:00", {0x00, 0x00, 0x12, 0x0c}, 5, {0x01, 0x01, 0x70, 0x19}},
    {946681200, "1999-12-31 23:00:00", {0x23, 0x17, 0x91, 0x8b}, 6, {0x31, 0x12, 0x99, 0x19}},
    {951825600, "2000-02-29 12:00:00", {0x12, 0x0c, 0x92, 0x8c}, 3, {0x29, 0x02, 0x00, 0x20}},
    {1709298000, "2024-03-01 13:00:00", {0x13, 0x0d, 0x81, 0x81}, 6, {0x01, 0x03, 0x24, 0x20}},
    {2145916798, "2037-12-31 23:59:58", {0x23, 0x17, 0x91, 0x8b}, 5, {0x31, 0x12, 0x37, 0x20}},
};

uint8_t from_bcd(uint8_t v) {
    return static_cast<uint8_t>((v >> 4) * 10 + (v & 0x0f));
}

void round_trip(const format &f, int fi, const row &r) {
    _sbd_settod(r.seconds);
    // The RTC goes on counting: a second may pass before the reading (none of the
    // rows is a second away from a change of hour or day).
    const int back = _sbd_gettod();
    if (back < r.seconds || back > r.seconds + 1) {
        printf("%s, %s: read back %d, expected %d\n", f.name, r.date, back, r.seconds);
        ++check::failures;
    }
    CHECK_EQ(rtc_read(reg_hours), r.hours[fi]);
    CHECK_EQ(rtc_read(reg_weekday), r.weekday);
    const bool binary = (f.bits & b_binary) != 0;
    const uint8_t dmy[4] = {rtc_read(reg_day), rtc_read(reg_month), rtc_read(reg_year),
                            rtc_read(reg_century)};
    for (int i = 0; i < 4; ++i)
        CHECK_EQ(dmy[i], binary ? from_bcd(r.dmy_bcd[i]) : r.dmy_bcd[i]);
}

void in_every_format() {
    const uint8_t b = rtc_read(reg_b);
    for (int fi = 0; fi < 4; ++fi) {
        rtc_write(reg_b, static_cast<uint8_t>((b & ~(b_binary | b_24_hour)) | formats[fi].bits));
        for (const row &r : rows)
            round_trip(formats[fi], fi, r);
    }
    rtc_write(reg_b, b);
}

void before_1970_is_not_kept() {
    _sbd_settod(1000000000);
    _sbd_settod(-1);
    CHECK_IN(_sbd_gettod(), 1000000000, 1000000001);
}

void settimeofday_sets_the_rtc() {
    const timeval tv = {1907757296, 500000}; // 2030-06-15 12:34:56.5
    CHECK_EQ(settimeofday(&tv, nullptr), 0);
    CHECK_IN(_sbd_gettod(), 1907757296, 1907757297);
}

} // namespace

int main() {
    in_every_format();
    before_1970_is_not_kept();
    settimeofday_sets_the_rtc();
    return check::result();
}
