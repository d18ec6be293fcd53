// The reading rules without a window: meter scales, pinning, local min/max,
// the resistance and impedance texts with every flag, the equivalent series
// circuit and the units of L and C in both current ranges, and the off-hook
// action codes.
#include "app/registers/MeasurementReadings.h"
#include "app/registers/OffHookAction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace kv::measure;

TEST(MeterScales, EveryMeterInBothCurrentRanges) {
  struct Row {
    MeterScale scale;
    double min, max, division;
    const char *units;
  };
  const std::vector<Row> rows = {
      {voltageScale(0), -300, 300, 50, "V(dc)"},         {voltageScale(1), 0, 160, 20, "V(rms)"},
      {currentScale(0, false), -60, 60, 10, "mA(dc)"},   {currentScale(1, false), 0, 60, 10, "mA(rms)"},
      {currentScale(0, true), -1000, 1000, 200, "uA(dc)"}, {currentScale(1, true), 0, 600, 100, "uA(rms)"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.units);
    EXPECT_EQ(r.scale.minimum, r.min);
    EXPECT_EQ(r.scale.maximum, r.max);
    EXPECT_EQ(r.scale.majorDivision, r.division);
    EXPECT_EQ(r.scale.units, r.units);
  }
}

TEST(Pinning, OutOfRangeReadingsGoToTheEndTheyPassed) {
  struct Row {
    double reading, min, max, pinned;
  };
  const std::vector<Row> rows = {
      {350, -300, 300, 300},   {-350, -300, 300, -300}, {170, 0, 160, 160},       {65, 0, 60, 60},
      {-70, -60, 60, -60},     {1200, -1000, 1000, 1000}, {-1001, -1000, 1000, -1000}, {601, 0, 600, 600},
      // At an end a reading stays there.
      {300, -300, 300, 300},   {-300, -300, 300, -300}, {160, 0, 160, 160},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(pinnedReading(r.reading, r.min, r.max), r.pinned) << r.reading << " on " << r.min << ".." << r.max;
  }
}

// The instrument flags a reading out of range by its own limit, which can lie
// inside the meter's scale: such a reading keeps its sign, going to the end
// on its side of zero.
TEST(Pinning, FlaggedReadingsInsideTheScaleKeepTheirSide) {
  struct Row {
    double reading, min, max, pinned;
  };
  const std::vector<Row> rows = {
      {55, -60, 60, 60},       {-55, -60, 60, -60},     {5, -60, 60, 60},         {-5, -60, 60, -60},
      {299.9, -300, 300, 300}, {-0.1, -300, 300, -300}, {700, -1000, 1000, 1000}, {-700, -1000, 1000, -1000},
      // A scale that starts at zero has one side: every reading on it goes up.
      {79.9, 0, 160, 160},     {10, 0, 60, 60},         {0, 0, 600, 600},
      // Zero, which has no sign, goes to the top.
      {0, -60, 60, 60},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(pinnedReading(r.reading, r.min, r.max), r.pinned) << r.reading << " on " << r.min << ".." << r.max;
  }
}

TEST(LocalMinMax, TheFirstReadingAfterAResetStartsBoth) {
  MinMaxTracker t;
  EXPECT_TRUE(t.resetPending);
  t.track(12.5);
  EXPECT_FALSE(t.resetPending);
  EXPECT_EQ(t.minimum, 12.5);
  EXPECT_EQ(t.maximum, 12.5);
  for (double v : {13.0, 11.0, 12.0}) {
    t.track(v);
  }
  EXPECT_EQ(t.minimum, 11.0);
  EXPECT_EQ(t.maximum, 13.0);
  t.reset();
  EXPECT_EQ(t.maximum, 13.0) << "a reset shows only at the next reading";
  t.track(0.25);
  EXPECT_EQ(t.minimum, 0.25);
  EXPECT_EQ(t.maximum, 0.25);
}

