// The trend's core without a window: which samples a time window shows, the
// automatic vertical ranges, the CSV lines in any locale, the samples a
// refresh makes (units, held and invalid values, gaps), and the recorder's
// file when it cannot be created or fills up in the middle of a line.
#include "app/trend/TrendBuffer.h"
#include "app/trend/TrendCsv.h"
#include "app/trend/TrendLog.h"
#include "app/trend/TrendRange.h"
#include "app/trend/TrendRecorder.h"
#include "support/ScopedLocale.h"
#include "trend/TrendClock.h"
#include "trend/TrendCsvText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using kv::TrendQuantity;
using kvtest::TrendStepClock;

// Flag bits as the meter reports them per quantity; tests combine them with | and expect
// trendFlagsText to name each set bit it knows.
constexpr std::int32_t kOutOfRange = 2;
constexpr std::int32_t kInvalid = 1;
constexpr std::int32_t kNoNewValue = 4;
constexpr std::int32_t kLowerBound = 32;

// Only time and values are set; the values default to all zeros because the array is
// value-initialised, and every other field keeps the sample's defaults.
kv::TrendSample sampleAt(double t, std::array<double, kv::kTrendQuantityCount> values = {}) {
  kv::TrendSample s;
  s.time = t;
  s.value = values;
  return s;
}

