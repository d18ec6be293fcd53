// The graph engine against a surface that records what it is asked to draw.
#include "app/graphs/clsGraph.h"
#include "graphs/RecordingSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <tuple>

namespace {

using kv::clsGraph;
using kv::GraphData;
using kvtest::RecordingSurface;
using kvtest::SurfaceCall;

// Every element gets a colour of its own, so each call can be told apart.
constexpr kv::GraphColour colourOf(int element) { return kv::graphRGB(element + 1, 100, 100); }

// Engine drawing into a recording surface on a 600 by 400 view port at (50, 10), so the right and
// bottom edges sit at 650 and 410; x runs 0 .. 0.2 and y -100 .. 100.
class Engine : public ::testing::Test {
protected:
  void SetUp() override {
    g.SetPaintObject(&s, false);
    for (int e = 0; e < kv::kGraphElementCount; ++e) {
      // Each element gets its own colour, which is what lets s.of(kind, colourOf(e)) pick out one
      // element's calls.
      g.SetColor(e, colourOf(e), 1, 0, 13);
    }
    // The final true allows the Clear command; with false, clearing falls back to a filled box.
    g.SetViewPort(50, 10, 600, 400, true);
    // Ranges are given as axis, minimum and size: 0 + 0.2 for x and -100 + 200 for y.
    g.SetGraphRange(0, 0, 0.2);
    g.SetGraphRange(1, -100, 200);
    for (int a = 0; a < 2; ++a) {
      g.SetAxisFormat(a, true, false, false, 0, 1, 1, 1, 5, 3, -1, -1);
    }
    g.SetAxisTextFormat(0, kv::kFormatNumber, "0", "", true, true, false, kv::kFormatNumber);
    g.SetAxisTextFormat(1, kv::kFormatNumber, "0.0", " V ", true, true, false, kv::kFormatNumber);
  }
  // n rows of x = 0 .. 0.2 and y = f(x).
  template <typename F> static GraphData rows(int n, F f, int columns = 2) {
    GraphData d(columns, n);
    for (int i = 0; i < n; ++i) {
      // Evenly spaced x: n = 11 gives steps of 0.02. n must be at least 2, since n - 1 is the
      // divisor.
      d.at(0, i) = 0.2 * i / (n - 1);
      for (int c = 1; c < columns; ++c) {
        // Each further column is the same curve raised by 5, so a third column lies 5 above the
        // second.
        d.at(c, i) = f(d.at(0, i)) + 5 * (c - 1);
      }
    }
    return d;
  }
  static bool isLine(const SurfaceCall &c, double x1, double y1, double x2, double y2) {
    const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
    return c.kind == SurfaceCall::Line && near(c.x1, x1) && near(c.y1, y1) && near(c.x2, x2) && near(c.y2, y2);
  }

