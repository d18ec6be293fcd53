// The reading-flag rules shared by the measurement panel and kv5220: which
// bits of each flag word mean what.
#include "app/registers/MeasureFlags.h"

#include <gtest/gtest.h>

namespace {

TEST(MeasureFlags, EachWordReadsOnlyItsOwnBits) {
  struct Case {
    std::int32_t word;
    bool levelOutOfRange;
    bool valueInvalid, valueNoNew, valueLowerBound;
    bool phaseInvalid;
  };
  // One flag word a line.
  // clang-format off
  const Case cases[] = {
      {0, false, false, false, false, false},
      {1, false, true, false, false, true},
      {2, true, false, false, false, false},
      {4, false, false, true, false, false},
      {8, false, true, false, false, true},
      {16, false, false, false, false, true},
      {32, false, false, false, true, false},
      {64, false, false, false, false, false},
      {2 | 32, true, false, false, true, false},
      {1 | 4 | 32, false, true, true, true, true},
      {-1, true, true, true, true, true},
  };
  // clang-format on
  for (const Case &c : cases) {
    EXPECT_EQ(kv::levelFlags(c.word).outOfRange, c.levelOutOfRange) << c.word;
    const kv::ValueFlags v = kv::valueFlags(c.word);
    EXPECT_EQ(v.invalid, c.valueInvalid) << c.word;
    EXPECT_EQ(v.noNewValue, c.valueNoNew) << c.word;
    EXPECT_EQ(v.lowerBound, c.valueLowerBound) << c.word;
    EXPECT_EQ(kv::phaseFlags(c.word).invalid, c.phaseInvalid) << c.word;
  }
}

} // namespace
