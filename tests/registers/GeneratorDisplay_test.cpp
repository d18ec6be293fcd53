// The generator's state display and wave-shape geometry, without a window.
#include "app/registers/GeneratorDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using kv::DescribeGeneratorState;
using kv::GeneratorStateHint;
using kv::StateColour;

// RGB triples compared with the colour DescribeGeneratorState returns. Green only for "Off",
// yellow for the other known states, and red for an error or a CLIP or OFF suffix.
const StateColour kGreen{192, 255, 192};
const StateColour kYellow{255, 255, 128};
const StateColour kRed{255, 160, 160};

// Under sequencer 0 the text comes from the generator code, and codes outside 0..3 give "n/a" with
// no colour. Sequencer 1 is "Paused" and 2 is "Active" whatever the generator code. Sequencer 3
// and -1 give "Error".
TEST(GeneratorStateDisplay, EveryStateCombinationHasItsTextColourAndActiveFlag) {
  struct Case {
    int seq;
    int gen;
    const char *text;
    std::optional<StateColour> colour;
    bool active;
  };
  const Case cases[] = {
      {0, 0, "Off", kGreen, false},         {0, 1, "Active", kYellow, true},
      {0, 2, "Pending Off", kYellow, false}, {0, 3, "Muted", kYellow, false},
      {0, 4, "n/a", std::nullopt, false},    {0, -1, "n/a", std::nullopt, false},
      {1, 0, "Paused", kYellow, true},       {1, 7, "Paused", kYellow, true},
      {2, 0, "Active", kYellow, true},       {2, 3, "Active", kYellow, true},
      {3, 1, "Error", kRed, false},          {-1, 0, "Error", kRed, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.seq) + "/" + std::to_string(c.gen));
    // All three flags are off here, so the base text and colour are checked alone.
    const auto d = DescribeGeneratorState(c.seq, c.gen, false, false, false);
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(d.colour, c.colour);
    EXPECT_EQ(d.active, c.active);
  }
}

// The flags are tested in the order CLIP, LV, OFF, and only the first that is set adds a suffix.
// CLIP and OFF turn the colour red, while LV keeps the base colour, even none for "n/a". For
// example, 0/0 with all three set gives "Off - CLIP" in red.
TEST(GeneratorStateDisplay, OnlyTheFirstSetFlagAddsItsSuffix) {
  struct Case {
    int seq;
    int gen;
    bool clip, lv, off;
    const char *text;
    std::optional<StateColour> colour;
  };
  const Case cases[] = {
      {2, 0, true, false, false, "Active - CLIP", kRed},
      {0, 0, true, true, true, "Off - CLIP", kRed},
      {0, 1, false, true, true, "Active - LV", kYellow},
      {0, 4, false, true, false, "n/a - LV", std::nullopt},
      {0, 0, false, false, true, "Off - OFF", kRed},
      {0, 9, true, false, false, "n/a - CLIP", kRed},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const auto d = DescribeGeneratorState(c.seq, c.gen, c.clip, c.lv, c.off);
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(d.colour, c.colour);
  }
  // The flags never change the active flag.
  EXPECT_TRUE(DescribeGeneratorState(2, 0, true, true, true).active);
  EXPECT_FALSE(DescribeGeneratorState(0, 2, true, false, false).active);
}