  clsGraph g;
  RecordingSurface s;
};

TEST_F(Engine, PaintsClearAxesSeriesBorderInThatOrder) {
  // false asks for a full paint; 0, -1 covers every drawable row.
  g.PaintGraph(rows(11, [](double x) { return 100 * x; }), false, 0, -1);
  ASSERT_FALSE(s.calls.empty());
  EXPECT_EQ(s.calls.front().kind, SurfaceCall::Clear);
  // Index of the first call of that kind and colour, or calls.size() when there is none, so
  // comparing indices checks drawing order.
  const auto firstOf = [&](SurfaceCall::Kind k, kv::GraphColour c) {
    return std::find_if(s.calls.begin(), s.calls.end(), [&](auto &x) { return x.kind == k && x.pen.Color == c; }) -
           s.calls.begin();
  };
  const auto xAxis = firstOf(SurfaceCall::Line, colourOf(kv::kElemAxisX));
  const auto yAxis = firstOf(SurfaceCall::Line, colourOf(kv::kElemAxis1));
  const auto series = firstOf(SurfaceCall::Polyline, colourOf(kv::kElemLine1));
  EXPECT_LT(xAxis, yAxis);
  EXPECT_LT(yAxis, series);
  EXPECT_LT(series, static_cast<long>(s.calls.size()));
  const SurfaceCall &last = s.calls.back();
  EXPECT_EQ(last.kind, SurfaceCall::Box);
  EXPECT_EQ(last.pen.Color, colourOf(kv::kElemBorder));
  // The border outlines the view port: 50 + 600 = 650 and 10 + 400 = 410.
  EXPECT_EQ(std::make_tuple(last.x1, last.y1, last.x2, last.y2), std::make_tuple(50.0, 10.0, 650.0, 410.0));
  // The axis lines run along the view port's bottom and left edges.
  EXPECT_TRUE(isLine(s.calls[static_cast<std::size_t>(xAxis)], 50, 410, 650, 410));
  EXPECT_TRUE(isLine(s.calls[static_cast<std::size_t>(yAxis)], 50, 10, 50, 410));
}

TEST_F(Engine, WaveformOnlyLeavesTheBackgroundAndAxes) {
  // true repaints the waveform only: no Clear and no text, but the series and the border are still
  // drawn.
  g.PaintGraph(rows(11, [](double x) { return 100 * x; }), true, 0, -1);
  EXPECT_TRUE(s.of(SurfaceCall::Clear).empty());
  EXPECT_TRUE(s.of(SurfaceCall::Text).empty());
  EXPECT_EQ(s.of(SurfaceCall::Polyline).size(), 1u);
  EXPECT_EQ(s.calls.back().kind, SurfaceCall::Box);
}

TEST_F(Engine, ClearsWithABoxInElementZeroWhenTheClearCommandIsNotAllowed) {
  // Same view port with Clear disallowed, so ClearGraph must paint the background itself.
  g.SetViewPort(50, 10, 600, 400, false);
  g.ClearGraph();
  ASSERT_EQ(s.of(SurfaceCall::FilledBox).size(), 1u);
  const SurfaceCall c = s.of(SurfaceCall::FilledBox)[0];
  EXPECT_EQ(c.pen.Color, colourOf(kv::kElemBackground));
  EXPECT_EQ(std::make_tuple(c.x1, c.y1, c.x2, c.y2), std::make_tuple(50.0, 10.0, 650.0, 410.0));
  EXPECT_TRUE(s.of(SurfaceCall::Clear).empty());
}

TEST_F(Engine, XAxisStepsGridAndLabels) {
  // 0 .. 0.2 on 600 units, labels "0.000" (30 units) and "200m": steps of 0.02.
  g.PaintAxes(rows(2, [](double) { return 0; }));
  // Steps of 0.02 over 0.2 give eleven positions; 600 units over ten steps puts them 60 apart from
  // x = 50, each line running from the top edge 10 to the bottom 410.
  const auto grid = s.of(SurfaceCall::Line, colourOf(kv::kElemGridXMajor));
  ASSERT_EQ(grid.size(), 10u); // the position on the right edge gets none
  for (std::size_t k = 0; k < grid.size(); ++k) {
    EXPECT_NEAR(grid[k].x1, 50 + 60.0 * k, 1e-9);
    EXPECT_EQ(grid[k].y1, 10);
    EXPECT_EQ(grid[k].y2, 410);
  }
  EXPECT_TRUE(s.of(SurfaceCall::Line, colourOf(kv::kElemGridXMinor)).empty());
  const auto labels = s.of(SurfaceCall::Text, colourOf(kv::kElemLabelsX));
  ASSERT_EQ(labels.size(), 10u);
  EXPECT_EQ(labels[0].text, "0.000");
  EXPECT_EQ(labels[1].text, "20m");
  EXPECT_EQ(labels[9].text, "180m");
  // Centred on the tick, but never starting left of the view port.
  EXPECT_EQ(labels[0].x1, 50);
  // "20m" is 18 wide, centred on the tick at 110: 110 - 9 = 101. Its top sits half a tick, 2.5,
  // below the axis line.
  EXPECT_NEAR(labels[1].x1, 110 - 9, 1e-9);
  EXPECT_EQ(labels[1].y1, 410 + 2.5);
  // Major ticks of 5 centred on the axis line.
  const auto ticks = s.of(SurfaceCall::Line, colourOf(kv::kElemAxisX));
  ASSERT_EQ(ticks.size(), 11u); // the axis line and ten ticks
  // Besides the axis line, ticks fall at 50, 110 and on; the one checked is at 110, reaching 2.5
  // either side of y = 410.
  EXPECT_TRUE(isLine(ticks[2], 110, 407.5, 110, 412.5));
}

TEST_F(Engine, YAxisStepsGridAndLabels) {
  // -100 .. 100 on 400 units with labels 1.25 * 12 high: raw 22.5, steps of 20.
  g.PaintAxes(rows(2, [](double) { return 0; }));
  // Two units per volt, so 20 V steps are 40 apart: grid lines at 410 - 40k for k = 1 .. 10, 370
  // first and the top edge 10 last.
  const auto grid = s.of(SurfaceCall::Line, colourOf(kv::kElemGrid1Major));
  ASSERT_EQ(grid.size(), 10u); // not on the bottom edge
  EXPECT_NEAR(grid.front().y1, 370, 1e-9);
  EXPECT_NEAR(grid.back().y1, 10, 1e-9);
  const auto labels = s.of(SurfaceCall::Text, colourOf(kv::kElemLabels1));
  ASSERT_EQ(labels.size(), 11u); // labels on both edges
  EXPECT_EQ(labels.front().text, "-100 V ");
  EXPECT_EQ(labels[5].text, "0 V ");
  EXPECT_EQ(labels.back().text, "100 V ");
  // Ending half a tick left of the axis line, centred on the tick, never
  // higher than 0.1 text heights above the view port.
  EXPECT_NEAR(labels.front().x1, 50 - 2.5 - 6 * 7, 1e-9);
  EXPECT_NEAR(labels.front().y1, 410 - 6, 1e-9);
  // Centring would put the top label at 10 - 6 = 4; the limit of 0.1 text heights keeps it at 10 -
  // 1.2 = 8.8.
  EXPECT_NEAR(labels.back().y1, 10 - 1.2, 1e-9);
}

TEST_F(Engine, AxisOnTheRightWithLabelsRightOfIt) {
  g.SetGraphRange(2, -1, 2);
  // Offset 600 from the left edge places this axis at x = 650; the fixed step 0.5 gives labels at
  // -1, -0.5, 0, 0.5 and 1.
  g.SetAxisFormat(2, true, false, false, 600, 2, 1, 0, 5, 3, 0.5, -1);
  g.SetAxisTextFormat(2, kv::kFormatNumber, "0.0", " A", false, false, false, -1);
  EXPECT_EQ(g.axisFormat(2).FormatModeForGridLines, kv::kFormatNumber);
  g.PaintAxes(rows(2, [](double) { return 0; }, 3));
  const auto labels = s.of(SurfaceCall::Text, colourOf(kv::kElemLabelsN));
  ASSERT_EQ(labels.size(), 5u); // fixed steps of 0.5
  EXPECT_EQ(labels[0].text, "-1.0 A");
  // Labels start one tick length, 5, right of the axis line.
  EXPECT_EQ(labels[0].x1, 650 + 5);
  EXPECT_TRUE(s.of(SurfaceCall::Line, colourOf(kv::kElemGridNMajor)).empty());
  EXPECT_TRUE(isLine(s.of(SurfaceCall::Line, colourOf(kv::kElemAxisN)).front(), 650, 10, 650, 410));
}

TEST_F(Engine, AnInvisibleYAxisGetsNothingAnInvisibleXAxisLosesOnlyItsLine) {
  g.SetAxisFormat(1, false, false, false, 0, 1, 1, 1, 5, 3, -1, -1);
  g.SetAxisFormat(0, false, false, false, 0, 1, 1, 1, 5, 3, -1, -1);
  g.PaintAxes(rows(2, [](double) { return 0; }));
  EXPECT_TRUE(s.of(SurfaceCall::Line, colourOf(kv::kElemAxis1)).empty());
  EXPECT_TRUE(s.of(SurfaceCall::Text, colourOf(kv::kElemLabels1)).empty());
  EXPECT_TRUE(s.of(SurfaceCall::Line, colourOf(kv::kElemGrid1Major)).empty());
  const auto x = s.of(SurfaceCall::Line, colourOf(kv::kElemAxisX));
  EXPECT_EQ(x.size(), 10u); // ticks only
  EXPECT_TRUE(std::none_of(x.begin(), x.end(), [](auto &c) { return c.x1 == 50 && c.x2 == 650; }));
  EXPECT_EQ(s.of(SurfaceCall::Text, colourOf(kv::kElemLabelsX)).size(), 10u);
}

TEST_F(Engine, NothingBeyondTheLineForAnEmptyOrNegativeLogRange) {
  // A y range of size 0 and a log x axis whose minimum becomes -1 leave each axis just its line
  // and no text at all.
  g.SetGraphRange(1, 0, 0);
  g.SetGraphRange(0, 1, 99);
  g.SetAxisFormat(0, true, true, false, 0, 1, 1, 1, 5, 3, -1, -1);
  g.SetGraphRange(0, -1, 99);
  g.PaintAxes(rows(2, [](double) { return 0; }));
  EXPECT_EQ(s.of(SurfaceCall::Line, colourOf(kv::kElemAxisX)).size(), 1u);
  EXPECT_EQ(s.of(SurfaceCall::Line, colourOf(kv::kElemAxis1)).size(), 1u);
  EXPECT_TRUE(s.of(SurfaceCall::Text).empty());
}

TEST_F(Engine, LogAxisDecadesMinorsAndMinorLabelsWhereThereIsRoom) {
  // A 100-unit square, so the decades 1 .. 10 and 10 .. 100 take 50 units each.
  g.SetViewPort(0, 0, 100, 100, true);
  g.SetGraphRange(0, 1, 99); // 1 .. 100
  g.SetAxisFormat(0, true, true, false, 0, 1, 2, 2, 5, 3, -1, -1);
  g.SetAxisTextFormat(0, kv::kFormatNumber, "0", "", true, false, true, -1);
  g.SetAxisFormat(1, false, false, false, 0, 1, 1, 1, 5, 3, -1, -1);
  // Label rule traced: 2 at 15.05 is 15.05 past "1" and 35 short of 10, both over 1.5 × 6 = 9; 3
  // at 23.86 is only 8.8 past "2" and is dropped; 20 is 15.05 past "10" but needs 1.5 × 12 = 18,
  // while 30 at 73.86 clears both gaps.
  g.PaintAxes(rows(2, [](double) { return 0; }));
  const auto major = s.of(SurfaceCall::Line, colourOf(kv::kElemGridXMajor));
  const auto minor = s.of(SurfaceCall::Line, colourOf(kv::kElemGridXMinor));
  ASSERT_EQ(major.size(), 2u); // 1 and 10; 100 is on the right edge
  // Minor grid at 2 .. 9 in each decade: eight per decade, 16 in all; 2 sits at 50 log10 2 ≈
  // 15.05.
  ASSERT_EQ(minor.size(), 16u);
  EXPECT_NEAR(minor[0].x1, 50 * std::log10(2.0), 1e-9);
  EXPECT_NEAR(minor[8].x1, 50 + 50 * std::log10(2.0), 1e-9);
  // Minor labels where the gaps to the last label and to the next decade both
  // exceed 1.5 label widths.
  EXPECT_EQ(s.texts(), (std::vector<std::string>{"1", "2", "4", "10", "30"}));
}

TEST_F(Engine, LabelsAboveTheAxisLine) {
  // Axis offset -20 raises the x axis line to y = 390 and puts its labels above it; steps of 0.1
  // give labels at 0 and 0.1 only.
  g.SetAxisFormat(0, true, false, false, -20, 2, 1, 0, 6, 3, 0.1, -1);
  g.PaintAxes(rows(2, [](double) { return 0; }));
  const auto labels = s.of(SurfaceCall::Text, colourOf(kv::kElemLabelsX));
  ASSERT_EQ(labels.size(), 2u);
  // Above the line by half the 6-unit tick and the 12-unit text height: 390 - 3 - 12 = 375.
  EXPECT_EQ(labels[0].y1, 390 - 3 - 12);
}

TEST_F(Engine, AutoScaleTakesTheRangeFromTheData) {
  GraphData d(2, 5);
  const double xs[] = {2, 3, 5, 7, 11}, ys[] = {-4, 9, 1, 3, 100};
  for (int i = 0; i < 5; ++i) {
    d.at(0, i) = xs[i];
    d.at(1, i) = ys[i];
  }
  g.SetAxisFormat(0, true, false, true, 0, 1, 1, 1, 5, 3, -1, -1);
  g.SetAxisFormat(1, true, false, true, 0, 1, 1, 1, 5, 3, -1, -1);
  const auto x = g.AxisRange(0, d);
  const auto y = g.AxisRange(1, d);
  EXPECT_EQ(std::make_pair(x.Min, x.Max), std::make_pair(2.0, 11.0)); // points 0 and n
  EXPECT_EQ(std::make_pair(y.Min, y.Max), std::make_pair(-4.0, 9.0)); // points 0 .. n - 1
  EXPECT_EQ(g.AxisRange(3, d).Max, 0.0);                              // no such column
}

TEST_F(Engine, IgnoresNegativeAxesAndUnknownElements) {
  const kv::GraphPen first = g.element(0);
  // Element 20 is valid; the out-of-range indices 21 and -1 below must leave elements 0 and 20
  // unchanged.
  const kv::GraphPen last = g.element(20);
  g.SetColor(21, kv::kGraphWhite, 5, 1, 7);
  g.SetColor(-1, kv::kGraphWhite, 5, 1, 7);
  EXPECT_EQ(g.element(0), first);
  EXPECT_EQ(g.element(20), last);
  // A negative axis index is ignored, so axis 0 keeps its 0.2 range and stays visible.
  g.SetGraphRange(-1, 5, 5);
  g.SetAxisFormat(-1, false, true, true, 0, 1, 1, 1, 5, 3, -1, -1);
  EXPECT_EQ(g.graphRange(0).Size, 0.2);
  EXPECT_TRUE(g.axisFormat(0).IsVisible);
  EXPECT_EQ(g.axisCount(), 2);
  // Setting the text format of axis 4 grows the engine to five axes.
  g.SetAxisTextFormat(4, kv::kFormatTime, "0", "", true, false, false, -1);
  EXPECT_EQ(g.axisCount(), 5);
  EXPECT_FALSE(g.axisFormat(4).AutoFormatBasicNumber); // only kept with numbers
  EXPECT_EQ(g.axisFormat(4).FormatModeForGridLines, kv::kFormatTime);
}

TEST_F(Engine, DefaultsOfANewEngine) {
  clsGraph fresh;
  EXPECT_EQ(fresh.axisCount(), 2);
  EXPECT_EQ(fresh.element(0).Color, kv::kGraphBlack);
  EXPECT_EQ(fresh.element(1).Color, kv::kGraphWhite);
  EXPECT_EQ(fresh.element(5).DrawMode, 13);
  EXPECT_EQ(fresh.graphType(1), kv::kGraphLines);
  EXPECT_EQ(fresh.graphType(2), kv::kGraphNone);
  const kv::AxisFormat &f = fresh.axisFormat(1);
  EXPECT_TRUE(f.IsVisible);
  EXPECT_EQ(f.pattern, "0.000");
  EXPECT_EQ(f.TicksMode, 1);
  EXPECT_EQ(f.GridLineMode, 0);
  EXPECT_EQ(f.MajorDivision, -1);
}

// ---- Series ------------------------------------------------------------------

TEST_F(Engine, TheLastRowIsNeverDrawnAndTheIndexRangeIsKept) {
  // Without reduction every drawn row becomes one point, so counts can be checked exactly.
  g.SetReduceTraces(false);
  const GraphData d = rows(11, [](double x) { return 100 * x; });
  g.PaintSeries(d, 0, -1);
  ASSERT_EQ(s.of(SurfaceCall::Polyline).size(), 1u);
  EXPECT_EQ(s.of(SurfaceCall::Polyline)[0].points.size(), 10u);
  s.calls.clear();
  g.PaintSeries(d, 2, 3);
  ASSERT_EQ(s.of(SurfaceCall::Polyline).size(), 1u);
  const auto pts = s.of(SurfaceCall::Polyline)[0].points;
  ASSERT_EQ(pts.size(), 3u);
  // Row 2 has x = 0.04, so 50 + 600 × 0.04 / 0.2 = 170.
  EXPECT_NEAR(pts.front().X, 50 + 600 * 0.2, 1e-9);
  s.calls.clear();
  g.PaintSeries(d, 8, 50); // never past the second-last row
  EXPECT_EQ(s.of(SurfaceCall::Polyline)[0].points.size(), 2u);
}

TEST_F(Engine, SegmentsAreClippedToTheRanges) {
  g.SetReduceTraces(false);
  // y now spans 0 .. 100 at 4 units each, so 150 lies above the top edge.
  g.SetGraphRange(1, 0, 100);
  GraphData d(2, 3);
  d.at(0, 0) = 0;
  d.at(1, 0) = 50;
  d.at(0, 1) = 0.2;
  d.at(1, 1) = 150;
  g.PaintSeries(d, 0, -1);
  const auto lines = s.of(SurfaceCall::Polyline);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].points.size(), 2u);
  // Row 0: x = 0 maps to 50, y = 50 to 410 - 200 = 210. The third row is the undrawn last one.
  EXPECT_EQ(lines[0].points[0], (kv::GraphPoint{50, 210}));
  EXPECT_NEAR(lines[0].points[1].X, 350, 1e-9); // half way, where y reaches 100
  EXPECT_NEAR(lines[0].points[1].Y, 10, 1e-9);
}

