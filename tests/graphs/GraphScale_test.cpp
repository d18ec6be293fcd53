// Automatic steps, tick positions and mapping of the graph engine.
#include "app/graphs/GraphScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kv::AutomaticSteps;
using kv::AxisTicks;

struct StepCase {
  const char *name;
  double range, length, labelSize;
  double major, minor;
};

// A raw step of 10^h for a chosen fraction h, on 300 units with 10-unit labels
// (ten labels' worth: raw step = range / 10).
double rangeForLog(double h) { return 10.0 * std::pow(10.0, h); }

TEST(AutomaticSteps, FollowTheTable) {
  const StepCase cases[] = {
      // 0.2 on 600 units with 30-unit labels: raw 0.03, h = -1.52, f = 0.48.
      {"documented example", 0.2, 600, 30, 0.02, 0.01},
      {"f below 0.3 gives 1", rangeForLog(2.25), 300, 10, 100, 10},
      {"f between 0.3 and 0.65 gives 2", rangeForLog(2.5), 300, 10, 200, 100},
      {"f above 0.65 gives 5", rangeForLog(2.8), 300, 10, 500, 100},
      // The thresholds are single-precision: 0.3f is a little above 0.3 and
      // 0.65f a little below 0.65, so these fractions fall the other way than
      // they would against the double constants.
      {"f just above 0.3 but below 0.3f gives 1", rangeForLog(1.300000005), 300, 10, 10, 1},
      {"f above 0.3f gives 2", rangeForLog(1.30000005), 300, 10, 20, 10},
      {"f below 0.65f gives 2", rangeForLog(1.6499999), 300, 10, 20, 10},
      {"f between 0.65f and 0.65 gives 5", rangeForLog(1.64999999), 300, 10, 50, 10},
      {"negative range uses its size", -0.2, 600, 30, 0.02, 0.01},
      {"negative length uses its size", 0.2, -600, 30, 0.02, 0.01},
      // No room for a label: the count is 0, so the raw step is range / 0.1.
      {"no room", 1.0, 0, 30, 10, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const kv::AxisSteps s = AutomaticSteps(c.range, c.length, c.labelSize);
    EXPECT_NEAR(s.Major, c.major, c.major * 1e-12);
    EXPECT_NEAR(s.Minor, c.minor, c.minor * 1e-12);
  }
}

TEST(AutomaticSteps, AnEmptyRangeGetsTheSmallestStep) {
  const kv::AxisSteps s = AutomaticSteps(0.0, 600, 30);
  EXPECT_GT(s.Major, 0);
  EXPECT_LE(s.Major, 5e-30);
  EXPECT_TRUE(std::isfinite(AutomaticSteps(1.0, 600, 0).Major)); // labels of no size
}

TEST(AutomaticSteps, ThresholdsAreTheSinglePrecisionConstants) {
  EXPECT_GT(static_cast<double>(kv::kStepThreshold2), 0.3);
  EXPECT_LT(static_cast<double>(kv::kStepThreshold5), 0.65);
}

TEST(AxisTicks, LinearMajorsAndMinors) {
  // -200 .. 200 in steps of 50 with minors of 10: 9 majors of 5 positions.
  const auto t = AxisTicks(-200, 200, 50, 10, false);
  ASSERT_EQ(t.size(), 45u);
  EXPECT_TRUE(t[0].Major);
  EXPECT_DOUBLE_EQ(t[0].Value, -200);
  EXPECT_DOUBLE_EQ(t[0].Fraction, 0);
  EXPECT_FALSE(t[1].Major);
  EXPECT_DOUBLE_EQ(t[1].Value, -190);
  EXPECT_DOUBLE_EQ(t[40].Value, 200);
  EXPECT_DOUBLE_EQ(t[40].Fraction, 1);
  EXPECT_DOUBLE_EQ(t[0].NextMajorFraction, 0.125);
}

TEST(AxisTicks, StartAtTheStepBelowTheMinimum) {
  const auto t = AxisTicks(0.05, 0.25, 0.1, 0.1, false);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_DOUBLE_EQ(t[0].Value, 0);
  EXPECT_LT(t[0].Fraction, 0);
}

TEST(AxisTicks, TheLastMajorIsNotLostToRounding) {
  // 3 * 0.1 is 0.30000000000000004, a rounding error above the maximum.
  const auto t = AxisTicks(0, 0.3, 0.1, 0.1, false);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_NEAR(t.back().Value, 0.3, 1e-15);
}

TEST(AxisTicks, MinorCountSurvivesRounding) {
  // 0.1 / 0.01 is 9.999999999999998: still ten positions per major.
  EXPECT_EQ(kv::MinorCount(0.1, 0.01), 10);
  EXPECT_EQ(kv::MinorCount(0.02, 0.01), 2);
  EXPECT_EQ(kv::MinorCount(5, 5), 1);
  EXPECT_EQ(kv::MinorCount(5, -1), 1);
}

TEST(AxisTicks, LogDecadesWithMinorsAtTwoToNine) {
  const auto t = AxisTicks(0, 2, 123, 7, true); // the steps given do not matter
  ASSERT_EQ(t.size(), 27u);
  EXPECT_DOUBLE_EQ(t[0].Value, 1);
  EXPECT_TRUE(t[0].Major);
  EXPECT_DOUBLE_EQ(t[1].Value, 2);
  EXPECT_DOUBLE_EQ(t[1].Fraction, std::log10(2.0) / 2);
  EXPECT_FALSE(t[1].Major);
  EXPECT_DOUBLE_EQ(t[8].Value, 9);
  EXPECT_DOUBLE_EQ(t[9].Value, 10);
  EXPECT_TRUE(t[9].Major);
  EXPECT_DOUBLE_EQ(t[18].Value, 100);
}

TEST(AxisTicks, NothingForEmptyRangesOrStepsThatWouldStall) {
  EXPECT_TRUE(AxisTicks(1, 1, 0.1, 0.1, false).empty());
  EXPECT_TRUE(AxisTicks(0, 1, 0, 0, false).empty());
  EXPECT_TRUE(AxisTicks(0, 1, -1, -1, false).empty());
  EXPECT_TRUE(AxisTicks(0, 1, 1e-30, 1e-31, false).empty());
  EXPECT_TRUE(AxisTicks(0, NAN, 1, 1, false).empty());
}

TEST(AxisMap, MapsOntoTheViewPort) {
  const auto x = kv::HorizontalMap(0, 10, 55, 100);
  EXPECT_DOUBLE_EQ(x(0), 55);
  EXPECT_DOUBLE_EQ(x(5), 105);
  EXPECT_DOUBLE_EQ(x.inverse(105), 5);
  const auto y = kv::VerticalMap(-200, 200, 15, 400);
  EXPECT_DOUBLE_EQ(y(200), 15);
  EXPECT_DOUBLE_EQ(y(-200), 415);
  EXPECT_DOUBLE_EQ(y(0), 215);
  EXPECT_DOUBLE_EQ(kv::LogAxisValue(100), 2);
  EXPECT_EQ(kv::LogAxisValue(0), kv::kLogOfNonPositive);
  EXPECT_EQ(kv::LogAxisValue(-3), kv::kLogOfNonPositive);
}

} // namespace
