// The capture graph's arithmetic: bounds, ranges, data array, view port,
// trigger marker, zoom window, read-out and CSV text.
#include "app/graphs/CaptureGraphModel.h"
#include "app/graphs/CaptureGraphView.h"

#include <gtest/gtest.h>

#include <charconv>
#include <sstream>

namespace {

using kv::CapturePlot;
using kv::CaptureData;

// Each case comment traces the rule being checked. The size of x is raised by a tenth (150 gives
// 165), its log10 is split into a decade and a fraction f, and f chooses 2, 5 or 10 times that
// decade. 181 and 183 land on either side of f = 0.303, where 2 gives way to 5.
TEST(NiceBound, Table) {
  struct Case {
    double x, bound;
  };
  const Case cases[] = {
      {150, 200},  // 165: log10 2.217, factor 2
      {200, 500},  // 220: log10 2.342, factor 5
      {10, 20},    // the smallest voltage span
      {-150, 200}, // the size counts
      {0.9, 1},    // 0.99: factor 10 of the decade below
      {500, 1000}, // 550: log10 2.74, factor 10
      {181, 200},  // 199.1: f 0.299 < 0.303
      {183, 500},  // 201.3: f 0.3039
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.x);
    // The tolerance scales with the bound, so 1000 and 1 are both checked to about twelve
    // significant digits.
    EXPECT_NEAR(kv::NiceBound(c.x), c.bound, c.bound * 1e-12);
  }
}

// Zero has no logarithm, so its bound is only required to lie above 1e-7 and no higher than 1e-6.
TEST(NiceBound, ZeroCountsAsATenthOfAMicro) {
  const double b = kv::NiceBound(0);
  EXPECT_GT(b, 1e-7);
  EXPECT_LE(b, 1e-6);
}

// CurrentBound divides the voltage bound by ten until it is no more than 12 times the current. For
// 500 V and 0.0003 A the steps run 500, 50, 5, 0.5, 0.05, 0.005 and stop at 0.0005, the first at
// or under 0.0036. A zero current leaves the voltage bound as it is.
TEST(CurrentBound, ADecadeApartFromTheVoltageGrid) {
  EXPECT_NEAR(kv::CurrentBound(200, 0.03), 0.2, 1e-15);        // 200, 20, 2, 0.2: not above 0.36
  EXPECT_NEAR(kv::CurrentBound(500, 0.0003), 0.0005, 1e-16);   // low range, 0.3 mA
  EXPECT_NEAR(kv::CurrentBound(20, 0.001), 0.002, 1e-17);      // the smallest current span
  EXPECT_NEAR(kv::CurrentBound(20, 5), 20, 0);                 // already within 12 times
  EXPECT_NEAR(kv::CurrentBound(20, 0), 20, 0);                 // nothing to divide towards
}

// SampleCount is the number of voltages, and one zero is then appended to each array, so both hold
// SampleCount + 1 entries. PrepareCapturePlot turns that extra entry into the last data row, and
// CaptureCsvText leaves it out. The capture number 3 appears in the Reason texts.
CaptureData capture(std::vector<double> volts, std::vector<double> milliamps, int rate = 4,
                    bool low = false, int trigger = 0) {
  CaptureData c;
  c.CaptureNumber = 3;
  c.SampleRate = rate;
  c.SampleCount = static_cast<int>(volts.size());
  c.TriggerPosition = trigger;
  c.LowRange = low;
  c.Volts = std::move(volts);
  c.Volts.push_back(0);
  c.Milliamps = std::move(milliamps);
  c.Milliamps.push_back(0);
  return c;
}

