// Label texts: multiplier suffixes, automatic decimals, time formats, units.
#include "app/graphs/GraphLabels.h"

#include <gtest/gtest.h>

namespace {

using kv::AxisFormat;
using kv::AxisLabelText;

// ApplyMultiplierSuffix divides by 1000 once for each group from n (-3) to G (3) and names that
// group, so 2.5e-6 becomes 2.5 u. Zero and sizes under 1000 keep no suffix.
TEST(MultiplierSuffix, GroupsOfAThousand) {
  struct Case {
    double value;
    double scaled;
    const char *suffix;
  };
  const Case cases[] = {
      {1500, 1.5, "k"},
      {0.05, 50, "m"},
      {-0.003, -3, "m"},
      {2.5e-6, 2.5, "u"},
      {1e-9, 1, "n"},
      {3.3e9, 3.3, "G"},
      {12e6, 12, "M"},
      {999, 999, ""},
      {0, 0, ""},
      // 1e-8 nudges values a rounding error below a power of ten up to it.
      {999.99999999999, 0.99999999999999, "k"},
      // Groups beyond -3 .. 3 are left alone.
      {2.5e-10, 2.5e-10, ""},
      {4e12, 4e12, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    const auto m = kv::ApplyMultiplierSuffix(c.value);
    EXPECT_NEAR(m.Value, c.scaled, std::abs(c.scaled) * 1e-12);
    EXPECT_EQ(m.Suffix, c.suffix);
  }
}

TEST(AutomaticDecimals, LinearFromTheReferenceLogFromTheValue) {
  // Linear axes take the decimals from the reference as 2 - floor(log10 reference): 0.2 gives 3,
  // 400 gives 0 and 4000 gives -1, while a zero reference gives 0.
  EXPECT_EQ(kv::AutomaticDecimals(123, 0.2, false), 3);
  EXPECT_EQ(kv::AutomaticDecimals(123, 400, false), 0);
  EXPECT_EQ(kv::AutomaticDecimals(123, 4000, false), -1);
  EXPECT_EQ(kv::AutomaticDecimals(123, 0, false), 0);
  // Log axes take them from the value as -floor(log10 value): 0.02 gives 2 and 200 gives -2.
  EXPECT_EQ(kv::AutomaticDecimals(0.02, 2, true), 2);
  EXPECT_EQ(kv::AutomaticDecimals(0.1, 2, true), 1); // 0.1 * 1.0001 stays above 0.1
  EXPECT_EQ(kv::AutomaticDecimals(200, 2, true), -2);
  EXPECT_EQ(kv::AutomaticDecimals(0, 2, true), 0);
  // Zero or negative decimals give a pattern with no fraction digits.
  EXPECT_EQ(kv::DecimalsPattern(-2), "0");
  EXPECT_EQ(kv::DecimalsPattern(0), "0");
  EXPECT_EQ(kv::DecimalsPattern(3), "0.000");
}

// The helper builds a number-mode format; the pattern is used only when automatic decimals are
// off.
AxisFormat numberFormat(bool autoDecimals, bool multiplier, std::string pattern = "0.000",
                        std::string suffix = "") {
  AxisFormat f;
  f.FormatMode = kv::kFormatNumber;
  f.AutoFormatBasicNumber = autoDecimals;
  f.UseMultiplierSuffix = multiplier;
  f.pattern = std::move(pattern);
  f.UnitSuffix = std::move(suffix);
  return f;
}

TEST(AxisLabelText, Numbers) {
  struct Case {
    const char *name;
    double value, reference;
    AxisFormat format;
    bool log;
    const char *text;
  };
  const Case cases[] = {
      {"0.05 on a 0.2 axis", 0.05, 0.2, numberFormat(true, true), false, "50m"},
      // No suffix for 0, so the reference is not scaled: 2 - floor(log10 0.2) = 3.
      {"0 on a 0.2 axis", 0, 0.2, numberFormat(true, true), false, "0.000"},
      {"1500 on a 4000 axis", 1500, 4000, numberFormat(true, true), false, "1.50k"},
      {"volts", -200, 400, numberFormat(true, true, "0.0", " V "), false, "-200 V "},
      {"amperes", 0.2, 0.4, numberFormat(true, true, "0.0", " A "), false, "200m A "},
      {"milliamperes in the low range", -0.00025, 0.001, numberFormat(true, true, "0.0", " A "), false,
       "-250u A "},
      {"automatic decimals alone", 0.05, 0.2, numberFormat(true, false), false, "0.050"},
      {"the pattern", 3.14159, 1, numberFormat(false, false, "0.0"), false, "3.1"},
      {"the pattern with a multiplier", 1500, 1, numberFormat(false, true, "0.00"), false, "1.50k"},
      {"log axis minor", 0.02, 3, numberFormat(true, false), true, "0.02"},
      {"log axis decade", 200, 3, numberFormat(true, false), true, "200"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AxisLabelText(c.value, c.reference, c.format, kv::kFormatNumber, c.log), c.text);
  }
}

TEST(AxisLabelText, OtherModesKeepTheUnitSuffix) {
  AxisFormat f = numberFormat(true, true, "0", " s");
  EXPECT_EQ(AxisLabelText(12, 1, f, kv::kFormatNone, false), " s");
  EXPECT_EQ(AxisLabelText(12, 1, f, 4, false), "??? s");
  EXPECT_EQ(AxisLabelText(12, 1, f, -1, false), "??? s");
  EXPECT_EQ(AxisLabelText(75.5, 1, f, kv::kFormatTime, false), "1:15.5 s");
}

// Mode 2 adds minutes and hours only once the time reaches them, while mode 3 always shows
// three-digit hours and minutes. The pattern's length sets the decimals of the seconds. A small
// negative time that rounds to zero loses its sign.
TEST(TimeLabelText, SecondsMinutesHours) {
  struct Case {
    double seconds;
    int mode;
    const char *pattern;
    const char *text;
  };
  const Case cases[] = {
      {12.25, 2, "00", "12.25"},
      {75.5, 2, "0", "1:15.5"},
      {65, 2, "0", "1:05.0"},
      {3725.25, 2, "00", "1:02:05.25"},
      {75.5, 3, "0", "000:01:15.5"},
      {3725.25, 3, "00", "001:02:05.25"},
      {0, 2, "000", "0.000"},
      // Rounded before it is split: never ":60".
      {59.96, 2, "0", "1:00.0"},
      {3599.99, 2, "0", "1:00:00.0"},
      // A negative time keeps its sign in front.
      {-75.5, 2, "0", "-1:15.5"},
      {-0.01, 2, "0", "0.0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(kv::TimeLabelText(c.seconds, c.mode, c.pattern), c.text);
  }
}

} // namespace
