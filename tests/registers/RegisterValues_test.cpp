// The pure conversions of the register layer.
#include "app/registers/RegisterValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Values inside -32768..32767 pass through unchanged, fractions included, so 0.5 stays 0.5.
// Anything beyond saturates at the nearer end, infinity too, and NaN comes back as NaN.
TEST(ClampToInt16Range, LimitsToTheFixedPointRange) {
  const std::pair<double, double> cases[] = {
      {50000, 32767},    {-50000, -32768},
      {-32768, -32768},  {32767, 32767},
      {32767.25, 32767}, {-32768.5, -32768},
      {0.5, 0.5},        {-48, -48},
      {1e300, 32767},    {-std::numeric_limits<double>::infinity(), -32768},
  };
  for (const auto &[in, out] : cases) {
    EXPECT_EQ(kv::ClampToInt16Range(in), out) << in;
  }
  EXPECT_TRUE(std::isnan(kv::ClampToInt16Range(std::nan(""))));
}

// Exact halves go to the even neighbour (2.5 gives 2, 3.5 gives 4, -0.5 gives 0), and values just
// off the half round normally. Results beyond the int32 range saturate, positive infinity gives
// the maximum, and NaN gives 0.
TEST(RoundToInt32, HalvesGoToEvenAndExtremesSaturate) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  const std::pair<double, std::int32_t> cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-3.5, -4},
      {0.5, 0},
      {1.5, 2},
      {-0.5, 0},
      {2.4999999, 2},
      {2.5000001, 3},
      {-2.5000001, -3},
      {7, 7},
      {-7, -7},
      {4294967295.0, kMax},
      {1e12, kMax},
      {-1e12, kMin},
      {2147483646.5, 2147483646},
      {2147483647.4, kMax},
      {-2147483648.4, kMin},
      {std::numeric_limits<double>::infinity(), kMax},
  };
  for (const auto &[in, out] : cases) {
    EXPECT_EQ(kv::roundToInt32(in), out) << in;
  }
  EXPECT_EQ(kv::roundToInt32(std::nan("")), 0);
}

// The text is bytes 3, 2 and 0 of the word in decimal, with byte 1 skipped, so 0x0A0B0C0D gives
// 10.11.13. Bytes are read unsigned, so -1 gives 255.255.255.
TEST(PackedVersionText, ShowsTopThirdAndLowByte) {
  EXPECT_EQ(kv::packedVersionText(0x0A0B0C0D), "10.11.13");
  EXPECT_EQ(kv::packedVersionText(0x01020304), "1.2.4");
  EXPECT_EQ(kv::packedVersionText(0), "0.0.0");
  EXPECT_EQ(kv::packedVersionText(-1), "255.255.255"); // a word with the top bit set
  EXPECT_EQ(kv::packedVersionText(static_cast<std::int32_t>(0x80FF00FE)), "128.255.254");
}

// Each word prints as eight upper-case hex digits with leading zeros, high word first, and a
// negative word prints as its unsigned bit pattern.
TEST(UnitIdentifierText, SixteenUpperCaseDigitsHighWordFirst) {
  EXPECT_EQ(kv::unitIdentifierText(0x4B563532, 0x32300001), "4B56353232300001");
  EXPECT_EQ(kv::unitIdentifierText(0, 1), "0000000000000001");
  EXPECT_EQ(kv::unitIdentifierText(-1, static_cast<std::int32_t>(0xABCDEF12)), "FFFFFFFFABCDEF12");
}

} // namespace
