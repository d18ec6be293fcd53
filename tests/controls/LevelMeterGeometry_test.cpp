#include "controls/levelmeter/LevelMeterGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kv;

namespace {

// A scale whose pixel height is H, top row 20.
ScaleGeometry linear(double min, double max, int H, double labelHeight, double division = 10,
                     int minors = 4) {
  return ComputeLinearScale(20, 20 + H + 1, ScaleSettings{max, min, false, division, minors}, labelHeight);
}

std::vector<double> majorValues(const std::vector<ScaleTick> &ticks) {
  std::vector<double> values;
  for (const auto &t : ticks) {
    if (t.major) {
      values.push_back(t.value);
    }
  }
  return values;
}

} // namespace

TEST(LevelMeterLayout, ColumnsShareBoundariesAndUnitsLiftTheBottom) {
  const MeterLayout plain = LayoutMeters(300, 40, 20, false, 0, 0, {60, 30});
  EXPECT_EQ(plain.top, 20);
  EXPECT_EQ(plain.bottom, 281);
  ASSERT_EQ(plain.columns.size(), 2u);
  EXPECT_EQ(plain.columns[0], (PixelRect{40, 20, 101, 281}));
  EXPECT_EQ(plain.columns[1], (PixelRect{100, 20, 131, 281}));
  EXPECT_EQ(plain.scaleRight, 130);

  const MeterLayout units = LayoutMeters(300, 40, 20, true, 13.4, 2, {60});
  EXPECT_EQ(units.bottom, 300 - 20 - 15 + 1);
  // Units text centred under the scale, UnitMargin below its bottom.
  EXPECT_EQ(UnitsTextRect(units, 2, 20, 13), (PixelRect{59, 268, 80, 281}));
}

TEST(LevelMeterScale, ValueToYMapsTheEndsAndReportsNoScale) {
  const ScaleGeometry g = linear(-60, 10, 140, 13);
  EXPECT_EQ(ValueToY(g, 10), 20);
  EXPECT_EQ(ValueToY(g, -60), 160); // scale bottom - 1
  EXPECT_EQ(ValueToY(g, -20), 80);
  EXPECT_EQ(ValueToY(linear(5, 5, 140, 13), 5), -1);  // ScaleMax equal to ScaleMin
  EXPECT_EQ(ValueToY(linear(-60, 10, 0, 13), 0), -1); // no height

  const ScaleGeometry log = ComputeLogScale(20, 141, ScaleSettings{1000, 0.001, true, 10, 4}, 13);
  EXPECT_EQ(ValueToY(log, 1000), 20);
  EXPECT_EQ(ValueToY(log, 1), 80);
  EXPECT_EQ(ValueToY(log, 0), 142); // below the scale
  EXPECT_EQ(ValueToY(log, -5), 142);
}

TEST(LevelMeterScale, DefaultsOnTwoHundredPixels) {
  const ScaleGeometry g = linear(-60, 10, 200, 13);
  EXPECT_DOUBLE_EQ(g.major, 10);
  EXPECT_EQ(g.minorCount, 4);
  EXPECT_DOUBLE_EQ(g.minorStep, 2.5);
  const auto ticks = LinearScaleTicks(g);
  EXPECT_EQ(majorValues(ticks), (std::vector<double>{10, 0, -10, -20, -30, -40, -50, -60}));
  EXPECT_EQ(ticks.size(), 29u); // 8 labelled plus 3 minor ticks in each of 7 steps
  EXPECT_EQ(ticks.front().y, 20);
  EXPECT_EQ(ticks.back().y, 220);
}

TEST(LevelMeterScale, CrowdedLabelsWidenTheStep) {
  // 40 pixels, 13-pixel labels: 20 does not fit (45.5 > 40), 30 does.
  const ScaleGeometry g = linear(-60, 10, 40, 13);
  EXPECT_DOUBLE_EQ(g.major, 30);
  EXPECT_EQ(g.minorCount, 3);
  EXPECT_DOUBLE_EQ(g.minorStep, 10);
  EXPECT_EQ(majorValues(LinearScaleTicks(g)), (std::vector<double>{0, -30, -60}));

  // On 20 pixels the minor ticks would be under 4 pixels apart: dropped.
  const ScaleGeometry tight = linear(-60, 10, 20, 6);
  EXPECT_DOUBLE_EQ(tight.major, 30);
  EXPECT_EQ(tight.minorCount, 0);
  EXPECT_DOUBLE_EQ(tight.minorStep, 30);
}