TEST(PrepareCapturePlot, DataArrayAndRanges) {
  CapturePlot p;
  kv::PrepareCapturePlot(0, capture({-48, 150, -100, 12}, {1, -30, 2, 0}), p);
  ASSERT_TRUE(p.Valid);
  EXPECT_TRUE(p.Reason.empty());
  // The rate counts thousands of samples per second: 4 gives 1 / 4000 = 0.00025 s per sample.
  EXPECT_DOUBLE_EQ(p.SampleTime, 0.00025);
  ASSERT_EQ(p.Data.Columns(), 3);
  ASSERT_EQ(p.Data.Points(), 5); // rows 0 .. N
  // Each sample sits at the middle of its interval: sample 0 at half a sample time, 0.000125 s,
  // and sample 3 at 3.5 times 0.00025 s.
  EXPECT_DOUBLE_EQ(p.Data.at(0, 0), 0.000125);
  EXPECT_DOUBLE_EQ(p.Data.at(0, 3), 3.5 * 0.00025);
  EXPECT_DOUBLE_EQ(p.Data.at(1, 1), 150);
  // Row 2 holds amperes, so the -30 mA sample becomes -0.03 A.
  EXPECT_DOUBLE_EQ(p.Data.at(2, 1), -0.03);
  EXPECT_DOUBLE_EQ(p.Data.at(1, 4), 0); // the zero entry
  EXPECT_DOUBLE_EQ(p.Data.at(2, 4), 0);
  EXPECT_DOUBLE_EQ(p.RangeX.Start, 0);
  // The x range runs from 0 over the four whole intervals, 4 * 0.00025 = 0.001 s.
  EXPECT_DOUBLE_EQ(p.RangeX.Size, 0.001);
  // 150 V: +-200 V; 0.03 A: 200, 20, 2, 0.2.
  EXPECT_DOUBLE_EQ(p.RangeVolts.Start, -200);
  EXPECT_DOUBLE_EQ(p.RangeVolts.Size, 400);
  EXPECT_NEAR(p.RangeAmps.Start, -0.2, 1e-15);
  EXPECT_NEAR(p.RangeAmps.Size, 0.4, 1e-15);
}

TEST(PrepareCapturePlot, SmallCapturesGetTheSmallestSpans) {
  CapturePlot p;
  kv::PrepareCapturePlot(0, capture({5, -3}, {0.0001, 0}), p);
  // Voltages below 10 V are raised to 10 before the bound is taken, and NiceBound(10) is 20.
  EXPECT_DOUBLE_EQ(p.LargestVolts, 10);
  EXPECT_DOUBLE_EQ(p.RangeVolts.Start, -20); // 5 V is raised to 10: +-20 V
  // In the normal range the current floor is 1e-3 A (0.0001 mA alone would be 1e-7 A). The bound
  // therefore steps 20, 2, 0.2, 0.02 and stops at 0.002, the first not above 0.012.
  EXPECT_DOUBLE_EQ(p.LargestAmps, 1e-3);
  EXPECT_NEAR(p.CurrentBound, 0.002, 1e-17);
  // The low-range flag lowers that current floor to 1e-5 A.
  kv::PrepareCapturePlot(0, capture({5, -3}, {0.0001, 0}, 4, true), p);
  EXPECT_DOUBLE_EQ(p.LargestAmps, 1e-5);
  EXPECT_NEAR(p.CurrentBound, 0.00002, 1e-18); // 0.0002 is still above 12 * 1e-5
  // Low range, 0.3 mA under +-500 V: 0.0005 A.
  kv::PrepareCapturePlot(0, capture({-200, 0}, {0.3, 0}, 4, true), p);
  // 200 V raised by a tenth is 220, whose fraction above the decade picks 5, giving a bound of 500
  // V.
  EXPECT_DOUBLE_EQ(p.VoltageBound, 500);
  EXPECT_NEAR(p.CurrentBound, 0.0005, 1e-16);
}

TEST(PrepareCapturePlot, WhatIsNotShownAndWhy) {
  CapturePlot p;
  // A non-zero first argument marks the capture as rejected, whatever its samples hold.
  kv::PrepareCapturePlot(80, capture({1, 2}, {1, 2}), p);
  EXPECT_FALSE(p.Valid);
  EXPECT_NE(p.Reason.find("rejected"), std::string::npos);
  kv::PrepareCapturePlot(0, capture({}, {}), p);
  EXPECT_FALSE(p.Valid);
  EXPECT_EQ(p.Reason, "Capture #3 holds no samples.");
  // A rate of 0 gives no sample time, so the capture is refused with a reason naming the sample
  // rate.
  kv::PrepareCapturePlot(0, capture({1, 2}, {1, 2}, 0), p);
  EXPECT_FALSE(p.Valid);
  EXPECT_NE(p.Reason.find("sample rate"), std::string::npos);
  CaptureData shortArrays = capture({1, 2}, {1, 2});
  shortArrays.SampleCount = 9;
  // A SampleCount larger than the arrays hold (9 against 3 entries) is refused; only Valid is
  // checked here, not the reason.
  kv::PrepareCapturePlot(0, shortArrays, p);
  EXPECT_FALSE(p.Valid);
}

