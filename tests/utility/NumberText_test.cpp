// Number texts and number parsing, each under the C locale and under a
// comma-decimal locale: the invariant forms must not move, the display and
// locale forms must follow the locale.
#include "app/utility/NumberParse.h"
#include "app/utility/NumberText.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// A value and the invariant text expected for it.
struct TextCase {
  double value;
  const char *text;
};

const TextCase kInvariant[] = {
    {20, " 20"},
    {0, " 0"},
    {-0.0, " 0"},
    {0.25, " .25"},
    {-0.25, "-.25"},
    {-0.5, "-.5"},
    {1.5, " 1.5"},
    {-1234.5678, "-1234.5678"},
    {123456789012345, " 123456789012345"},
    {1234567890123456, " 1.23456789012346E+15"},
    {1e15, " 1E+15"},
    {0.0001, " .0001"},
    {0.00001, " 1E-05"},
    {-1.5e-100, "-1.5E-100"},
    {0.1 + 0.2, " .3"},
    {1.0 / 3.0, " .333333333333333"},
    {DBL_MAX, " 1.79769313486231E+308"},
    {-DBL_MAX, "-1.79769313486231E+308"},
};

// printNumberText is expected to give the invariant text with one trailing blank.
void expectInvariantTable() {
  for (const auto &c : kInvariant) {
    EXPECT_EQ(kv::invariantNumberText(c.value), c.text) << c.value;
    EXPECT_EQ(kv::printNumberText(c.value), std::string(c.text) + " ") << c.value;
  }
}

TEST(InvariantNumberText, TableInCLocale) {
  expectInvariantTable();
}

// The same table under a comma locale shows that the invariant form ignores the locale.
TEST(InvariantNumberText, TableUnderCommaLocale) {
  kvtest::ScopedLocale de;
  ASSERT_TRUE(de.active());
  expectInvariantTable();
}

