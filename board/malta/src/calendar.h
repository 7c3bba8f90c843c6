// SPDX-License-Identifier: Apache-2.0
// Civil dates (proleptic Gregorian, UTC) to and from days since 1970-01-01.
#ifndef MALTA_SRC_CALENDAR_H
#define MALTA_SRC_CALENDAR_H

#include <stdint.h>

namespace calendar {

struct date_time {
    int32_t year;
    uint32_t month;  // 1 to 12
    uint32_t day;    // 1 to 31
    uint32_t hour;   // 0 to 23
    uint32_t minute; // 0 to 59
    uint32_t second; // 0 to 59
    bool operator==(const date_time &) const = default;
};

constexpr int32_t seconds_per_day = 86400;

// Counted in 400-year eras of 146097 days from a year that starts in March, so
// that the leap day falls at the end of the year.
constexpr int32_t days_from_civil(int32_t year, uint32_t month, uint32_t day) {
    year -= month <= 2 ? 1 : 0;
    const int32_t era = (year >= 0 ? year : year - 399) / 400;
    const auto year_of_era = static_cast<uint32_t>(year - era * 400);
    const uint32_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const uint32_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + static_cast<int32_t>(day_of_era) - 719468;
}

// Seconds of the time service's 32-bit range: 32-bit arithmetic throughout, so
// that the RTC's driver needs none of the 64-bit division routines.
constexpr date_time civil_from_seconds(int32_t seconds) {
    int32_t days = seconds / seconds_per_day;
    int32_t rest = seconds % seconds_per_day;
    if (rest < 0) {
        rest += seconds_per_day;
        --days;
    }
    const int32_t z = days + 719468;
    const int32_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto day_of_era = static_cast<uint32_t>(z - era * 146097);
    const uint32_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const uint32_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const uint32_t mp = (5 * day_of_year + 2) / 153;
    const uint32_t day = day_of_year - (153 * mp + 2) / 5 + 1;
    const uint32_t month = mp < 10 ? mp + 3 : mp - 9;
    const auto year = static_cast<int32_t>(year_of_era + era * 400) + (month <= 2 ? 1 : 0);
    const auto r = static_cast<uint32_t>(rest);
    return {year, month, day, r / 3600, r / 60 % 60, r % 60};
}

constexpr int64_t seconds_from_civil(const date_time &t) {
    return int64_t{days_from_civil(t.year, t.month, t.day)} * seconds_per_day + t.hour * 3600 +
           t.minute * 60 + t.second;
}

// 1 = Sunday, as the RTC counts; 1970-01-01 was a Thursday.
constexpr uint32_t weekday(int32_t seconds) {
    const int32_t days = seconds / seconds_per_day - (seconds % seconds_per_day < 0 ? 1 : 0);
    return static_cast<uint32_t>(((days + 4) % 7 + 7) % 7) + 1;
}

static_assert(days_from_civil(1970, 1, 1) == 0);
static_assert(seconds_from_civil({2026, 1, 1, 0, 0, 0}) == 1767225600);
static_assert(civil_from_seconds(951782400) == date_time{2000, 2, 29, 0, 0, 0});
static_assert(civil_from_seconds(2147483647) == date_time{2038, 1, 19, 3, 14, 7});
static_assert(civil_from_seconds(-1) == date_time{1969, 12, 31, 23, 59, 59});
static_assert(civil_from_seconds(-2147483647 - 1) == date_time{1901, 12, 13, 20, 45, 52});
static_assert(weekday(0) == 5 && weekday(1767225600) == 5); // both Thursdays
static_assert(weekday(-1) == 4 && weekday(-86400) == 4);    // 1969-12-31, a Wednesday

} // namespace calendar

#endif
