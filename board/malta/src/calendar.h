// SPDX-License-Identifier: Apache-2.0
// Civil dates (Gregorian, UTC) of the years 1970 to 2099, to and from seconds
// since 1970-01-01: the RTC's two-digit years are read as 1970 to 2069 and the
// time service's seconds end in 2038. Every fourth year of them is a leap year
// (2000 too), so years go in four-year cycles; 32-bit arithmetic throughout, so
// that the RTC's driver needs none of the 64-bit routines.
#ifndef MALTA_SRC_CALENDAR_H
#define MALTA_SRC_CALENDAR_H

#include <stdint.h>

namespace calendar {

struct date_time {
    uint32_t year;   // 1970 to 2099
    uint32_t month;  // 1 to 12
    uint32_t day;    // 1 to 31
    uint32_t hour;   // 0 to 23
    uint32_t minute; // 0 to 59
    uint32_t second; // 0 to 59
    bool operator==(const date_time &) const = default;
};

constexpr uint32_t seconds_per_day = 86400;
constexpr uint32_t days_per_cycle = 4 * 365 + 1; // from a leap year on

// Days of a common year before each month.
constexpr uint16_t days_before_month[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

constexpr uint32_t days_before(uint32_t year, uint32_t month) {
    return days_before_month[month - 1] + (year % 4 == 0 && month > 2 ? 1 : 0);
}

// Seconds since 1970, which pass 2^31 in 2038: the caller takes them as it can.
constexpr uint32_t seconds_since_1970(const date_time &t) {
    const uint32_t years = t.year - 1970;
    const uint32_t days = years * 365 + (years + 1) / 4 + days_before(t.year, t.month) + t.day - 1;
    return days * seconds_per_day + t.hour * 3600 + t.minute * 60 + t.second;
}

constexpr date_time civil_from_seconds(uint32_t seconds) {
    // Days from 1968-01-01, the start of a cycle.
    const uint32_t days = seconds / seconds_per_day + 2 * 365 + 1;
    const uint32_t in_cycle = days % days_per_cycle;
    // The cycle's leap year first, then three of 365 days.
    const uint32_t year_in_cycle = in_cycle < 366 ? 0 : (in_cycle - 1) / 365;
    const uint32_t year = 1968 + days / days_per_cycle * 4 + year_in_cycle;
    const uint32_t day_of_year = in_cycle - (year_in_cycle == 0 ? 0 : year_in_cycle * 365 + 1);
    uint32_t month = 1;
    while (month < 12 && day_of_year >= days_before(year, month + 1))
        ++month;
    const uint32_t rest = seconds % seconds_per_day;
    return {year,        month,          day_of_year - days_before(year, month) + 1,
            rest / 3600, rest / 60 % 60, rest % 60};
}

// 1 = Sunday, as the RTC counts; 1970-01-01 was a Thursday.
constexpr uint32_t weekday(uint32_t seconds) {
    return (seconds / seconds_per_day + 4) % 7 + 1;
}

static_assert(seconds_since_1970({1970, 1, 1, 0, 0, 0}) == 0);
static_assert(seconds_since_1970({2026, 1, 1, 0, 0, 0}) == 1767225600);
static_assert(seconds_since_1970({2038, 1, 19, 3, 14, 7}) == 2147483647);
static_assert(seconds_since_1970({2069, 12, 31, 23, 59, 59}) == 3155759999u);
static_assert(civil_from_seconds(0) == date_time{1970, 1, 1, 0, 0, 0});
static_assert(civil_from_seconds(68255999) == date_time{1972, 2, 29, 23, 59, 59});
static_assert(civil_from_seconds(68256000) == date_time{1972, 3, 1, 0, 0, 0});
static_assert(civil_from_seconds(951782400) == date_time{2000, 2, 29, 0, 0, 0});
static_assert(civil_from_seconds(978220800) == date_time{2000, 12, 31, 0, 0, 0});
static_assert(civil_from_seconds(2147483647) == date_time{2038, 1, 19, 3, 14, 7});
static_assert(civil_from_seconds(3155759999u) == date_time{2069, 12, 31, 23, 59, 59});
static_assert(weekday(0) == 5 && weekday(1767225600) == 5); // both Thursdays
static_assert(weekday(951782400) == 3);                     // 2000-02-29, a Tuesday

// Every day of the range, both ways: each date's seconds give the date back.
constexpr bool round_trips(uint32_t first_year, uint32_t last_year) {
    for (uint32_t year = first_year; year <= last_year; ++year)
        for (uint32_t month = 1; month <= 12; ++month) {
            const uint32_t days =
                (month == 12 ? 365 + (year % 4 == 0 ? 1 : 0) : days_before(year, month + 1)) -
                days_before(year, month);
            for (uint32_t day = 1; day <= days; ++day) {
                const date_time t{year, month, day, 23, 59, 58};
                if (!(civil_from_seconds(seconds_since_1970(t)) == t))
                    return false;
            }
        }
    return true;
}
static_assert(round_trips(1970, 2020) && round_trips(2021, 2069));

} // namespace calendar

#endif
