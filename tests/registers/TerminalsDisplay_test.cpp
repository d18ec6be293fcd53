// The feed-resistance list texts, without a window.
#include "app/registers/TerminalsDisplay.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

namespace {

const std::array<double, 6> kDefaultOhms = {200, 100, 200, 400, 800, 1600};

// A selection's ohms are the base plus each step whose bit is set: 21 is bits 0, 2 and 4, so 200 +
// 100 + 400 + 1600 = 2300. The list has one entry per 5-bit selection, 32 in all.
TEST(FeedResistance, EachSelectionAddsTheSeriesResistancesOfItsBits) {
  struct Case {
    int selection;
    double ohms;
    const char *text;
  };
  for (const Case &c : {Case{0, 200, "200 ohms"}, Case{1, 300, "300 ohms"}, Case{5, 700, "700 ohms"},
                        Case{16, 1800, "1800 ohms"}, Case{21, 2300, "2300 ohms"}, Case{31, 3300, "3300 ohms"}}) {
    SCOPED_TRACE(c.selection);
    EXPECT_EQ(kv::FeedResistanceOhms(kDefaultOhms, c.selection), c.ohms);
    EXPECT_EQ(kv::FeedResistanceEntries(kDefaultOhms)[static_cast<std::size_t>(c.selection)], c.text);
  }
  EXPECT_EQ(kv::FeedResistanceEntries(kDefaultOhms).size(), 32u);
}

// Non-default values add up the same way: entry 31 is 47.5 + 0.25 + 1e6 + 3 + 0 + 12.125 =
// 1000062.875.
TEST(FeedResistance, OtherInstrumentsValuesInGeneralNumberForm) {
  const std::array<double, 6> odd = {47.5, 0.25, 1e6, 3, 0, 12.125};
  const std::vector<std::string> entries = kv::FeedResistanceEntries(odd);
  EXPECT_EQ(entries[0], "47.5 ohms");
  EXPECT_EQ(entries[1], "47.75 ohms");
  EXPECT_EQ(entries[2], "1000047.5 ohms");
  EXPECT_EQ(entries[31], "1000062.875 ohms");
}

// Up to 15 significant digits are kept, so 1/3 gives fifteen 3s. Larger or tiny magnitudes switch
// to an exponent with a sign and at least two digits, and negative zero prints as 0.
TEST(GeneralNumberText, WholeFractionalAndLargeNumbers) {
  struct Case {
    double value;
    const char *text;
  };
  for (const Case &c : {Case{0, "0"}, Case{-0.0, "0"}, Case{200, "200"}, Case{-48, "-48"}, Case{0.5, "0.5"},
                        Case{1.0 / 3, "0.333333333333333"}, Case{123456789012345, "123456789012345"},
                        Case{1e20, "1E+20"}, Case{2.5e-7, "2.5E-07"}}) {
    EXPECT_EQ(kv::generalNumberText(c.value), c.text) << c.value;
  }
}

TEST(GeneralNumberText, UsesTheLocalesDecimalSeparator) {
  // The checks below mean something only if a comma-separator locale could be switched on for this
  // scope, so its activation is asserted first.
  kvtest::ScopedLocale comma;
  ASSERT_TRUE(comma.active());
  EXPECT_EQ(kv::generalNumberText(47.5), "47,5");
  EXPECT_EQ(kv::generalNumberText(3300), "3300");
}

} // namespace
