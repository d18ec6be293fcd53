/*
 * Checks the settings module's text-to-number helpers and its list selection. Each number helper
 * is run against a table of typed text and expected results, first under the C locale and then
 * under a decimal-comma locale set by ScopedLocale. Failures print the typed text. SelectListCode
 * is driven through a fake list control that records the position it is asked to select.
 */
#include "app/settings/modMisc.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

namespace {

struct FileTextCase {
  const char *typed;
  const char *written;
};

// Under the C locale, written text drops the leading zero of a fraction and puts a blank where a
// minus would go. Anything that is not wholly a number, such as "12 V", is written as " 0".
TEST(NumberTextForFile, CLocale) {
  const FileTextCase cases[] = {
      {"20", " 20"},       {"-0.5", "-.5"},  {"n/a", " 0"},  {"", " 0"},
      {" 1.25 ", " 1.25"}, {"1e3", " 1000"}, {"12 V", " 0"}, {"0.1", " .1"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kv::NumberTextForFile(c.typed), c.written) << c.typed;
  }
}

// Commas are read as the decimal mark and points as grouping, so "1.234,5" is 1234.5. The written
// text uses a point, and "1.5" counts as no number.
TEST(NumberTextForFile, CommaLocaleReadsCommasAndWritesPoints) {
  // The test fails, rather than quietly running under the C locale, when this locale cannot be
  // set.
  kvtest::ScopedLocale de;
  ASSERT_TRUE(de.active());
  const FileTextCase cases[] = {
      {"20", " 20"},          {"-0,5", "-.5"},    {"n/a", " 0"},
      {"1.234,5", " 1234.5"}, {"0,001", " .001"}, {"1.5", " 0"}, // not a number under these rules
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kv::NumberTextForFile(c.typed), c.written) << c.typed;
  }
}

struct DoubleCase {
  const char *typed;
  double value;
};

// A leading number is taken and the rest ignored, so "12abc" gives 12 and "1,5" gives 1. "&H10" is
// read as hexadecimal 16.
TEST(TextToDouble, CLocale) {
  const DoubleCase cases[] = {
      {"12abc", 12}, {"", 0}, {"abc", 0}, {"-2.5", -2.5}, {"1,5", 1}, {"&H10", 16}, {" 3 ", 3},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kv::TextToDouble(c.typed), c.value) << c.typed;
  }
}

// The locale's reading wins when it can read the whole text. "1.500" is 1500 by grouping, while
// "2.5" falls back to the leading-number parse.
TEST(TextToDouble, CommaLocalePrefersTheLocaleWhenItReadsTheText) {
  kvtest::ScopedLocale de;
  ASSERT_TRUE(de.active());
  const DoubleCase cases[] = {
      {"1,5", 1.5},    {"2.5", 2.5}, // the locale cannot read it: leading-number parse
      {"1.500", 1500}, {"12abc", 12}, {"", 0}, {"-0,25", -0.25},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kv::TextToDouble(c.typed), c.value) << c.typed;
  }
}

struct LongCase {
  const char *typed;
  std::int32_t value;
};

// Half-way values round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
// Anything outside the 32-bit range, such as 2147483648 or 1e10, gives 0. Both locale tests share
// this table.
void expectLongTable() {
  const LongCase cases[] = {
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {"2.51", 3},
      {"7 cycles", 7},
      {"", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483648},
      {"2147483648", 0},
      {"1e10", 0},
      {"&HFF", 255},
      {"1,5", 1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kv::TextToLong(c.typed), c.value) << c.typed;
  }
}

TEST(TextToLong, CLocale) {
  expectLongTable();
}

TEST(TextToLong, CommaLocaleChangesNothing) {
  kvtest::ScopedLocale de;
  ASSERT_TRUE(de.active());
  expectLongTable();
}

// Stands in for a list control and keeps the last position it was asked to select. The list has
// three entries by default.
class FakeList : public kv::ListCodeControl {
public:
  std::string Tag() const override { return tag; }
  std::int32_t ListCount() const override { return count; }
  void SelectListPosition(std::int32_t position) override { selected = position; }
  std::string tag;
  std::int32_t count = 3;
  std::int32_t selected = 0;
};

// Code n selects position n+1 only while that fits the list's count. Codes 3 and -1, the tag "F"
// and a null control all leave the selection as it was.
TEST(SelectListCode, SelectsCodePlusOneWithinTheList) {
  FakeList list;
  kv::SelectListCode(&list, 0);
  EXPECT_EQ(list.selected, 1);
  kv::SelectListCode(&list, 2);
  EXPECT_EQ(list.selected, 3);
  kv::SelectListCode(&list, 3);
  EXPECT_EQ(list.selected, 3);
  kv::SelectListCode(&list, -1);
  EXPECT_EQ(list.selected, 3);
  list.tag = "F";
  kv::SelectListCode(&list, 1);
  EXPECT_EQ(list.selected, 3);
  kv::SelectListCode(nullptr, 1);
}

} // namespace