// Whatever the invariant text writes, the leading-number parse reads back to a
// value that writes the same text again (15 digits survive a round trip).
TEST(InvariantNumberText, LeadingNumberParseReadsItBack) {
  // The tolerance is 1e-14 of the value, which 15 digits can meet, and it is exact for 0. Writing
  // the parsed value again must give the same text.
  const double values[] = {0,       1,        -1,      0.1,      2.5e-7, 1e15,    123456.789, -9.87654321e200,
                           DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN, 1e-300, 6.02e23, 0.0001,     1e-5};
  for (double v : values) {
    const std::string text = kv::invariantNumberText(v);
    const auto back = kv::leadingNumberParseChecked(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(kv::invariantNumberText(*back), text);
    EXPECT_NEAR(*back, v, std::fabs(v) * 1e-14) << text;
  }
}

// A value, a display pattern of zeros with a point, and the expected text.
struct DisplayCase {
  double value;
  const char *pattern;
  const char *text; // with "." standing for the locale's separator
};

// Rounding is half away from zero on the 15-digit decimal form, so 2.5 gives 3, -2.5 gives -3 and
// 2.675 gives 2.68. A negative value that rounds to zero loses its sign. The pattern sets how many
// digits follow the point.
const DisplayCase kDisplay[] = {
    {2.5, "0", "3"},
    {-2.5, "0", "-3"},
    {3.5, "0", "4"},
    {0.4, "0", "0"},
    {-0.4, "0", "0"},
    {1.25, "0.0", "1.3"},
    {-1.25, "0.0", "-1.3"},
    {0.0005, "0.000", "0.001"},
    {0.00049, "0.000", "0.000"},
    {-0.0004, "0.000", "0.000"},
    {2.675, "0.00", "2.68"}, // the double is below 2.675; its 15 digits are not
    {9.9996, "0.000", "10.000"},
    {1234567.891, "0.0", "1234567.9"},
    {0, "0.000", "0.000"},
    {12, "0.000", "12.000"},
    {1e20, "0", "100000000000000000000"},
    {0.12345, "0.0000", "0.1235"},
};

// Each dot of the expected text becomes the separator, so one table serves both locales.
void expectDisplayTable(char separator) {
  for (const auto &c : kDisplay) {
    std::string expected = c.text;
    for (char &ch : expected) {
      if (ch == '.') {
        ch = separator;
      }
    }
    EXPECT_EQ(kv::displayNumberText(c.value, c.pattern), expected) << c.value << " " << c.pattern;
  }
}

TEST(DisplayNumberText, PatternsInCLocale) {
  expectDisplayTable('.');
}

TEST(DisplayNumberText, PatternsUseTheLocaleSeparator) {
  kvtest::ScopedLocale de;
  ASSERT_TRUE(de.active());
  expectDisplayTable(',');
}

struct ParseCase {
  const char *text;
  double value;
};

// The leading parse reads as far as a number goes and gives 0 when none starts. Blanks, tabs and
// line feeds are skipped even inside the number. D serves as an exponent letter like E, and an
// exponent without digits is ignored. &H starts a hex number. A comma ends the number in every
// locale.
const ParseCase kLeading[] = {
    {"12abc", 12},
    {"", 0},
    {"abc", 0},
    {" 1 2 . 5 ", 12.5},
    {"\t-\n3", -3},
    {"+7", 7},
    {".5", 0.5},
    {"-.25", -0.25},
    {"5.", 5},
    {"1,5", 1},
    {"1.5.6", 1.5},
    {"2E3", 2000},
    {"2e-3", 0.002},
    {"2D+2", 200},
    {"2E", 2},
    {"2E+", 2},
    {"1E5x", 100000},
    {"&H1F", 31},
    {"&hff", 255},
    {" &H 1 0", 16},
    {"&HG1", 0},
    {"&H", 0},
    {"&HFFFFFFFF", 4294967295.0},
    {"--1", 0},
    {"1e-400", 0},
    {"\r5", 0}, // only blanks, tabs and line feeds are skipped
};

void expectLeadingTable() {
  for (const auto &c : kLeading) {
    EXPECT_DOUBLE_EQ(kv::leadingNumberParse(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(LeadingNumberParse, TableInCLocale) {
  expectLeadingTable();
}

TEST(LeadingNumberParse, TableUnderCommaLocale) {
  kvtest::ScopedLocale de;
  ASSERT_TRUE(de.active());
  expectLeadingTable();
}

// The checked form gives no value on overflow, while the plain form turns it into 0. An
// underflowing exponent gives a real value, 0.0.
TEST(LeadingNumberParse, OverflowIsNotANumber) {
  EXPECT_FALSE(kv::leadingNumberParseChecked("1e400").has_value());
  EXPECT_FALSE(kv::leadingNumberParseChecked("-9" + std::string(400, '9')).has_value());
  EXPECT_EQ(kv::leadingNumberParse("1e400"), 0);
  EXPECT_EQ(kv::leadingNumberParseChecked("1e99999999999999999999"), std::nullopt);
  EXPECT_EQ(kv::leadingNumberParseChecked("1e-99999999999999999999"), 0.0);
}

struct LocaleCase {
  const char *text;
  std::optional<double> value;
};

TEST(LocaleNumberParse, CLocale) {
  // localeNumberParse accepts only a text that is one whole number, with blanks around it allowed.
  // Trailing words, a comma in the C locale, a second point, hex, nan and inf give no value.
  const LocaleCase cases[] = {
      {"12.5", 12.5}, {" -3 ", -3},  {"+4", 4},    {".5", 0.5}, {"1e3", 1000}, {"1E-2", 0.01}, {"12abc", {}},
      {"", {}},       {"  ", {}},    {"n/a", {}},  {"1,5", {}}, {"1,000", {}}, {"1e", {}},     {"1e400", {}},
      {"-", {}},      {"1.2.3", {}}, {"&H10", {}}, {"nan", {}}, {"inf", {}},   {"\t7\t", 7},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kv::localeNumberParse(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(LocaleNumberParse, CommaLocaleUsesItsSeparators) {
  kvtest::ScopedLocale de;
  ASSERT_TRUE(de.active());
  // Under the comma locale the comma is the decimal separator. The dot only groups digits in
  // threes before the comma, so a dot used as a decimal point is refused. An exponent still works.
  const LocaleCase cases[] = {
      {"12,5", 12.5},   {"-0,25", -0.25}, {"1.234,5", 1234.5}, {"1.234.567", 1234567},
      {"12.5", {}},     {"1.5", {}},      {"1.2345", {}},      {"1234.567,5", {}},
      {".5", {}},       {"1.", {}},       {",5", 0.5},         {"1e3", 1000},
      {"2,5E-1", 0.25}, {"abc", {}},      {"12,5 V", {}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kv::localeNumberParse(c.text), c.value) << '"' << c.text << '"';
  }
}

} // namespace