// Read in binary mode so the CR of each CR LF line ending reaches the caller untouched.
std::string fileText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits on LF, then requires and strips the CR the recorder writes before it; a line without CR
// is reported but still returned, so later checks can show its text.
std::vector<std::string> fileLines(const std::string &path) {
  std::vector<std::string> lines;
  std::istringstream in(fileText(path));
  for (std::string line; std::getline(in, line);) {
    EXPECT_TRUE(!line.empty() && line.back() == '\r') << "lines end in CR LF: " << line;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

using kvtest::splitCsv;

// from_chars ignores the locale, so this reads only the plain C form with a point; on text it
// cannot read, value stays NaN and any comparison with it fails.
double parse(const std::string &text) {
  double value = std::nan("");
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A fresh directory under /tmp per test, removed with all its contents when the test ends.
struct TempDir {
  TempDir() {
    char name[] = "/tmp/kv_trend_XXXXXX";
    path = mkdtemp(name);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string file(const std::string &name) const { return path + "/" + name; }
  std::string path;
};

// ---- time windows ------------------------------------------------------------

TEST(TrendBuffer, AWindowHoldsItsSamplesAndTheOneBeforeIt) {
  // Samples at 0.2 s steps, so index i holds time 0.2*i and index 500 holds 100 s.
  kv::TrendBuffer buffer;
  for (int i = 0; i <= 500; ++i) { // every 0.2 s from 0 to 100 s
    buffer.push(sampleAt(i * 0.2));
  }
  struct Case {
    double now, span;
    std::size_t first, last;
  };
  // The range is half open, first to one past last: for now 100 and span 60, 40 s is index 200,
  // the sample before it is 199, and 100 s is index 500, giving 199..501; for now 50 and span 10
  // the same rule gives 199..251.
  const Case cases[] = {
      {100, 60, 199, 501}, // 40 s .. 100 s, and 39.8 s so the line reaches the left edge
      {100, 3600, 0, 501}, // longer than the history: all of it
      {50, 10, 199, 251},  // a window in the past ends at its own end
      {200, 60, 500, 501}, // nothing inside: only the last sample, for a gap that runs on
      {0, 60, 0, 1},       // the very first sample
  };
  for (const Case &c : cases) {
    const kv::TrendIndexRange r = buffer.window(c.now, c.span);
    EXPECT_EQ(r.first, c.first) << "now " << c.now << " span " << c.span;
    EXPECT_EQ(r.last, c.last) << "now " << c.now << " span " << c.span;
  }
}

// With a kept time of 10 s only 90 s to 100 s survive: indexes 450 to 500, 51 samples, and the
// oldest kept becomes index 0.
TEST(TrendBuffer, KeepsOnlyTheKeptTime) {
  kv::TrendBuffer buffer(10.0);
  for (int i = 0; i <= 500; ++i) {
    buffer.push(sampleAt(i * 0.2));
  }
  EXPECT_DOUBLE_EQ(buffer[0].time, 90.0);
  EXPECT_EQ(buffer.size(), 51u);
  // An hour at five readings a second fits the default.
  kv::TrendBuffer hour;
  for (int i = 0; i < 3600 * 5 + 100; ++i) {
    hour.push(sampleAt(i * 0.2));
  }
  const kv::TrendIndexRange r = hour.window(hour.back().time, 3600);
  EXPECT_GT(hour.back().time - hour[r.first].time, 3600.0 - 1e-9);
}

// ---- vertical ranges -----------------------------------------------------------

TEST(TrendRange, TheRangeHoldsTheShownValuesWithRoomAndWholeSteps) {
  using Values = std::array<double, kv::kTrendQuantityCount>;
  // The no-value marker behaves as NaN here: a gap or invalid reading that the range must skip.
  const double nan = kv::kTrendNoValue;
  struct Case {
    const char *what;
    std::vector<Values> samples;
    std::array<bool, kv::kTrendQuantityCount> shown;
    double mustHoldLow, mustHoldHigh; // values that must lie strictly inside
    double widest;                    // the range may not be wider than this
  };
  // Unlisted shown entries are false. In the first case the shown values span 138 (from -48 to
  // 90), and the range may add up to 60 percent of that for margin and rounding.
  const Case cases[] = {
      {"dc and ringing", {{-48, 90, 0, 0, 0, 0}, {-47.5, 88, 0, 0, 0, 0}}, {true, true}, -48, 90, 138 * 1.6},
      {"a steady reading sits inside", {{-48, 0, 0, 0, 0, 0}, {-48, 0, 0, 0, 0, 0}}, {true}, -48, -48, 5},
      {"zero gets its unit's minimum span", {{0, 0, 0, 0, 0, 0}}, {true}, 0, 0, 2},
      {"gaps and invalid values are skipped",
       {{nan, 0, 0, 0, 0, 0}, {2.5, 0, 0, 0, 0, 0}, {3.5, 0, 0, 0, 0, 0}},
       {true},
       2.5,
       3.5,
       2},
      {"hidden quantities do not count",
       {{1, 1000, 0, 0, 0, 0}, {2, -1000, 0, 0, 0, 0}},
       {true, false},
       1,
       2,
       2},
      // A few microamperes are nearly flat on the current strip's milliampere
      // scale: they get its minimum span.
      {"tiny currents", {{0, 0, 0.0012, 0.0015, 0, 0}}, {false, false, true, true}, 0.0012, 0.0015, 1.5},
  };
  for (const Case &c : cases) {
    kv::TrendBuffer buffer;
    double t = 0;
    for (const Values &v : c.samples) {
      buffer.push(sampleAt(t += 0.2, v));
    }
    // A 60 s window ending at the last sample's time covers every sample these short cases push.
    const kv::TrendValueRange r = kv::autoValueRange(buffer, buffer.window(t, 60), c.shown);
    EXPECT_LT(r.min, c.mustHoldLow) << c.what;
    EXPECT_GT(r.max, c.mustHoldHigh) << c.what;
    EXPECT_LE(r.max - r.min, c.widest) << c.what;
  }
  // An empty buffer with an empty window still yields a usable range of 0 to 1.
  const kv::TrendBuffer empty;
  EXPECT_EQ(kv::autoValueRange(empty, {}, {true, true, true, true, true, true}), (kv::TrendValueRange{0, 1}));
}

// A flat trace (the loop current at 0 while nothing is connected) or one
// that barely moves is drawn on at least its unit's minimum span (1 V, 1 mA,
// 10 kohm), rounded to steps whose labels need at most one decimal.
TEST(TrendRange, AFlatTraceGetsTheMinimumSpanOfItsUnit) {
  using Values = std::array<double, kv::kTrendQuantityCount>;
  struct Case {
    const char *what;
    Values first, second;
    std::array<bool, kv::kTrendQuantityCount> shown;
    double minimumSpan;
  };
  // Quantities 0 and 1 are volts, 2 and 3 milliamperes, 4 and 5 kilohms, matching the minimum
  // spans of 1, 1 and 10.
  const Case cases[] = {
      {"current at zero", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {false, false, true, true}, 1.0},
      {"current barely moving", {0, 0, 0.00001, 0, 0, 0}, {0, 0, -0.00002, 0, 0, 0}, {false, false, true}, 1.0},
      {"voltage at zero", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {true, true}, 1.0},
      {"voltage barely moving", {0.0004, 0, 0, 0, 0, 0}, {0.0001, 0, 0, 0, 0, 0}, {true}, 1.0},
      {"resistance at zero", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {false, false, false, false, true, true}, 10.0},
      {"impedance steady", {0, 0, 0, 0, 0, 3.3}, {0, 0, 0, 0, 0, 3.3}, {false, false, false, false, false, true},
       10.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    kv::TrendBuffer buffer;
    buffer.push(sampleAt(0.2, c.first));
    buffer.push(sampleAt(0.4, c.second));
    const kv::TrendValueRange r = kv::autoValueRange(buffer, buffer.window(0.4, 60), c.shown);
    EXPECT_GE(r.max - r.min, c.minimumSpan);
    // The range is at least the unit's minimum span and at most twice it, so a flat trace is not
    // stretched further.
    EXPECT_LE(r.max - r.min, 2 * c.minimumSpan);
    // Both ends must be whole multiples of 0.1, within 1e-9 for floating-point error.
    for (const double end : {r.min, r.max}) {
      EXPECT_NEAR(end * 10, std::round(end * 10), 1e-9) << end << " needs more than one decimal";
    }
    // Every shown value must still lie strictly inside the range, not on its edge.
    for (std::size_t q = 0; q < kv::kTrendQuantityCount; ++q) {
      if (c.shown[q]) {
        EXPECT_LT(r.min, std::min(c.first[q], c.second[q]));
        EXPECT_GT(r.max, std::max(c.first[q], c.second[q]));
      }
    }
  }
}

TEST(TrendRange, OnlyTheSamplesOfTheWindowCount) {
  kv::TrendBuffer buffer;
  // One 500 V sample at 0 s, then 600 samples from 0.2 s to 120 s alternating 11 and 10 V.
  buffer.push(sampleAt(0, {500}));
  for (int i = 1; i <= 600; ++i) {
    buffer.push(sampleAt(i * 0.2, {10.0 + (i % 2)}));
  }
  // The last minute reaches back to 60 s plus the 59.8 s sample before it, never to 0 s, so the
  // range stays near 10 to 11 V.
  const kv::TrendValueRange lastMinute = kv::autoValueRange(buffer, buffer.window(120, 60), {true});
  EXPECT_LT(lastMinute.max, 20.0) << "the 500 V of two minutes ago is out of the window";
  // A 600 s window reaches past 0 s, so the 500 V sample widens the range.
  const kv::TrendValueRange all = kv::autoValueRange(buffer, buffer.window(120, 600), {true});
  EXPECT_GE(all.max, 500.0);
}

// ---- CSV lines -------------------------------------------------------------------

TEST(TrendCsv, HeaderAndLinesReadTheSameInEveryLocale) {
  // Thirteen columns; value columns come first and each quantity pair or single quantity is
  // followed by its flags column.
  const std::string header = "Time (UTC),Elapsed (s),V dc (V),V rms (V),V flags,I dc (mA),I rms (mA),I flags,"
                             "R (kohm),R flags,|Z| (kohm),|Z| flags,Note";
  // The |Z| value is the no-value marker, so its value column must come out empty while its flags
  // column still says invalid.
  kv::TrendSample s = sampleAt(12.4, {-47.25, 89.5, 0.125, 31.0625, 1.5, kv::kTrendNoValue});
  s.utc = kv::utcFromUnixMs(TrendStepClock::kStartUnixMs + 200);
  s.flags = {kOutOfRange, kOutOfRange, 0, 0, kLowerBound, kInvalid};
  // Elapsed seconds always take three decimals; values take the shortest text that reads back
  // exactly (89.5, 31.0625).
  const std::string line = "2026-12-13T15:27:46.200Z,12.400,-47.25,89.5,out-of-range,0.125,31.0625,,1.5,"
                           "lower-bound,,invalid,";
  kv::TrendSample gap = sampleAt(20);
  gap.utc = kv::utcFromUnixMs(TrendStepClock::kStartUnixMs + 8000);
  // A link-lost sample has no values at all: every value and flag column is empty and only the
  // note column is filled.
  gap.entry = kv::TrendEntry::LinkLost;
  gap.value.fill(kv::kTrendNoValue);
  const std::string gapLine = "2026-12-13T15:27:54.000Z,20.000,,,,,,,,,,,link lost";

  EXPECT_EQ(kv::trendCsvHeader(), header);
  EXPECT_EQ(kv::trendCsvLine(s, 12.4), line);
  EXPECT_EQ(kv::trendCsvLine(gap, 20), gapLine);
  // Each line must split into as many fields as the header, so an empty field is never dropped.
  EXPECT_EQ(splitCsv(line).size(), splitCsv(header).size());
  EXPECT_EQ(splitCsv(gapLine).size(), splitCsv(header).size());

  // Inside this scope the locale is switched to one with a decimal comma; the CSV text must not
  // change.
  kvtest::ScopedLocale comma;
  ASSERT_TRUE(comma.active());
  EXPECT_EQ(kv::trendCsvLine(s, 12.4), line);
  EXPECT_EQ(kv::trendCsvLine(gap, 20), gapLine);
  // No digit grouping either, whatever the locale.
  EXPECT_EQ(kv::csvNumberText(1234567.5), "1234567.5");
}

TEST(TrendCsv, NumbersReadBackExactly) {
  // Each value must print without a comma and parse back to the same double, down to the smallest
  // subnormal 5e-324.
  for (const double v : {0.1 + 0.2, -47.99999999999999, 1e-7, 123456.789, -0.0, 2000.0, 5e-324}) {
    const std::string text = kv::csvNumberText(v);
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    EXPECT_EQ(parse(text), v) << text;
  }
  // NaN and infinity give an empty field rather than text such as "nan" or "inf".
  EXPECT_EQ(kv::csvNumberText(kv::kTrendNoValue), "");
  EXPECT_EQ(kv::csvNumberText(INFINITY), "");
}

TEST(TrendCsv, FlagNames) {
  struct Case {
    TrendQuantity q;
    std::int32_t flags;
    const char *text;
  };
  // Bit 8 reads as invalid for resistance but is not named for V rms; no-new-value is omitted for
  // CurrentDc, yet named for impedance; names always come in the order invalid, no-new-value,
  // lower-bound.
  const Case cases[] = {
      {TrendQuantity::VoltageDc, 0, ""},
      {TrendQuantity::VoltageRms, kOutOfRange | 8, "out-of-range"}, // "no signal" means nothing to a reader
      {TrendQuantity::CurrentDc, kNoNewValue, ""},
      {TrendQuantity::Resistance, kInvalid, "invalid"},
      {TrendQuantity::Resistance, 8, "invalid"},
      {TrendQuantity::Impedance, kNoNewValue | kLowerBound, "no-new-value lower-bound"},
      {TrendQuantity::Impedance, kInvalid | kNoNewValue | kLowerBound, "invalid no-new-value lower-bound"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(kv::trendFlagsText(c.q, c.flags), c.text) << static_cast<int>(c.q) << " " << c.flags;
  }
}

// ---- samples of the refreshes ----------------------------------------------------------

kv::MeterReadings readings(double vdc, double vrms, double idc, double irms, double r, double z) {
  // Only the six values are set; units, flags and completeness keep their defaults.
  kv::MeterReadings m;
  m.voltageDc = vdc;
  m.voltageRms = vrms;
  m.currentDc = idc;
  m.currentRms = irms;
  m.resistance = r;
  m.impedance = z;
  return m;
}

// The log stores volts, milliamperes and kilohms whatever range the meter used.
TEST(TrendLog, ValuesAreKeptInOneUnitWhateverTheRange) {
  TrendStepClock clock;
  kv::TrendLog log(clock);
  kv::MeterReadings normal = readings(-48, 90, -28.2, 35.5, 1.5, 7.25);
  // In microamperes -850 becomes -0.85 mA and 12.5 becomes 0.0125 mA; with 1e6 ohms per unit
  // 0.0015 becomes 1500 ohm, 1.5 kohm, and 2.5 becomes 2500 kohm.
  kv::MeterReadings low = readings(-48, 0, -850, 12.5, 0.0015, 2.5);
  low.currentInMicroamps = true;
  low.ohmsPerUnit = 1e6;
  log.addReadings(normal);
  log.addReadings(low);
  ASSERT_EQ(log.buffer().size(), 2u);
  const kv::TrendSample &a = log.buffer()[0];
  const kv::TrendSample &b = log.buffer()[1];
  EXPECT_EQ(a.value, (std::array<double, 6>{-48, 90, -28.2, 35.5, 1.5, 7.25}));
  EXPECT_DOUBLE_EQ(b.at(TrendQuantity::CurrentDc), -0.85);
  EXPECT_DOUBLE_EQ(b.at(TrendQuantity::CurrentRms), 0.0125);
  EXPECT_DOUBLE_EQ(b.at(TrendQuantity::Resistance), 1.5);
  EXPECT_DOUBLE_EQ(b.at(TrendQuantity::Impedance), 2500.0);
}

TEST(TrendLog, ResistanceFollowsItsLabelThroughNoNewValueAndInvalid) {
  TrendStepClock clock;
  kv::TrendLog log(clock);
  struct Step {
    double value;
    std::int32_t flags;
    double shown; // NaN: the label reads "n/a" (or nothing yet)
  };
  const double nan = kv::kTrendNoValue;
  // Traced: no-new-value before any value shows nothing; after 1.5 it holds 1.5; lower-bound still
  // shows its 2000; invalid clears the value; no-new-value after invalid keeps it cleared; a fresh
  // 2.25 shows again. Flags are stored exactly as given in every step.
  const Step steps[] = {
      {9, kNoNewValue, nan}, {1.5, 0, 1.5},         {9, kNoNewValue, 1.5}, {2000, kLowerBound, 2000},
      {3, kInvalid, nan},    {9, kNoNewValue, nan}, {2.25, 0, 2.25},
  };
  for (const Step &s : steps) {
    kv::MeterReadings m = readings(0, 0, 0, 0, s.value, s.value);
    m.resistanceFlags = m.impedanceFlags = s.flags;
    log.addReadings(m);
    const kv::TrendSample &last = log.buffer().back();
    for (TrendQuantity q : {TrendQuantity::Resistance, TrendQuantity::Impedance}) {
      if (std::isnan(s.shown)) {
        EXPECT_TRUE(std::isnan(last.at(q))) << s.value << " flags " << s.flags;
      } else {
        EXPECT_DOUBLE_EQ(last.at(q), s.shown) << s.value << " flags " << s.flags;
      }
      EXPECT_EQ(last.flagsOf(q), s.flags);
    }
  }
}

TEST(TrendLog, AnOutageLeavesOneGapAndTimeRunsOn) {
  TrendStepClock clock;
  kv::TrendLog log(clock);
  // A link loss before any sample adds nothing: there is no line yet to break.
  log.addLinkLost(); // nothing to break yet
  EXPECT_TRUE(log.buffer().empty());
  // Each loop steps the clock 200 ms after its body, so the readings fall at 0, 0.2 and 0.4 s and
  // the five losses at 0.6 to 1.4 s.
  const auto tick = [&clock] { clock.advanceMs(200); };
  for (int i = 0; i < 3; ++i, tick()) {
    log.addReadings(readings(-48, 90, 1, 2, 3, 4));
  }
  for (int i = 0; i < 5; ++i, tick()) {
    log.addLinkLost();
  }
  EXPECT_DOUBLE_EQ(log.now(), 1.4) << "the chart's right edge moves on without readings";
  kv::MeterReadings failed = readings(0, 0, 0, 0, 0, 0);
  failed.complete = false;
  for (int i = 0; i < 2; ++i, tick()) {
    log.addReadings(readings(-48, 90, 1, 2, 3, 4));
  }
  // Two failed reads in a row, at 2.0 s and 2.2 s, leave only one ReadFailed entry, just as five
  // losses leave one LinkLost.
  log.addReadings(failed);
  tick();
  log.addReadings(failed);

  std::vector<kv::TrendEntry> entries;
  for (std::size_t i = 0; i < log.buffer().size(); ++i) {
    entries.push_back(log.buffer()[i].entry);
    if (i > 0) {
      EXPECT_GT(log.buffer()[i].time, log.buffer()[i - 1].time);
    }
  }
  using E = kv::TrendEntry;
  EXPECT_EQ(entries, (std::vector<E>{E::Reading, E::Reading, E::Reading, E::LinkLost, E::Reading, E::Reading,
                                     E::ReadFailed}));
  // The single gap entry takes the time of the first loss, 0.6 s, with its values cleared.
  EXPECT_DOUBLE_EQ(log.buffer()[3].time, 0.6);
  EXPECT_TRUE(std::isnan(log.buffer()[3].at(TrendQuantity::VoltageDc)));
  EXPECT_TRUE(std::isnan(log.buffer()[6].at(TrendQuantity::VoltageDc))) << "not the zeros of a failed read";
}

TEST(TrendLog, ARecordingHasAHeaderAndOneLinePerRefreshWithAGapNote) {
  TempDir dir;
  TrendStepClock clock;
  kv::TrendLog log(clock);
  // This reading at 0 s is before the recording and must not appear in the file.
  log.addReadings(readings(-48, 0, 0, 0, 0, 0)); // before the recording
  clock.advanceMs(200);
  const std::string path = dir.file("readings.csv");
  // Recording starts at 0.2 s; elapsed times in the file count from there, so 0.2, 0.4 and 0.6 s
  // read 0.000, 0.200 and 0.400.
  ASSERT_TRUE(log.startRecording(path)) << log.recordingError();
  for (int i = 0; i < 3; ++i, clock.advanceMs(200)) {
    log.addReadings(readings(-48 + i, 90, 1, 2, 3, 4));
  }
  // Four losses from 0.8 s give one link-lost line at elapsed 0.600; the reading at 1.6 s gives
  // elapsed 1.400.
  for (int i = 0; i < 4; ++i, clock.advanceMs(200)) {
    log.addLinkLost();
  }
  log.addReadings(readings(-40, 90, 1, 2, 3, 4));
  // Three readings, one gap and one reading: five lines, the header not counted.
  EXPECT_EQ(log.recordedLines(), 5u);
  EXPECT_TRUE(log.stopRecording());
  EXPECT_FALSE(log.isRecording());
  log.addReadings(readings(-30, 90, 1, 2, 3, 4)); // after it

  const std::vector<std::string> lines = fileLines(path);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], kv::trendCsvHeader());
  const char *elapsed[] = {"0.000", "0.200", "0.400", "0.600", "1.400"};
  const char *vdc[] = {"-48", "-47", "-46", "", "-40"};
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto f = splitCsv(lines[i]);
    ASSERT_EQ(f.size(), 13u) << lines[i];
    EXPECT_EQ(f[1], elapsed[i - 1]);
    EXPECT_EQ(f[2], vdc[i - 1]);
    EXPECT_EQ(f[12], i == 4 ? "link lost" : "");
  }
  EXPECT_EQ(splitCsv(lines[1])[0], "2026-12-13T15:27:46.200Z");

  // Started while the link is down: the file says so once, then waits.
  const std::string second = dir.file("second.csv");
  // Two losses in a row while recording give a single link-lost line after the header.
  ASSERT_TRUE(log.startRecording(second));
  log.addLinkLost();
  log.addLinkLost();
  log.stopRecording();
  const std::vector<std::string> waiting = fileLines(second);
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(splitCsv(waiting[1]).back(), "link lost");
}

// ---- the recorder's file ------------------------------------------------------------------

TEST(TrendRecorder, AFileThatCannotBeMadeIsRefusedWithTheReason) {
  TempDir dir;
  struct Case {
    std::string path;
    const char *reason;
  };
  // A missing parent directory, a directory given as the file, and a device that opens but accepts
  // no data; each must fail with the path and the system's reason in the error text.
  const Case cases[] = {
      {dir.file("missing/readings.csv"), "No such file or directory"},
      {dir.path, "Is a directory"},
      {"/dev/full", "No space left on device"}, // opens, but the header does not fit
  };
  for (const Case &c : cases) {
    kv::TrendRecorder recorder;
    EXPECT_FALSE(recorder.open(c.path, "header")) << c.path;
    EXPECT_FALSE(recorder.isOpen());
    EXPECT_NE(recorder.error().find(c.path), std::string::npos) << recorder.error();
    EXPECT_NE(recorder.error().find(c.reason), std::string::npos) << recorder.error();
    // After a failed open, writing a line is refused too.
    EXPECT_FALSE(recorder.writeLine("more"));
  }
}

// A file-size limit, as a full disk, in the middle of a line: the write
// fails, the recorder closes the file, and the file ends with the last whole line.
class FileSizeLimit {
public:
  // Lowers only the soft file-size limit and ignores SIGXFSZ, so a write past the limit fails with
  // "File too large" instead of ending the process; the destructor restores both.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  bool ok() const { return ok_; }

private:
  rlimit old_{};
  void (*oldSignal_)(int) = nullptr;
  bool ok_ = false;
};

TEST(TrendRecorder, AFullFileKeepsItsWholeLinesAndNoPartOfTheFailedOne) {
  TempDir dir;
  const std::string path = dir.file("full.csv");
  const std::string header = "Header";
  const std::string line = "2026-12-13T15:27:46.200Z,0.000,-48,90";
  kv::TrendRecorder recorder;
  std::string written;
  {
    // Room for the header, two lines and half of the third.
    const std::size_t room = header.size() + 2 + 2 * (line.size() + 2) + line.size() / 2;
    FileSizeLimit limit(room);
    ASSERT_TRUE(limit.ok());
    ASSERT_TRUE(recorder.open(path, header));
    EXPECT_TRUE(recorder.writeLine(line));
    EXPECT_TRUE(recorder.writeLine(line));
    // The third line crosses the limit, so it fails and the recorder closes the file.
    EXPECT_FALSE(recorder.writeLine(line));
    EXPECT_FALSE(recorder.isOpen());
    EXPECT_FALSE(recorder.writeLine(line)) << "a stopped recorder writes nothing more";
  }
  // Only the two whole lines are counted, and the error keeps the system's reason.
  EXPECT_EQ(recorder.lines(), 2u);
  EXPECT_NE(recorder.error().find("File too large"), std::string::npos) << recorder.error();
  // None of the half-written third line may remain; the file ends after the second line's CR LF.
  EXPECT_EQ(fileText(path), header + "\r\n" + line + "\r\n" + line + "\r\n");
}

} // namespace