TEST(CaptureCsvText, HeaderAndOneRowPerSampleThatReadBack) {
  // EXPECT_EQ compares exactly below, so each text field must carry enough digits to read back the
  // very same double. The times must equal i / (255 * 1000).
  const CaptureData c = capture({-48.03125, 1023.96875, -1024}, {0.00390625, -11.796875, 0.0000625}, 255);
  const std::string csv = kv::CaptureCsvText(c);
  std::istringstream in(csv);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "time_s,volts,milliamps");
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(std::getline(in, line));
    double t = 0, v = 0, a = 0;
    const char *p = line.data();
    const char *end = p + line.size();
    // from_chars stops at the comma, and the + 1 steps past it to the next field.
    p = std::from_chars(p, end, t).ptr + 1;
    p = std::from_chars(p, end, v).ptr + 1;
    std::from_chars(p, end, a);
    EXPECT_EQ(t, static_cast<double>(i) / 255000.0);
    EXPECT_EQ(v, c.Volts[i]);
    EXPECT_EQ(a, c.Milliamps[i]);
  }
  EXPECT_FALSE(std::getline(in, line)); // not the zero entry
  // With a rate of 0 the time field is left empty, while volts and milliamps are still written.
  EXPECT_EQ(kv::CaptureCsvText(capture({1}, {2}, 0)), "time_s,volts,milliamps\n,1,2\n");
}

// ---- View --------------------------------------------------------------------

TEST(CaptureViewPort, MarginsAndTheSmallestSize) {
  // The view port starts 55 from the left and 15 from the top, and takes 110 of the width and 35
  // of the height in all, so 800 x 500 leaves 690 x 465. Neither side drops below 50, even for a 0
  // x 0 window.
  EXPECT_EQ(kv::CaptureViewPort(800, 500), (kv::GraphViewPort{55, 15, 690, 465, true}));
  EXPECT_EQ(kv::CaptureViewPort(100, 60), (kv::GraphViewPort{55, 15, 50, 50, true}));
  EXPECT_EQ(kv::CaptureViewPort(0, 0), (kv::GraphViewPort{55, 15, 50, 50, true}));
}

