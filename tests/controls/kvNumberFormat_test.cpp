/*
 * Table-driven check of kv::formatNumberPattern: each value and pattern must give the exact text,
 * so 2.25 with "0.0" rounds away from zero to "2.3", and -0.004 rounded to "0.00" loses its minus
 * sign.
 */
#include "controls/common/kvNumberFormat.h"

#include <gtest/gtest.h>

TEST(NumberPattern, FormatsTheUsualPatterns) {
  struct Case {
    double value;
    const char *pattern;
    const char *expected;
  };
  const Case cases[] = {
      {-60, "0.0", "-60.0"},
      {2.25, "0.0", "2.3"},
      {-2.25, "0.0", "-2.3"},
      {0.004, "0.00", "0.00"},
      {-0.004, "0.00", "0.00"},
      {100, "0", "100"},
      {0.5, "#.##", ".5"},
      {1234567.891, "#,##0.0", "1,234,567.9"},
      {12.5, "0.0 V", "12.5 V"},
      {-3, "0.0;(0.0)", "(3.0)"},
      {0, "0.0;-0.0;\"zero\"", "zero"},
      {0.25, "0%", "25%"},
      {7, "", "7"},
      {0.125, "", "0.125"},
      {3, "\\#0", "#3"},
      {1e20, "0", "100000000000000000000"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kv::formatNumberPattern(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
  }
  // The third argument replaces the decimal point and the fourth replaces the grouping mark, so
  // 1234.5 becomes "1.234,5".
  EXPECT_EQ(kv::formatNumberPattern(1.5, "0.00", ','), "1,50");
  EXPECT_EQ(kv::formatNumberPattern(1234.5, "#,##0.0", ',', '.'), "1.234,5");
}