TEST_F(Engine, APenIsSetOnlyWhenItChanges) {
  // Give axis 2 a range so the third column is drawn too.
  g.SetGraphRange(2, -100, 200);
  // Both series get the same pen, so the second polyline needs no Pen call of its own.
  g.SetColor(kv::kElemLine1, kv::kGraphWhite, 2, 0, 13);
  g.SetColor(kv::kElemLineN, kv::kGraphWhite, 2, 0, 13);
  g.SetGraphType({kv::kGraphLines, kv::kGraphLines});
  g.PaintSeries(rows(11, [](double x) { return 100 * x; }, 3), 0, -1);
  EXPECT_EQ(s.of(SurfaceCall::Polyline).size(), 2u);
  EXPECT_EQ(s.of(SurfaceCall::Pen).size(), 1u);
}

TEST_F(Engine, ASeriesWithoutARangeOrColumnIsNotDrawn) {
  g.SetGraphType({kv::kGraphLines, kv::kGraphLines, kv::kGraphLines});
  g.PaintSeries(rows(11, [](double x) { return x; }, 3), 0, -1); // axis 2 has no range, no column 3
  EXPECT_EQ(s.of(SurfaceCall::Polyline).size(), 1u);
}

TEST_F(Engine, ReducedTracesKeepTheirExtentWithFarFewerPoints) {
  // 20001 rows holding 37 cycles of a sine of amplitude 90; the first paint uses the engine's
  // default reduction, which the bound below shows to be on.
  const GraphData d = rows(20001, [](double x) { return 90 * std::sin(2 * std::numbers::pi * 37 * x); });
  g.PaintSeries(d, 0, -1);
  const auto reduced = s.of(SurfaceCall::Polyline);
  s.calls.clear();
  g.SetReduceTraces(false);
  g.PaintSeries(d, 0, -1);
  const auto full = s.of(SurfaceCall::Polyline);
  ASSERT_EQ(reduced.size(), 1u);
  ASSERT_EQ(full.size(), 1u);
  EXPECT_EQ(full[0].points.size(), 20000u);
  // At most two points per unit of the 600-unit width.
  EXPECT_LE(reduced[0].points.size(), 2u * 600u);
  auto extent = [](const std::vector<kv::GraphPoint> &p) {
    const auto [lo, hi] = std::minmax_element(p.begin(), p.end(), [](auto a, auto b) { return a.Y < b.Y; });
    return std::make_pair(lo->Y, hi->Y);
  };
  EXPECT_EQ(extent(reduced[0].points), extent(full[0].points));
  // At 200 % the trace keeps twice the columns.
  s.calls.clear();
  // PixelsPerUnit of 2, so the bound becomes 2 × 1200 points.
  s.ratio = 2;
  g.SetReduceTraces(true);
  g.PaintSeries(d, 0, -1);
  EXPECT_GT(s.of(SurfaceCall::Polyline)[0].points.size(), reduced[0].points.size());
  EXPECT_LE(s.of(SurfaceCall::Polyline)[0].points.size(), 2u * 1200u);
}