// The two parts are joined by a comma and two spaces. A position appears only for a paused or
// failed sequencer, so stopped at position 5 shows just "Stopped". An unknown generator code is
// shown as its number followed by "(unknown)".
TEST(GeneratorStateHint, SequencerAndGeneratorPartsAreJoinedWordForWord) {
  struct Case {
    int seq, pos, errNo;
    const char *errMsg;
    int gen;
    const char *hint;
  };
  const Case cases[] = {
      {0, 5, 0, "", 0, "Cadence Generator: Stopped,  Ring Generator: Off"},
      {1, 34, 0, "", 1, "Cadence Generator: Paused at position 34,  Ring Generator: Active"},
      {2, 0, 0, "", 2, "Cadence Generator: Running,  Ring Generator: Pending-off"},
      {2, 0, 0, "", 3, "Cadence Generator: Running,  Ring Generator: Muted"},
      {3, 12, 7, "Bad", 1, "Cadence Generator: Error: #7 at position 12 with message 'Bad',  Ring Generator: Active"},
      {0, 0, 0, "", 5, "Cadence Generator: Stopped,  Ring Generator: 5 (unknown)"},
      {0, 0, 0, "", -2, "Cadence Generator: Stopped,  Ring Generator: -2 (unknown)"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(GeneratorStateHint(c.seq, c.pos, c.errNo, c.errMsg, c.gen), c.hint);
  }
  // This agrees with the "Error" cases of DescribeGeneratorState for codes 3 and -1.
  EXPECT_TRUE(kv::SequencerInError(3));
  EXPECT_TRUE(kv::SequencerInError(-1));
  EXPECT_FALSE(kv::SequencerInError(2));
}

// The second argument is a point in one cycle, where 100 is the full cycle, so 25 is a quarter of
// it.
TEST(WaveShapeValues, EachCodeHasItsShape) {
  // Sine: zero, peak at a quarter, trough at three quarters.
  EXPECT_DOUBLE_EQ(kv::WaveShapeValue(0, 0), 0.0);
  EXPECT_NEAR(kv::WaveShapeValue(0, 25), 1.0, 1e-9);
  EXPECT_NEAR(kv::WaveShapeValue(0, 75), -1.0, 1e-9);
  // Square: +1 in the first half, -1 in the second, 0 at the ends and the middle.
  EXPECT_EQ(kv::WaveShapeValue(1, 0), 0.0);
  EXPECT_EQ(kv::WaveShapeValue(1, 1), 1.0);
  EXPECT_EQ(kv::WaveShapeValue(1, 49), 1.0);
  EXPECT_EQ(kv::WaveShapeValue(1, 50), 0.0);
  EXPECT_EQ(kv::WaveShapeValue(1, 51), -1.0);
  EXPECT_EQ(kv::WaveShapeValue(1, 100), 0.0);
  // Ramps: the running sum rises by its step for a quarter cycle.
  struct Ramp {
    int code;
    double step;
  };
  for (const Ramp r : {Ramp{2, 0.16}, Ramp{3, 0.08}, Ramp{4, 0.06}, Ramp{5, 0.04}}) {
    SCOPED_TRACE(r.code);
    EXPECT_NEAR(kv::WaveShapeValue(r.code, 1), r.step, 1e-12);
    EXPECT_NEAR(kv::WaveShapeValue(r.code, 25), 25 * r.step, 1e-9);
    EXPECT_NEAR(kv::WaveShapeValue(r.code, 50), 0.0, 1e-9);
    EXPECT_NEAR(kv::WaveShapeValue(r.code, 75), -25 * r.step, 1e-9);
    EXPECT_NEAR(kv::WaveShapeValue(r.code, 100), 0.0, 1e-9);
  }
  // Code 6 has no shape and gives 0.
  EXPECT_EQ(kv::WaveShapeValue(6, 25), 0.0);
}

TEST(WaveShapeGeometry, AxesAndTraceFollowThePictureSize) {
  const double w = 200;
  const double h = 100;
  const auto axes = kv::WaveShapeAxes(w, h);
  ASSERT_EQ(axes.size(), 18u); // the zero line and 17 ticks
  EXPECT_DOUBLE_EQ(axes[0].from.x, 0);
  EXPECT_DOUBLE_EQ(axes[0].to.x, w);
  EXPECT_DOUBLE_EQ(axes[0].from.y, 50);
  // Ticks at 0, 90, 180 … degrees reach 0.08 H, the others 0.04 H.
  EXPECT_DOUBLE_EQ(axes[1].from.x, 10);
  EXPECT_DOUBLE_EQ(axes[1].from.y, 42);
  EXPECT_DOUBLE_EQ(axes[2].from.y, 46);
  EXPECT_DOUBLE_EQ(axes[5].to.y, 58);
  EXPECT_NEAR(axes[17].from.x, 190, 1e-9);

  // Each trace has 101 points from x 10 to 190, starting on the zero line. A value of 1 maps to
  // 0.4 H = 40 px above the middle, and y grows downward, so the bounds are 10 and 90.
  for (int code = 0; code < 6; ++code) {
    const auto trace = kv::WaveShapeTrace(code, w, h);
    ASSERT_EQ(trace.size(), 101u);
    EXPECT_DOUBLE_EQ(trace[0].x, 10);
    EXPECT_DOUBLE_EQ(trace[0].y, 50);
    EXPECT_NEAR(trace[100].x, 190, 1e-9);
    for (const auto &p : trace) {
      // Clipped to the peak: never beyond 0.4 H from the middle.
      EXPECT_GE(p.y, 10 - 1e-9);
      EXPECT_LE(p.y, 90 + 1e-9);
    }
  }
  // A trapezoid is flat at the peak; the triangle only touches it.
  EXPECT_DOUBLE_EQ(kv::WaveShapeTrace(2, w, h)[20].y, 10);
  EXPECT_GT(kv::WaveShapeTrace(5, w, h)[20].y, 10);
  // A code without a shape, whether 6 or negative, gives no points at all.
  EXPECT_TRUE(kv::WaveShapeTrace(6, w, h).empty());
  EXPECT_TRUE(kv::WaveShapeTrace(-1, w, h).empty());
}

} // namespace
