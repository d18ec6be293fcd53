// The dates the instrument reports (birth and last calibration), kept the way
// the platform's date type keeps them: a count of days from 30 December 1899
// (day 0), covering 1 January 100 to 31 December 9999.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

class RegisterDate {
public:
  static constexpr std::int32_t kFirstDay = -657434; // 100-01-01
  static constexpr std::int32_t kLastDay = 2958465;  // 9999-12-31

  // Day 0: 30 December 1899, what an impossible calendar date turns into.
  RegisterDate() = default;

  // The date `days` after 30 December 1899; nullopt outside kFirstDay..kLastDay.
  static std::optional<RegisterDate> fromDayCount(std::int32_t days);
  // A calendar date with the year taken as written; nullopt when it is not a
  // valid date between the years 100 and 9999.
  static std::optional<RegisterDate> fromCalendar(int year, int month, int day);
  // As the platform builds a date from the fields of a register date: a year of
  // 0..29 means 2000..2029 and 30..99 means 1930..1999; a combination that is
  // not a valid calendar date gives day 0.
  static RegisterDate fromRegisterFields(int year, int month, int day);
  // The value the date outputs hold before a read and after a failed one:
  // year 1, month 1, day 1 read through the two-digit window, 1 January 2001.
  static RegisterDate fallback();
  // A date of register 1 as the instrument sends it, "y2024-m3-d15": three
  // fields separated by "-", each a letter ("y", "m", "d") and a decimal number.
  // A field that does not start with its letter counts as 1; a text that does
  // not split into exactly three fields is year 1, month 1, day 1.
  static RegisterDate parse(std::string_view text);

  std::int32_t dayCount() const { return days_; }
  int year() const;
  unsigned month() const;
  unsigned day() const;

  // "yyyy-mm-dd", the same whatever the locale.
  std::string isoText() const;
  // The date through strftime with `pattern` under the process locale; "%x" is
  // the locale's short date form.
  std::string format(const char *pattern = "%x") const;

  friend auto operator<=>(const RegisterDate &, const RegisterDate &) = default;

private:
  explicit RegisterDate(std::int32_t days) : days_(days) {}
  std::int32_t days_ = 0;
};

} // namespace kv