TEST(LevelMeterScale, StepsThatWouldNeverEndAreBounded) {
  // A tiny division on a huge range, and a step too small to change the value.
  const ScaleGeometry wide = linear(-1e12, 1e12, 200, 13, 1e-6);
  EXPECT_GT(wide.major * 1.0, 0);
  EXPECT_LE(13 * 2e12 / wide.major, 200.0 + 1e-6);
  EXPECT_LE(LinearScaleTicks(wide).size(), 201u);
  const ScaleGeometry absorbed = linear(1e20, 1e20 + 1e6, 200, 13, 1);
  EXPECT_LE(LinearScaleTicks(absorbed).size(), 201u);
  // Logarithmic scales need positive ends; a zero or negative minimum gives none.
  const ScaleGeometry log = ComputeLogScale(20, 221, ScaleSettings{10, -60, true, 10, 4}, 13);
  EXPECT_EQ(ValueToY(log, 1), -1);
  EXPECT_TRUE(LogScaleTicks(log).empty());
}

TEST(LevelMeterScale, LogScaleLabelsEveryDecadeWithFourMinorTicks) {
  const ScaleGeometry g = ComputeLogScale(20, 141, ScaleSettings{1000, 0.001, true, 10, 4}, 13);
  EXPECT_DOUBLE_EQ(g.pixelsPerUnit, 20);
  EXPECT_DOUBLE_EQ(g.labelRatio, 10);
  EXPECT_EQ(g.minorCount, 4);
  EXPECT_DOUBLE_EQ(g.minorDivisor, 5);
  const auto ticks = LogScaleTicks(g);
  std::vector<std::string> labels;
  for (const auto &t : ticks) {
    if (t.major) {
      labels.push_back(FormatScaleValue(t.value, "0", true));
    }
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"1k", "100", "10", "1", "100m", "10m", "1m"}));
  EXPECT_EQ(std::count_if(ticks.begin(), ticks.end(), [](const ScaleTick &t) { return !t.major; }), 24);

  // Labels taller than a decade: a label every second decade, no minor ticks.
  const ScaleGeometry crowded = ComputeLogScale(20, 141, ScaleSettings{1000, 0.001, true, 10, 4}, 30);
  EXPECT_DOUBLE_EQ(crowded.labelRatio, 100);
  EXPECT_EQ(crowded.minorCount, 0);
  // Counted down from 10^4 in steps of 100: 100, 1 and 10m fall inside.
  EXPECT_EQ(majorValues(LogScaleTicks(crowded)), (std::vector<double>{100, 1, 0.01}));
}