TEST_F(Engine, GraphTypes) {
  // x 0, 1, 2 (and an unused last row) on 0 .. 3; y on 0 .. 100.
  g.SetGraphRange(0, 0, 3);
  g.SetGraphRange(1, 0, 100);
  GraphData d(3, 4);
  const double ys[] = {10, 20, 30, 0}, y2s[] = {15, 25, 35, 0};
  for (int i = 0; i < 4; ++i) {
    d.at(0, i) = i;
    d.at(1, i) = ys[i];
    d.at(2, i) = y2s[i];
  }
  // x scale 600 / 3 = 200 units each, y scale 400 / 100 = 4, measured from the left edge 50 and
  // bottom edge 410.
  auto X = [](double x) { return 50 + 200 * x; };
  auto Y = [](double y) { return 410 - 4 * y; };
  struct Case {
    int type;
    SurfaceCall::Kind kind;
    int element;
    std::vector<std::array<double, 4>> shapes;
    std::size_t points;
  };
  // Boxes and bars span from each point to the next; steps run at the earlier y; bars fill down to
  // the bottom edge in the fill element; range lines join column 1 to column 2 at each x, with six
  // markers for three rows; range bars reach from column 1 of a row to column 2 of the next.
  const Case cases[] = {
      {kv::kGraphBoxes, SurfaceCall::Box, kv::kElemLine1,
       {{X(0), Y(10), X(1), Y(20)}, {X(1), Y(20), X(2), Y(30)}}, 0},
      {kv::kGraphSteps, SurfaceCall::Line, kv::kElemLine1,
       {{X(0), Y(10), X(1), Y(10)}, {X(1), Y(20), X(2), Y(20)}}, 0},
      {kv::kGraphBars, SurfaceCall::FilledBox, kv::kElemFill1,
       {{X(0), Y(10), X(1), 410}, {X(1), Y(20), X(2), 410}}, 0},
      {kv::kGraphRangeLines, SurfaceCall::Line, kv::kElemLine1,
       {{X(0), Y(10), X(0), Y(15)}, {X(1), Y(20), X(1), Y(25)}, {X(2), Y(30), X(2), Y(35)}}, 6},
      {kv::kGraphRangeBars, SurfaceCall::FilledBox, kv::kElemFill1,
       {{X(0), Y(10), X(1), Y(25)}, {X(1), Y(20), X(2), Y(35)}}, 0},
      {kv::kGraphLinesAndPoints, SurfaceCall::Box, kv::kElemLine1, {}, 3},
      {kv::kGraphPoints, SurfaceCall::Box, kv::kElemLine1, {}, 3},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.type);
    s.calls.clear();
    // Only series 1 gets a type; column 2 feeds the range types as their second value.
    g.SetGraphType({c.type});
    g.PaintSeries(d, 0, -1);
    const auto shapes = s.of(c.kind, colourOf(c.element));
    ASSERT_EQ(shapes.size(), c.shapes.size());
    for (std::size_t k = 0; k < shapes.size(); ++k) {
      EXPECT_EQ((std::array<double, 4>{shapes[k].x1, shapes[k].y1, shapes[k].x2, shapes[k].y2}), c.shapes[k]);
    }
    EXPECT_EQ(s.of(SurfaceCall::Point, colourOf(kv::kElemMarkers1)).size(), c.points);
  }
  s.calls.clear();
  g.SetGraphType({kv::kGraphLinesAndPoints});
  g.PaintSeries(d, 0, -1);
  EXPECT_EQ(s.of(SurfaceCall::Polyline, colourOf(kv::kElemLine1)).size(), 1u);
}

