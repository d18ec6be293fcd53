/*
 * Checks how settings lines are written and read. SettingsBlockOut builds one Key=value line per
 * call, in call order, and SettingsBlockIn collects lines and answers lookups by key.
 */
#include "app/settings/SettingsBlock.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(SettingsBlockOut, WritesEachValueFormAsTheFileHoldsIt) {
  SettingsBlockOut out;
  out.Decimal("Freq", "20");
  out.Decimal("DC", "-48");
  out.Decimal("Position", "-0.25");
  out.Decimal("AC", "n/a");
  out.ListPosition("LevelMode", 1);
  out.ListPosition("OffMode", 0);
  out.Flag("SwGround", true);
  out.Flag("SwShort", false);
  out.Integer("SIZE", 6);
  out.Text("Cadence", "Single Ringing");
  // Decimal puts a space before a non-negative number, drops the leading zero of a fraction (-0.25
  // gives -.25) and writes a non-number as 0. ListPosition adds a trailing space, and a true flag
  // is written as -1.
  const std::vector<std::string> expected = {"Freq= 20",    "DC=-48",      "Position=-.25",  "AC= 0",
                                             "LevelMode= 1 ", "OffMode= 0 ", "SwGround=-1",   "SwShort=0",
                                             "SIZE=6",      "Cadence=Single Ringing"};
  EXPECT_EQ(out.lines(), expected);
}

TEST(SettingsBlockIn, KeysMatchWithoutCaseAndTheLastLineWins) {
  SettingsBlockIn in;
  // Lines without '=' or with an empty key are dropped, leaving 5 of 7. Keys and values are
  // trimmed, a value that is not a number reads as 0, and a missing key gives no value.
  for (const char *line : {"  freq =  25 ", "no equals sign", "=orphan", "Freq=30", "IsLowRange=-1",
                           "Cadence= Double Ringing ", "Bad=abc"}) {
    in.addLine(line);
  }
  EXPECT_EQ(in.lines().size(), 5u);
  EXPECT_EQ(in.number("FREQ"), 30.0);
  EXPECT_EQ(in.flag("islowrange"), true);
  EXPECT_EQ(in.find("Cadence"), "Double Ringing");
  EXPECT_EQ(in.number("Bad"), 0.0);
  EXPECT_FALSE(in.find("Missing").has_value());
  EXPECT_FALSE(in.flag("Missing").has_value());
}

} // namespace
} // namespace kv