TEST(LevelMeterScale, FormatScaleValueAddsSiSuffixesOnLogScales) {
  struct Case {
    double v;
    const char *format;
    bool log;
    const char *expected;
  };
  const Case cases[] = {
      {100000, "0", true, "100k"}, {100000, "0", false, "100000"}, {1e6, "0", true, "1M"},
      {0.001, "0", true, "1m"},    {0.3, "0", true, "300m"},       {0.5, "0.0", true, "0.5"},
      {2.5e-7, "0", true, "250n"}, {-2000, "0", true, "-2k"},      {0, "0.0", true, "0.0"},
      {3e-15, "0", true, "0"},     {-60, "0.0", false, "-60.0"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(FormatScaleValue(c.v, c.format, c.log), c.expected) << c.v;
  }
  EXPECT_EQ(FormatScaleValue(0.0025, "0.0", true, ','), "2,5m");
}

TEST(LevelMeterScale, TicksAndLabelsSitOnTheEdges) {
  const std::vector<PixelRect> columns{{40, 20, 101, 281}, {100, 20, 161, 281}};
  const auto segments = TickSegments(50, 6, 40, columns);
  ASSERT_EQ(segments.size(), 3u);
  // 13 pixels each (the end is excluded), centred on x 40, 100 and 160.
  EXPECT_EQ(segments[0], (TickSegment{34, 47, 50}));
  EXPECT_EQ(segments[1], (TickSegment{94, 107, 50}));
  EXPECT_EQ(segments[2], (TickSegment{154, 167, 50}));
  // |MajorTickLength| 6 spaces the labels 8 pixels from the edge whatever its sign.
  EXPECT_EQ(ScaleLabelRectLeft(50, 20, 13, 6, 40), (PixelRect{10, 44, 32, 58}));
  EXPECT_EQ(ScaleLabelRectRight(50, 20, 13, 6, 160), (PixelRect{168, 44, 190, 58}));
}

TEST(LevelMeterDisplays, BarFromZeroAndItsTextBelow) {
  const ScaleGeometry g = linear(-60, 10, 140, 13);
  const PixelRect column{40, 20, 101, 161};
  LevelDisplayInput in;
  in.fromZero = true;
  in.level = -20;
  in.y = ValueToY(g, -20);
  in.y0 = ValueToY(g, 0);
  in.showLevel = true;
  in.textWidth = 24;
  in.textHeight = 13;
  const LevelDisplayShape s = LevelDisplayGeometry(column, in);
  ASSERT_EQ(s.kind, LevelDisplayShape::Kind::Bar);
  EXPECT_EQ(s.bar, (PixelRect{56, 40, 86, 80})); // 50 % of 61 = 30.5 -> 30 wide, centred
  ASSERT_TRUE(s.hasText);
  EXPECT_EQ(s.textBox, (PixelRect{59, 80, 84, 94})); // just below the bar

  // Not from zero: down to the column bottom, text above.
  in.fromZero = false;
  in.level = 0;
  in.y = ValueToY(g, 0);
  const LevelDisplayShape up = LevelDisplayGeometry(column, in);
  EXPECT_EQ(up.bar, (PixelRect{56, 40, 86, 161}));
  EXPECT_EQ(up.textBox, (PixelRect{59, 26, 84, 40}));
}

TEST(LevelMeterDisplays, ClampingAlignmentPeakAndFlatBars) {
  const ScaleGeometry g = linear(-60, 10, 140, 13);
  const PixelRect column{40, 20, 101, 161};
  LevelDisplayInput in;
  in.y = ValueToY(g, 50); // above ScaleMax: fills from the column top
  in.showLevel = true;
  in.textHeight = 13;
  in.textWidth = 10;
  const LevelDisplayShape over = LevelDisplayGeometry(column, in);
  EXPECT_EQ(over.bar.top, 20);
  EXPECT_EQ(over.bar.bottom, 161);
  EXPECT_EQ(over.textBox.top, 20); // kept inside the column
  EXPECT_EQ(over.textBox.bottom, 34);

  in.showLevel = false;
  in.alignment = ekv_level_RightAligned;
  in.offsetPixels = -3;
  in.widthPixels = 10;
  EXPECT_EQ(LevelDisplayGeometry(column, in).bar, (PixelRect{88, 20, 98, 161}));
  in.alignment = ekv_level_LeftAligned;
  in.offsetPixels = 0;
  in.offsetPercent = 10; // 6.1 -> 6
  EXPECT_EQ(LevelDisplayGeometry(column, in).bar, (PixelRect{46, 20, 56, 161}));

  in.peakLine = true;
  in.y = ValueToY(g, -30);
  const LevelDisplayShape peak = LevelDisplayGeometry(column, in);
  EXPECT_EQ(peak.kind, LevelDisplayShape::Kind::PeakLine);
  EXPECT_EQ(peak.bar, (PixelRect{40, 100, 101, 100}));
  EXPECT_FALSE(peak.hasText);

  // Level 0 drawn from zero: no height, a line instead when there is a border.
  LevelDisplayInput flat;
  flat.fromZero = true;
  flat.y = flat.y0 = ValueToY(g, 0);
  EXPECT_EQ(LevelDisplayGeometry(column, flat).kind, LevelDisplayShape::Kind::FlatBar);
  flat.borderWidth = 0;
  EXPECT_EQ(LevelDisplayGeometry(column, flat).kind, LevelDisplayShape::Kind::None);
  EXPECT_EQ(LevelDisplayGeometry(PixelRect{40, 20, 40, 161}, in).kind, LevelDisplayShape::Kind::None);
}

namespace {

MinMaxLabel label(int position, double level, int y, int height = 13, int width = 30) {
  MinMaxLabel l;
  l.listPosition = position;
  l.level = level;
  l.y = y;
  l.textHeight = height;
  l.textWidth = width;
  return l;
}

MinMaxParams params() {
  MinMaxParams p;
  p.scaleTop = 20;
  p.scaleBottom = 221;
  p.scaleRight = 100;
  p.clientHeight = 300;
  p.pivot = 3;
  return p;
}

} // namespace

TEST(LevelMeterLabels, PivotKeepsItsPlaceAndNeighboursMoveApart) {
  // Positions 1, 2, 3 show 0.99, 1.01 and 1.00 on a 0..2 scale 200 pixels high.
  std::vector<MinMaxLabel> labels{label(1, 0.99, 121), label(2, 1.01, 119), label(3, 1.00, 120)};
  const MinMaxParams p = params();
  LayoutMinMaxLabels(labels, p);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].listPosition, 2);
  EXPECT_EQ(labels[1].listPosition, 3);
  EXPECT_EQ(labels[2].listPosition, 1);
  EXPECT_EQ(labels[1].rect, (PixelRect{130, 114, 164, 129})); // where its pointer puts it
  EXPECT_EQ(labels[0].rect.bottom, 113);                      // one empty row (113) above the pivot
  EXPECT_EQ(labels[0].rect.top, 98);
  EXPECT_EQ(labels[2].rect.top, 130); // one empty row (129) below it
  EXPECT_EQ(labels[2].rect.bottom, 145);

  // The moved labels bend their leaders; the pivot's runs straight.
  const MinMaxLeader top = MinMaxLeaderGeometry(labels, 0, p);
  EXPECT_EQ(top.polyline, (std::vector<PixelPos>{{100, 119}, {115, 119}, {115, 106}, {130, 106}}));
  const MinMaxLeader pivot = MinMaxLeaderGeometry(labels, 1, p);
  EXPECT_EQ(pivot.polyline, (std::vector<PixelPos>{{100, 120}, {130, 120}}));
}