TEST(TriggerMarker, Table) {
  const kv::GraphViewPort view = kv::CaptureViewPort(610, 435); // 500 x 400
  struct Case {
    const char *name;
    int trigger, count, rate;
    kv::CaptureWindow window;
    double offset;
    bool line;
    const char *label;
    bool labelLeft;
  };
  const Case cases[] = {
      // e = 39: 39 / 200 of 500; 39 / 4 ms.
      {"inside", 40, 200, 4, {0, 200}, 97.5, true, "0.010s", false},
      {"late: label left of it", 180, 200, 4, {0, 200}, 447.5, true, "0.045s", true},
      {"at the first sample", 1, 200, 4, {0, 200}, 0, true, "0.000s", false},
      // Before the capture: the left edge, no line, "<< ".
      {"at sample 0", 0, 200, 4, {0, 200}, 0, false, "<< 0.000s", false},
      {"well before", -100, 200, 4, {0, 200}, 0, false, "<< -0.025s", false},
      // A zoomed window: the marker follows it; outside it there is no line.
      {"zoomed", 40, 200, 4, {20, 40}, 237.5, true, "0.010s", false},
      {"zoomed past it", 40, 200, 4, {100, 40}, 0, false, "0.010s", false},
      {"zoomed before it", 180, 200, 4, {0, 40}, 500, false, "0.045s", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The marker counts e = trigger - 1 samples: its offset is e / window count of the width, and
    // its label is e / rate ms with three decimals. So 180 gives 179 / 200 * 500 = 447.5 and 44.75
    // ms, shown as 0.045s. A zoomed window measures e from its start, (39 - 20) / 40 * 500 =
    // 237.5, and past its end the marker is pinned at 500.
    const kv::TriggerMarker m = kv::ComputeTriggerMarker(c.trigger, c.count, c.rate, view, c.window);
    ASSERT_TRUE(m.Present);
    EXPECT_DOUBLE_EQ(m.Offset, c.offset);
    EXPECT_DOUBLE_EQ(m.X, 55 + c.offset);
    EXPECT_EQ(m.Line, c.line);
    EXPECT_EQ(m.Label, c.label);
    EXPECT_EQ(m.LabelEndsAtMarker, c.labelLeft);
    // For a 30-wide label, the label starts 6 right of the marker; when it ends at the marker it
    // starts 36 to the left, so its end sits 6 before the marker.
    EXPECT_DOUBLE_EQ(kv::TriggerLabelLeft(m, 30), c.labelLeft ? m.X - 36 : m.X + 6);
  }
  // With no samples, or with a rate of 0, there is no marker at all.
  EXPECT_FALSE(kv::ComputeTriggerMarker(1, 0, 4, view, {0, 0}).Present);
  EXPECT_FALSE(kv::ComputeTriggerMarker(1, 10, 0, view, {0, 10}).Present);
}

TEST(CaptureWindow, ZoomKeepsTheAnchorAndStaysInside) {
  using kv::CaptureWindow;
  // ZoomWindow divides the count by the factor and keeps the anchor at the same fraction of the
  // window. 1000 / 2 = 500 samples with 500 still in the middle gives a start of 250, and anchors
  // at either end keep that end fixed.
  EXPECT_EQ(kv::ZoomWindow({0, 1000}, 500, 2, 1000), (CaptureWindow{250, 500}));
  EXPECT_EQ(kv::ZoomWindow({0, 1000}, 0, 2, 1000), (CaptureWindow{0, 500}));
  EXPECT_EQ(kv::ZoomWindow({0, 1000}, 1000, 4, 1000), (CaptureWindow{750, 250}));
  // Out beyond the whole capture: the whole capture.
  EXPECT_EQ(kv::ZoomWindow({250, 500}, 300, 0.25, 1000), (CaptureWindow{0, 1000}));
  // In to at most 10 samples.
  EXPECT_EQ(kv::ZoomWindow({0, 1000}, 100, 1e6, 1000).Count, 10);
  // A capture of only 4 samples cannot hold the 10-sample floor, so the window stays the whole
  // capture.
  EXPECT_EQ(kv::ZoomWindow({0, 4}, 2, 8, 4), (CaptureWindow{0, 4}));
  // ScrollWindow keeps the count and clamps the start between 0 and total - count, so 900 becomes
  // 500 and -5 becomes 0.
  EXPECT_EQ(kv::ScrollWindow({250, 500}, 900, 1000), (CaptureWindow{500, 500}));
  EXPECT_EQ(kv::ScrollWindow({250, 500}, -5, 1000), (CaptureWindow{0, 500}));
  EXPECT_TRUE(kv::IsWholeCapture({0, 1000}, 1000));
  EXPECT_FALSE(kv::IsWholeCapture({0, 999}, 1000));
}

TEST(ReadingAt, TheSampleWhoseIntervalHoldsThePosition) {
  const kv::GraphViewPort view = kv::CaptureViewPort(510, 235); // 400 x 200 from (55, 15)
  const kv::CaptureWindow whole{0, 200};
  // A pixel maps to a position of (x - 55) / 400 * 200 samples into the window. Time is that
  // position times the sample time, not the start of the sample holding it.
  auto r = kv::ReadingAt(55, 100, view, whole, 200, 0.00025);
  EXPECT_EQ(r.Sample, 0);
  EXPECT_DOUBLE_EQ(r.Time, 0);
  r = kv::ReadingAt(55 + 201, 100, view, whole, 200, 0.00025); // 100.5 samples in
  EXPECT_EQ(r.Sample, 100);
  EXPECT_DOUBLE_EQ(r.Time, 100.5 * 0.00025);
  // The right edge gives position 200, which no sample holds, so the last sample, 199, is taken.
  r = kv::ReadingAt(455, 100, view, whole, 200, 0.00025);
  EXPECT_EQ(r.Sample, 199);
  // In the zoomed window, 200 pixels are half of its 20 samples, so the position is 10 past the
  // start at 100.
  r = kv::ReadingAt(55 + 200, 100, view, {100, 20}, 200, 0.00025);
  EXPECT_EQ(r.Sample, 110);
  // Left of or above the view port, or with no samples, the reading is -1.
  EXPECT_EQ(kv::ReadingAt(54, 100, view, whole, 200, 0.00025).Sample, -1);
  EXPECT_EQ(kv::ReadingAt(100, 14, view, whole, 200, 0.00025).Sample, -1);
  EXPECT_EQ(kv::ReadingAt(100, 100, view, whole, 0, 0.00025).Sample, -1);
}

} // namespace