TEST(ReadingFormats, ResolutionAndUnit) {
  const ReadingFormats normal = readingFormats(false, false);
  EXPECT_EQ(normal.value, "0.0");
  EXPECT_EQ(normal.phase, "0");
  EXPECT_EQ(normal.suffix, "  k");
  EXPECT_EQ(normal.ohmsPerUnit, 1e3);
  const ReadingFormats fine = readingFormats(true, true);
  EXPECT_EQ(fine.value, "0.000");
  EXPECT_EQ(fine.phase, "0.0");
  EXPECT_EQ(fine.suffix, "  M");
  EXPECT_EQ(fine.ohmsPerUnit, 1e6);
}

TEST(ValueReadingText, EveryFlagRule) {
  struct Row {
    double value;
    std::int32_t flags;
    bool increased, megohms;
    std::optional<std::string> text;
  };
  const std::vector<Row> rows = {
      {1.5, 0, false, false, "1.5  k"},
      {1.5, 0, true, false, "1.500  k"},
      {1.5, 0, false, true, "1.5  M"},
      {2000, 32, false, false, ">= 2000.0  k"},
      {1.5, 1, false, false, "n/a"},
      {1.5, 8, false, false, "n/a"},
      {1.5, 1 | 32, false, false, "n/a"},
      {1.5, 4, false, false, std::nullopt},
      {1.5, 4 | 1, false, false, std::nullopt}, // no new value: nothing changes at all
      {1.5, 2 | 16, false, false, "1.5  k"},    // bits this rule does not read
      {-0.04, 0, false, false, "0.0  k"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.value << " flags " << r.flags);
    EXPECT_EQ(valueReadingText(r.value, r.flags, readingFormats(r.increased, r.megohms)), r.text);
  }
}