TEST_F(Engine, StepsAndBarsAreClampedNotInterpolated) {
  g.SetGraphRange(0, 0, 3);
  g.SetGraphRange(1, 0, 100);
  GraphData d(2, 3);
  const double ys[] = {150, 20, 0};
  for (int i = 0; i < 3; ++i) {
    d.at(0, i) = i;
    d.at(1, i) = ys[i];
  }
  g.SetGraphType({kv::kGraphSteps});
  // Rows 0 and 1 give one step at y = 150, wholly above 100; it is dropped rather than pulled to
  // the edge.
  g.PaintSeries(d, 0, -1);
  EXPECT_TRUE(s.of(SurfaceCall::Line).empty()); // 150 to 150: wholly above
  s.calls.clear();
  g.SetGraphType({kv::kGraphBars});
  d.at(1, 1) = 150;
  d.at(1, 0) = 50;
  // Now y is 50 then 150: one bar from x = 0 to 1 at y = 50, so 410 - 4 × 50 = 210 and 50 + 200 ×
  // 1 = 250.
  g.PaintSeries(d, 0, -1);
  const auto bars = s.of(SurfaceCall::FilledBox);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].y1, 210); // the previous point's y, not moved
  EXPECT_EQ(bars[0].x2, 250); // x of the current point, not interpolated
}

TEST_F(Engine, LogSeriesAndNonPositiveValues) {
  g.SetReduceTraces(false);
  // Log y over three decades, 400 / 3 units each: 10 sits one decade up, 100 two.
  g.SetGraphRange(1, 1, 999); // 1 .. 1000
  g.SetAxisFormat(1, true, true, false, 0, 1, 1, 1, 5, 3, -1, -1);
  GraphData d(2, 4);
  const double ys[] = {10, 100, -5, 0};
  for (int i = 0; i < 4; ++i) {
    d.at(0, i) = 0.1 * i;
    d.at(1, i) = ys[i];
  }
  g.PaintSeries(d, 0, -1);
  const auto lines = s.of(SurfaceCall::Polyline);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].points.size(), 3u);
  EXPECT_NEAR(lines[0].points[0].Y, 410 - 400.0 / 3, 1e-9);
  EXPECT_NEAR(lines[0].points[1].Y, 410 - 800.0 / 3, 1e-9);
  EXPECT_NEAR(lines[0].points[2].Y, 410, 1e-9); // -5 falls to the bottom edge
}

} // namespace
