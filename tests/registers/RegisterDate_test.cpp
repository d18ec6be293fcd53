// Register dates: the text the instrument sends, the two-digit year window,
// impossible dates, the day count from 30 December 1899 and the formatters.
#include "app/registers/RegisterDate.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using kv::RegisterDate;

// Each field is a letter followed by digits, in the order y, m, d. A field whose letter is wrong
// (case counts) becomes 1, so "x2024" gives year 1, which the two-digit window turns into 2001.
// Any number of dash-separated fields other than three gives 2001-01-01. A date the calendar
// lacks, or a year past 9999, gives day 0.
TEST(RegisterDate, ParsesTheInstrumentsDateText) {
  const std::pair<const char *, const char *> cases[] = {
      {"y2024-m3-d15", "2024-03-15"},
      {"y2024-m03-d05", "2024-03-05"},
      {"y2024-m2-d29", "2024-02-29"},
      // Two-digit years: 0..29 are 2000..2029, 30..99 are 1930..1999.
      {"y24-m3-d15", "2024-03-15"},
      {"y29-m12-d31", "2029-12-31"},
      {"y30-m1-d1", "1930-01-01"},
      {"y99-m12-d31", "1999-12-31"},
      {"y-m1-d1", "2000-01-01"}, // no digits: year 0
      // A field without its letter counts as 1.
      {"x2024-m3-d15", "2001-03-15"},
      {"Y2024-m3-d15", "2001-03-15"},
      {"y2024-q3-d15", "2024-01-15"},
      {"y2024-m3-15", "2024-03-01"},
      // Not exactly three fields: year 1, month 1, day 1.
      {"y2024-m3", "2001-01-01"},
      {"", "2001-01-01"},
      {"y2024-m3-d15-d16", "2001-01-01"},
      {"y-5-m1-d1", "2001-01-01"},
      // Not a calendar date: day 0.
      {"y2023-m2-d29", "1899-12-30"},
      {"y2024-m2-d30", "1899-12-30"},
      {"y2024-m13-d1", "1899-12-30"},
      {"y2024-m0-d1", "1899-12-30"},
      {"y2024-m1-d0", "1899-12-30"},
      {"y10000-m1-d1", "1899-12-30"},
      {"y99999999999-m1-d1", "1899-12-30"},
  };
  for (const auto &[text, iso] : cases) {
    EXPECT_EQ(RegisterDate::parse(text).isoText(), iso) << text;
  }
}

// Day 0 is 1899-12-30, so 1900-01-01 is day 2 and 1900-03-01 is day 31 + 28 + 2 = 61. fromCalendar
// and fromDayCount give an empty optional outside years 100 to 9999, whose ends are kFirstDay and
// kLastDay.
TEST(RegisterDate, CountsDaysFromTheEndOf1899) {
  EXPECT_EQ(RegisterDate().dayCount(), 0);
  EXPECT_EQ(RegisterDate().isoText(), "1899-12-30");
  EXPECT_EQ(RegisterDate::fallback().dayCount(), 36892);
  EXPECT_EQ(RegisterDate::fallback().isoText(), "2001-01-01");
  EXPECT_EQ(RegisterDate::fromCalendar(1900, 1, 1)->dayCount(), 2);
  EXPECT_EQ(RegisterDate::fromCalendar(1900, 3, 1)->dayCount(), 61); // 1900 was not a leap year
  EXPECT_EQ(RegisterDate::fromCalendar(1899, 12, 29)->dayCount(), -1);
  EXPECT_EQ(RegisterDate::fromCalendar(100, 1, 1)->dayCount(), RegisterDate::kFirstDay);
  EXPECT_EQ(RegisterDate::fromCalendar(9999, 12, 31)->dayCount(), RegisterDate::kLastDay);
  EXPECT_FALSE(RegisterDate::fromCalendar(99, 12, 31));
  EXPECT_FALSE(RegisterDate::fromCalendar(10000, 1, 1));
  EXPECT_FALSE(RegisterDate::fromDayCount(RegisterDate::kLastDay + 1));
  EXPECT_FALSE(RegisterDate::fromDayCount(RegisterDate::kFirstDay - 1));

  // Day 45366 is 2024-03-15. fromRegisterFields maps the two-digit year 24 through the same
  // window, and dates order by calendar.
  const RegisterDate d = *RegisterDate::fromDayCount(45366);
  EXPECT_EQ(d.isoText(), "2024-03-15");
  EXPECT_EQ(d.year(), 2024);
  EXPECT_EQ(d.month(), 3u);
  EXPECT_EQ(d.day(), 15u);
  EXPECT_EQ(RegisterDate::fromCalendar(2024, 3, 15), d);
  EXPECT_LT(RegisterDate::fallback(), d);
  EXPECT_EQ(RegisterDate::fromRegisterFields(24, 3, 15), d);
}

TEST(RegisterDate, FormatsThroughStrftime) {
  // format uses strftime, whose day names follow LC_TIME, so the C locale is set here and the
  // earlier one restored at the end. The name is copied first because setlocale may overwrite the
  // buffer it returned.
  const std::string saved = std::setlocale(LC_TIME, nullptr);
  std::setlocale(LC_TIME, "C");
  const RegisterDate d = *RegisterDate::fromCalendar(2024, 3, 15);
  // Without a pattern the text is month/day/two-digit year.
  EXPECT_EQ(d.format(), "03/15/24");
  EXPECT_EQ(d.format("%d.%m.%Y"), "15.03.2024");
  EXPECT_EQ(d.format("%A %j"), "Friday 075");
  EXPECT_EQ(RegisterDate().format("%Y-%m-%d %a"), "1899-12-30 Sat");
  // Years below 1000 keep four digits in the ISO text.
  EXPECT_EQ(RegisterDate::fromCalendar(100, 1, 1)->isoText(), "0100-01-01");
  std::setlocale(LC_TIME, saved.c_str());
}

} // namespace