TEST(LevelMeterLabels, OverlappingBentLeadersGetDifferentElbows) {
  std::vector<MinMaxLabel> labels{label(1, 5, 80), label(2, 4, 90)};
  labels[0].rect = {130, 43, 160, 58}; // mid 50, above its pointer
  labels[1].rect = {130, 58, 160, 73}; // mid 65 (66 after rounding 65.5 -> 66)
  const MinMaxParams p = params();
  EXPECT_DOUBLE_EQ(ElbowPosition(labels, 0, p), 1.0 / 3);
  EXPECT_DOUBLE_EQ(ElbowPosition(labels, 1, p), 2.0 / 3);
  // Below its pointer the order flips.
  std::vector<MinMaxLabel> below{label(1, 5, 30), label(2, 4, 40)};
  below[0].rect = {130, 60, 160, 75};
  below[1].rect = {130, 80, 160, 95};
  EXPECT_DOUBLE_EQ(ElbowPosition(below, 0, p), 1 - 1.0 / 3);
  // Alone: half way.
  std::vector<MinMaxLabel> one{label(1, 5, 80)};
  one[0].rect = {130, 43, 160, 58};
  EXPECT_DOUBLE_EQ(ElbowPosition(one, 0, p), 0.5);
}

TEST(LevelMeterLabels, LabelsStayInsideTheClientArea) {
  MinMaxParams p = params();
  p.scaleTop = 2;
  p.pivot = 1;
  std::vector<MinMaxLabel> labels{label(1, 10, 3, 16), label(2, 9, 10, 16)};
  LayoutMinMaxLabels(labels, p);
  EXPECT_EQ(labels[0].rect.top, 1); // would start at row -6
  EXPECT_EQ(labels[0].rect.bottom, 19);
  EXPECT_EQ(labels[1].rect.top, 20); // pushed down below it

  p.scaleTop = 20;
  p.clientHeight = 230;
  std::vector<MinMaxLabel> low{label(1, 1, 200), label(2, 0, 223)};
  LayoutMinMaxLabels(low, p);
  EXPECT_EQ(low[1].rect.bottom, 229);
  EXPECT_LT(low[0].rect.bottom, low[1].rect.top);
}

TEST(LevelMeterLabels, OutOfRangeValuesGetArrows) {
  const MinMaxParams p = params();
  EXPECT_EQ(ClampPointerRow(5, 20, 221), 18);
  EXPECT_EQ(ClampPointerRow(221, 20, 221), 223);
  EXPECT_EQ(ClampPointerRow(220, 20, 221), 220);
  std::vector<MinMaxLabel> labels{label(1, 99, 18), label(2, -99, 223)};
  LayoutMinMaxLabels(labels, p);
  const MinMaxLeader up = MinMaxLeaderGeometry(labels, 0, p);
  ASSERT_TRUE(up.arrow);
  const int height = labels[0].rect.bottom - labels[0].rect.top;
  EXPECT_EQ(up.arrowRadius, (height + 1) / 2);
  EXPECT_EQ(up.arrowCentre.x, labels[0].rect.right + (height + 1) / 2);
  EXPECT_EQ(up.arrowAngle, 0);
  const MinMaxLeader down = MinMaxLeaderGeometry(labels, 1, p);
  ASSERT_TRUE(down.arrow);
  EXPECT_EQ(down.arrowAngle, 180);
}

TEST(LevelMeterLabels, OrderIsHighestFirstBySelection) {
  std::vector<MinMaxLabel> labels{label(1, 2, 0), label(2, 5, 0), label(3, 2, 0), label(4, 7, 0)};
  OrderMinMaxLabels(labels);
  std::vector<int> order;
  for (const auto &l : labels) {
    order.push_back(l.listPosition);
  }
  // The 7 swaps with the first 2, which lands behind the other 2; equal
  // levels are never swapped with each other.
  EXPECT_EQ(order, (std::vector<int>{4, 2, 3, 1}));
}
