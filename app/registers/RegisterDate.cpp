/*
 * Converts between day counts from 30 December 1899 and calendar dates through std::chrono's civil
 * calendar, shifting by kUnixEpochDay between the two origins. The factories validate their input
 * or apply the two-digit-year window, and parse splits the instrument's dash-separated text into
 * three lettered fields. The accessors and formatters derive year, month and day from the stored
 * count on each call.
 */
#include "app/registers/RegisterDate.h"

#include "app/registers/RegisterValues.h"
#include "app/utility/NumberParse.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace kv {

namespace {

// 1970-01-01, where the standard calendar counts from, is day 25569.
constexpr std::int32_t kUnixEpochDay = 25569;

std::chrono::year_month_day calendarOf(std::int32_t days) {
  return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{days - kUnixEpochDay}}};
}

// Splits on every dash and keeps empty pieces: "y2024-m3-d15" gives three fields, "a--b" gives
// three with an empty middle one, and an empty text gives one empty field.
std::vector<std::string_view> splitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dash = text.find('-', start);
    if (dash == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, dash - start));
    start = dash + 1;
  }
}

int fieldValue(std::string_view field, char letter) {
  if (field.empty() || field.front() != letter) {
    return 1;
  }
  return roundToInt32(leadingNumberParse(field.substr(1)));
}

} // namespace

std::optional<RegisterDate> RegisterDate::fromDayCount(std::int32_t days) {
  if (days < kFirstDay || days > kLastDay) {
    return std::nullopt;
  }
  return RegisterDate(days);
}

std::optional<RegisterDate> RegisterDate::fromCalendar(int year, int month, int day) {
  // Checked before the chrono date is built, so only years 100 to 9999 and in-range month and day
  // numbers reach it, which matches kFirstDay..kLastDay.
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) {
    return std::nullopt;
  }
  const std::chrono::year_month_day ymd{std::chrono::year{year},
                                        std::chrono::month{static_cast<unsigned>(month)},
                                        std::chrono::day{static_cast<unsigned>(day)}};
  // ok() rejects day and month combinations that do not exist, such as 30 February or 31 April.
  if (!ymd.ok()) {
    return std::nullopt;
  }
  const auto sinceEpoch = std::chrono::sys_days{ymd}.time_since_epoch().count();
  // Example: 1970-01-01 is 0 days after the Unix epoch, which gives day 25569.
  return RegisterDate(static_cast<std::int32_t>(sinceEpoch) + kUnixEpochDay);
}

RegisterDate RegisterDate::fromRegisterFields(int year, int month, int day) {
  // Example: 24 becomes 2024 and 45 becomes 1945. Years of 100 and above pass unchanged, while
  // negative years fail fromCalendar and give day 0.
  if (year >= 0 && year <= 29) {
    year += 2000;
  } else if (year >= 30 && year <= 99) {
    year += 1900;
  }
  return fromCalendar(year, month, day).value_or(RegisterDate());
}

RegisterDate RegisterDate::fallback() {
  return fromRegisterFields(1, 1, 1);
}

RegisterDate RegisterDate::parse(std::string_view text) {
  const std::vector<std::string_view> fields = splitFields(text);
  if (fields.size() != 3) {
    return fallback();
  }
  return fromRegisterFields(fieldValue(fields[0], 'y'), fieldValue(fields[1], 'm'),
                            fieldValue(fields[2], 'd'));
}

int RegisterDate::year() const {
  return static_cast<int>(calendarOf(days_).year());
}

unsigned RegisterDate::month() const {
  return static_cast<unsigned>(calendarOf(days_).month());
}

unsigned RegisterDate::day() const {
  return static_cast<unsigned>(calendarOf(days_).day());
}

std::string RegisterDate::isoText() const {
  char text[16];
  // The year is always 1899..9999 and the month and day take two digits each, so the ten
  // characters fit the 16-byte buffer.
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", year(), month(), day());
  return text;
}

std::string RegisterDate::format(const char *pattern) const {
  const auto ymd = calendarOf(days_);
  std::tm tm{};
  tm.tm_year = static_cast<int>(ymd.year()) - 1900;
  tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  // c_encoding counts Sunday as 0, as tm_wday does; tm_yday counts from 0 on 1 January.
  tm.tm_wday = static_cast<int>(std::chrono::weekday{std::chrono::sys_days{ymd}}.c_encoding());
  tm.tm_yday = static_cast<int>(
      (std::chrono::sys_days{ymd} - std::chrono::sys_days{ymd.year() / std::chrono::January / 1}).count());
  tm.tm_isdst = -1;
  char text[256];
  // strftime returns 0 when the result does not fit in 256 bytes, which gives an empty string; a
  // null pattern falls back to %x.
  const std::size_t n = std::strftime(text, sizeof text, pattern != nullptr ? pattern : "%x", &tm);
  return std::string(text, n);
}

} // namespace kv