// The impedance labels for the cases a user meets: |Z| = 1.5, 20 Hz, normal
// range unless a row says otherwise.
TEST(ImpedanceTexts, TheEdgeCases) {
  struct Row {
    const char *what;
    double magnitude, phase;
    std::int32_t zFlags, phFlags;
    bool sine;
    double frequency;
    bool increased;
    std::optional<ImpedanceTexts> texts;
  };
  const std::vector<Row> rows = {
      // R = 1.5 cos 60 = 0.75 shown "0.8"; X = 1.2990 kilohms; L = 1299.0 / (2 pi 20) H = 10337.4 mH.
      {"inductive", 1.5, 60, 0, 0, true, 20, false, ImpedanceTexts{"1.5  k", "60 deg.", "R = 0.8  k\r\nL = 10337.4 mH"}},
      {"increased resolution", 1.5, 60, 0, 0, true, 20, true,
       ImpedanceTexts{"1.500  k", "60.0 deg.", "R = 0.750  k\r\nL = 10337.417 mH"}},
      // cos(-90 deg) with pi as 3.1415926 is a tiny positive number, so R is
      // not 0 and X < 0 takes the capacitance: 1000 / (2 pi 20 1.5) uF.
      {"minus 90 degrees", 1.5, -90, 0, 0, true, 20, false,
       ImpedanceTexts{"1.5  k", "-90 deg.", "R = 0.0  k\r\nC = 5.3 uF"}},
      {"no reactance", 1.5, 0, 0, 0, true, 20, false, ImpedanceTexts{"1.5  k", "0 deg.", "R = 1.5  k\r\n"}},
      // |X/R| = tan 0.5 deg = 0.0087 is no reactive part; tan 1 deg = 0.0175 is.
      {"reactance below 1 %", 1.5, 0.5, 0, 0, true, 20, false, ImpedanceTexts{"1.5  k", "1 deg.", "R = 1.5  k\r\n"}},
      {"reactance above 1 %", 1.5, -1, 0, 0, true, 20, false,
       ImpedanceTexts{"1.5  k", "-1 deg.", "R = 1.5  k\r\nC = 304.0 uF"}},
      {"not a sine", 1.5, 60, 0, 0, false, 20, false, ImpedanceTexts{"1.5  k", "n/a", "n/a"}},
      {"phase flag 1", 1.5, 60, 0, 1, true, 20, false, ImpedanceTexts{"1.5  k", "n/a", "n/a"}},
      {"phase flag 8", 1.5, 60, 0, 8, true, 20, false, ImpedanceTexts{"1.5  k", "n/a", "n/a"}},
      {"phase flag 16", 1.5, 60, 0, 16, true, 20, false, ImpedanceTexts{"1.5  k", "n/a", "n/a"}},
      {"phase flags the rule ignores", 1.5, 0, 0, 2 | 4 | 32, true, 20, false,
       ImpedanceTexts{"1.5  k", "0 deg.", "R = 1.5  k\r\n"}},
      {"magnitude lower bound", 2000, 0, 32, 0, true, 20, false,
       ImpedanceTexts{">= 2000.0  k", "0 deg.", "R = 2000.0  k\r\n"}},
      {"magnitude not valid", 1.5, 60, 1, 16, true, 20, false, ImpedanceTexts{"n/a", "n/a", "n/a"}},
      {"no new value", 1.5, 60, 4, 0, true, 20, false, std::nullopt},
      // Until the generator's frequency is known neither L nor C can be worked out.
      {"frequency still 0", 1.5, 60, 0, 0, true, 0, false, ImpedanceTexts{"1.5  k", "60 deg.", "R = 0.8  k\r\n"}},
      {"frequency not a number", 1.5, -60, 0, 0, true, std::nan(""), false,
       ImpedanceTexts{"1.5  k", "-60 deg.", "R = 0.8  k\r\n"}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    const auto texts = impedanceTexts(r.magnitude, r.phase, r.zFlags, r.phFlags, r.sine, r.frequency,
                                      readingFormats(r.increased, false));
    ASSERT_EQ(texts.has_value(), r.texts.has_value());
    if (texts) {
      EXPECT_EQ(texts->magnitude, r.texts->magnitude);
      EXPECT_EQ(texts->phase, r.texts->phase);
      EXPECT_EQ(texts->seriesCircuit, r.texts->seriesCircuit);
    }
  }
}

// The instrument reports impedance in kilohms in the normal current range and
// in megohms in the low range. A 20 H inductor and an 8 uF capacitor at 20 Hz
// have reactances of 2513.27 and -994.72 ohms; both must come out as 20000 mH
// and 8 uF in both ranges. (Taken in ohms, as a plain X / (2 pi f) * 1000
// would, the same readings would give 20 mH and 0.02 mH; and the capacitance
// formula 1000 / (2 pi f |X|) holds for kilohms only, giving 8000 uF in the low
// range.)
TEST(SeriesCircuitUnits, InductanceAndCapacitanceInBothRanges) {
  const double f = 20.0;
  const double xL = 2.0 * std::numbers::pi * f * 20.0;           // ohms
  const double xC = -1.0 / (2.0 * std::numbers::pi * f * 8e-6); // ohms
  for (const bool low : {false, true}) {
    SCOPED_TRACE(low ? "low range (megohms)" : "normal range (kilohms)");
    const double unit = low ? 1e6 : 1e3;
    EXPECT_NEAR(inductanceMilliHenries(xL / unit, f, unit), 20000.0, 1e-3);
    EXPECT_NEAR(capacitanceMicroFarads(xC / unit, f, unit), 8.0, 1e-6);
    // The same through the text: a 6.93 kilohm ringer in series with each.
    const ReadingFormats formats = readingFormats(false, low);
    const double r = 6930.0 / unit;
    const auto circuit = [&](double x) {
      return seriesCircuitText(std::hypot(r, x / unit), std::atan2(x / unit, r) * 180.0 / std::numbers::pi, f, formats);
    };
    EXPECT_NE(circuit(xL).find("L = 20000.0 mH"), std::string::npos) << circuit(xL);
    EXPECT_NE(circuit(xC).find("C = 8.0 uF"), std::string::npos) << circuit(xC);
  }
}

TEST(OffHookAction, CodesSentAndCodesReadBack) {
  EXPECT_EQ(kv::offHookActionCode(0), 0);
  EXPECT_EQ(kv::offHookActionCode(1), 1);
  EXPECT_EQ(kv::offHookActionCode(2), 3);
  struct Row {
    std::int32_t read, listCode;
  };
  for (const Row &r : {Row{0, 0}, Row{1, 1}, Row{2, 2}, Row{3, 2}, Row{7, 2}, Row{-1, 2}}) {
    EXPECT_EQ(kv::offHookActionListCode(r.read), r.listCode) << r.read;
  }
}

} // namespace
