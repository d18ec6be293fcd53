// Clipping of segments and reduction of dense traces.
#include "app/graphs/GraphClip.h"
#include "app/graphs/GraphDecimate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <limits>
#include <vector>

namespace {

using kv::ClampSegment;
using kv::ClipSegment;
using kv::GraphBounds;
using kv::GraphSegment;

// The box takes x from 0 to 10 and y from 0 to 100, as the clipped cases show.
constexpr GraphBounds kBox{0, 10, 0, 100};

// ClipSegment shortens the segment in place and returns whether any part lies in the box. A cut
// end moves along the line, so the segment from (-10, 0) to (10, 100) starts at x = 0, y = 50. The
// past-a-corner segment reaches x = 0 only at y of about 193, above the box, so nothing is drawn.
TEST(ClipSegment, Table) {
  struct Case {
    const char *name;
    GraphSegment in;
    bool visible;
    GraphSegment out;
  };
  const Case cases[] = {
      {"inside", {1, 10, 9, 90}, true, {1, 10, 9, 90}},
      // From y = 50 to y = 150: drawn up to the top edge at the interpolated x.
      {"over the top edge", {0, 50, 10, 150}, true, {0, 50, 5, 100}},
      {"under the bottom edge", {2, 50, 4, -50}, true, {2, 50, 3, 0}},
      {"across both x edges", {-5, 50, 15, 50}, true, {0, 50, 10, 50}},
      {"in from the left", {-10, 0, 10, 100}, true, {0, 50, 10, 100}},
      {"vertical through top and bottom", {5, -50, 5, 150}, true, {5, 0, 5, 100}},
      {"through two corners", {-10, -100, 20, 200}, true, {0, 0, 10, 100}},
      {"wholly above", {1, 101, 9, 200}, false, {}},
      {"wholly below", {1, -1, 9, -200}, false, {}},
      {"wholly left", {-1, 10, -9, 90}, false, {}},
      {"wholly right", {11, 10, 19, 90}, false, {}},
      // Beside a corner without crossing: nothing is drawn outside the ranges.
      {"past a corner", {-1, 80, 0.5, 250}, false, {}},
      {"on an edge", {0, 0, 10, 0}, true, {0, 0, 10, 0}},
      {"not a number", {NAN, 0, 5, 5}, false, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    GraphSegment s = c.in;
    ASSERT_EQ(ClipSegment(s, kBox), c.visible);
    // An invisible segment's coordinates are left unchecked; only the return value counts.
    if (c.visible) {
      EXPECT_NEAR(s.X1, c.out.X1, 1e-12);
      EXPECT_NEAR(s.Y1, c.out.Y1, 1e-12);
      EXPECT_NEAR(s.X2, c.out.X2, 1e-12);
      EXPECT_NEAR(s.Y2, c.out.Y2, 1e-12);
    }
  }
}

// Bounds given from 10 down to 0 and from 100 down to 0 clip exactly as the ordered box does.
TEST(ClipSegment, RangesMayRunEitherWay) {
  GraphSegment a{0, 50, 10, 150};
  GraphSegment b = a;
  ASSERT_TRUE(ClipSegment(a, kBox));
  ASSERT_TRUE(ClipSegment(b, GraphBounds{10, 0, 100, 0}));
  EXPECT_EQ(a, b);
}

// ClampSegment pins each coordinate to the box instead of cutting along the line. Clipping this
// segment would give (0, 75) to (5, 100), while clamping gives (0, 50) to (10, 100). With the last
// argument true, a segment wholly outside is reported invisible; with false it is flattened onto
// the edge, here y = 100.
TEST(ClampSegment, OnlyClampsWithoutInterpolating) {
  GraphSegment s{-5, 50, 15, 150};
  ASSERT_TRUE(ClampSegment(s, kBox, true));
  EXPECT_EQ(s, (GraphSegment{0, 50, 10, 100}));
  GraphSegment above{1, 120, 9, 150};
  EXPECT_FALSE(ClampSegment(above, kBox, true));
  ASSERT_TRUE(ClampSegment(above, kBox, false));
  EXPECT_EQ(above, (GraphSegment{1, 100, 9, 100}));
}

// ---- Reduction ---------------------------------------------------------------

struct Trace {
  std::vector<double> x, y;
};

// Samples sit at x = i + 0.5, the middle of unit intervals, and y swings between -100 and 100
// through the given number of cycles.
Trace sine(int n, double cycles) {
  Trace t;
  for (int i = 0; i < n; ++i) {
    t.x.push_back(i + 0.5);
    t.y.push_back(100 * std::sin(2 * std::numbers::pi * cycles * i / n));
  }
  return t;
}

TEST(DecimateMinMax, AtMostTwoPointsPerColumnKeepingEachColumnsExtent) {
  const Trace t = sine(4092, 7);
  std::vector<kv::GraphPoint> out;
  const double columns = 200;
  // The arguments are the index range 0 .. n-1, the shown x range 0 .. 4092 and the column count,
  // so about 20 samples fall in each of the 200 columns.
  kv::DecimateMinMax(t.x, t.y, 0, t.x.size() - 1, 0, 4092, columns, out);
  EXPECT_LE(out.size(), 2 * columns);
  EXPECT_GE(out.size(), columns);
  EXPECT_TRUE(std::is_sorted(out.begin(), out.end(), [](auto a, auto b) { return a.X < b.X; }));
  // Every column's lowest and highest sample survive.
  for (int c = 0; c < columns; ++c) {
    double lo = 1e300, hi = -1e300, keptLo = 1e300, keptHi = -1e300;
    for (std::size_t i = 0; i < t.x.size(); ++i) {
      // Columns are found as floor(x * 200 / 4092), which matches the reduction's split only
      // because the shown range starts at 0.
      if (std::floor(t.x[i] * (columns / 4092)) == c) {
        lo = std::min(lo, t.y[i]);
        hi = std::max(hi, t.y[i]);
      }
    }
    for (const auto &p : out) {
      if (std::floor(p.X * (columns / 4092)) == c) {
        keptLo = std::min(keptLo, p.Y);
        keptHi = std::max(keptHi, p.Y);
      }
    }
    EXPECT_EQ(lo, keptLo) << "column " << c;
    EXPECT_EQ(hi, keptHi) << "column " << c;
  }
}

TEST(DecimateMinMax, ASingleSpikeSurvives) {
  Trace t;
  for (int i = 0; i < 1000; ++i) {
    t.x.push_back(i);
    t.y.push_back(i == 617 ? 500 : 0);
  }
  std::vector<kv::GraphPoint> out;
  // With 50 columns over 1000 samples, the spike is the maximum of its 20-sample column, so
  // keeping each column's extremes keeps it.
  kv::DecimateMinMax(t.x, t.y, 0, 999, 0, 1000, 50, out);
  EXPECT_NE(std::find(out.begin(), out.end(), kv::GraphPoint{617, 500}), out.end());
}

TEST(DecimateMinMax, SparseTracesStayWhole) {
  const Trace t = sine(40, 1);
  std::vector<kv::GraphPoint> out;
  // 40 samples on 400 columns give fewer than one sample per column, so every point passes through
  // unchanged and in order.
  kv::DecimateMinMax(t.x, t.y, 0, 39, 0, 40, 400, out);
  ASSERT_EQ(out.size(), 40u);
  for (std::size_t i = 0; i < 40; ++i) {
    EXPECT_EQ(out[i], (kv::GraphPoint{t.x[i], t.y[i]}));
  }
}

TEST(DecimateMinMax, PointsBeyondTheRangeKeepOnlyTheirEnds) {
  Trace t;
  for (int i = 0; i < 100; ++i) {
    t.x.push_back(i);
    t.y.push_back(i % 7);
  }
  std::vector<kv::GraphPoint> out;
  // Only 40 .. 60 is shown, on 20 columns.
  kv::DecimateMinMax(t.x, t.y, 0, 99, 40, 60, 20, out);
  ASSERT_GE(out.size(), 4u);
  // Outside 40 .. 60 only the first and last point on each side are kept: 0 and 39 before, 61 and
  // 99 after.
  EXPECT_EQ(out[0], (kv::GraphPoint{0, 0}));
  EXPECT_EQ(out[1], (kv::GraphPoint{39, 39 % 7}));
  EXPECT_EQ(out[2].X, 40);
  EXPECT_EQ(out[out.size() - 2], (kv::GraphPoint{61, 61 % 7}));
  EXPECT_EQ(out.back(), (kv::GraphPoint{99, 99 % 7}));
  // At most, the output holds the two ends on each side plus the 21 samples from 40 to 60.
  EXPECT_LE(out.size(), 2u + 21u + 2u);
}

TEST(DecimateMinMax, NonFinitePointsLiftThePen) {
  Trace t{{0, 1, 2, 3, 4}, {1, 2, std::numeric_limits<double>::quiet_NaN(), 4, 5}};
  std::vector<kv::GraphPoint> out;
  // The NaN sample becomes a gap point in its own place, so the count stays 5 and the line breaks
  // there.
  kv::DecimateMinMax(t.x, t.y, 0, 4, 0, 5, 100, out);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_TRUE(kv::IsGraphGap(out[2]));
  EXPECT_EQ(out[3], (kv::GraphPoint{3, 4}));
}

TEST(DecimateMinMax, HonoursTheIndexRange) {
  const Trace t = sine(100, 1);
  std::vector<kv::GraphPoint> out;
  kv::DecimateMinMax(t.x, t.y, 10, 19, 0, 100, 1000, out);
  ASSERT_EQ(out.size(), 10u);
  EXPECT_EQ(out.front().X, t.x[10]);
  EXPECT_EQ(out.back().X, t.x[19]);
  // A first index after the last yields nothing, and the earlier contents of out are cleared.
  kv::DecimateMinMax(t.x, t.y, 50, 10, 0, 100, 1000, out);
  EXPECT_TRUE(out.empty());
  // A last index past the end is cut back to 99, leaving samples 90 to 99.
  kv::DecimateMinMax(t.x, t.y, 90, 500, 0, 100, 1000, out);
  EXPECT_EQ(out.size(), 10u);
}

} // namespace
