/*
 * Derives the generator's state label, its colour and the hint from the sequencer and generator
 * codes, and builds the wave-shape picture as plain points and segments. Both picture functions
 * share one geometry: the cycle spans 5 % to 95 % of the width around a zero line in the middle.
 * Because of this, the ticks of WaveShapeAxes line up with the trace of WaveShapeTrace, which
 * draws WaveShapeValue clipped to -1..1.
 */
#include "app/registers/GeneratorDisplay.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kv {

namespace {

// The picture's own value of two pi: its tick positions and curve samples are
// drawn on this scale.
constexpr double kTwoPi = 6.2831852;
// One cycle is sampled in 100 steps, which gives the trace 101 points.
constexpr int kSteps = 100;

int sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

struct WaveGeometry {
  double mid;
  double x0;
  double k;
  double amplitude;
};

WaveGeometry geometry(double width, double height) {
  // k maps a phase of kTwoPi onto 0.9 of the width, and amplitude puts a value of 1 at 40 % of the
  // height above the middle. For a 200 by 100 picture, x runs from 10 to 190 and y from 10 to 90.
  return {height / 2, 0.05 * width, 0.9 * width / kTwoPi, 0.4 * height};
}

} // namespace

GeneratorStateDisplay DescribeGeneratorState(std::int32_t sequencerState, std::int32_t generatorState, bool clip,
                                             bool lowVoltage, bool off) {
  GeneratorStateDisplay d;
  // The sequencer decides first: when it is paused or running, its state wins over the
  // generator's. Only a stopped sequencer shows the generator state.
  switch (sequencerState) {
  case 0:
    switch (generatorState) {
    case 0:
      d = {"Off", kStateOffColour, false};
      break;
    case 1:
      d = {"Active", kStateOnColour, true};
      break;
    case 2:
      d = {"Pending Off", kStateOnColour, false};
      break;
    case 3:
      d = {"Muted", kStateOnColour, false};
      break;
    default:
      // An unknown generator state leaves the colour empty, so the label keeps its colour unless a
      // flag below sets one.
      d = {"n/a", std::nullopt, false};
      break;
    }
    break;
  case 1:
    d = {"Paused", kStateOnColour, true};
    break;
  case 2:
    d = {"Active", kStateOnColour, true};
    break;
  default:
    d = {"Error", kStateAlarmColour, false};
    break;
  }
  // Only one flag is appended: clip first, then low voltage, then off. Low voltage adds text but
  // keeps the state's colour.
  if (clip) {
    d.text += " - CLIP";
    d.colour = kStateAlarmColour;
  } else if (lowVoltage) {
    d.text += " - LV";
  } else if (off) {
    d.text += " - OFF";
    d.colour = kStateAlarmColour;
  }
  return d;
}

bool SequencerInError(std::int32_t sequencerState) { return sequencerState < 0 || sequencerState > 2; }

std::string GeneratorStateHint(std::int32_t sequencerState, std::int32_t position, std::int32_t errorNumber,
                               const std::string &errorMessage, std::int32_t generatorState) {
  std::string hint = "Cadence Generator: ";
  switch (sequencerState) {
  case 0:
    hint += "Stopped";
    break;
  case 1:
    hint += "Paused at position " + std::to_string(position);
    break;
  case 2:
    hint += "Running";
    break;
  default:
    hint += "Error: #" + std::to_string(errorNumber) + " at position " + std::to_string(position) +
            " with message '" + errorMessage + "'";
    break;
  }
  hint += ",  Ring Generator: ";
  switch (generatorState) {
  case 0:
    hint += "Off";
    break;
  case 1:
    hint += "Active";
    break;
  case 2:
    hint += "Pending-off";
    break;
  case 3:
    hint += "Muted";
    break;
  default:
    hint += std::to_string(generatorState) + " (unknown)";
    break;
  }
  return hint;
}

double WaveShapeValue(std::int32_t code, int i) {
  if (i <= 0) {
    return 0;
  }
  switch (code) {
  case 0:
    return std::sin(static_cast<double>(i) / kSteps * kTwoPi);
  case 1:
    // A square wave: +1 for steps below 50, 0 at step 50, -1 after that, and 0 at the closing step
    // 100.
    return i >= kSteps ? 0 : sign(50 - i);
  case 2:
  case 3:
  case 4:
  case 5: {
    // A ramp that is not clipped while it sums: it overshoots the peak and
    // comes back, which flattens the tops into a trapezoid (code 5 just
    // reaches the peak: a triangle).
    static constexpr std::array<double, 4> kRamp{0.16, 0.08, 0.06, 0.04};
    const double ramp = kRamp[static_cast<std::size_t>(code - 2)];
    double sum = 0;
    // Each step adds the ramp in the direction of the cosine. Code 2, at 0.16 a step, passes 1
    // within 7 steps and the clipped trace stays flat there, while code 5, at 0.04 a step, needs
    // about 25 steps.
    for (int step = 1; step <= std::min(i, kSteps); ++step) {
      sum += ramp * sign(std::cos(static_cast<double>(step) / kSteps * kTwoPi));
    }
    return sum;
  }
  default:
    return 0;
  }
}

std::vector<WaveSegment> WaveShapeAxes(double width, double height) {
  const WaveGeometry g = geometry(width, height);
  std::vector<WaveSegment> axes;
  axes.push_back({{0, g.mid}, {width, g.mid}});
  for (int tick = 0; tick <= 16; ++tick) {
    // Ticks fall every 22.5 degrees from 0 to 360; every fourth one, at each quarter cycle,
    // reaches twice as far.
    const double phase = tick * 22.5 / 360.0 * kTwoPi;
    const double x = g.x0 + phase * g.k;
    const double reach = (tick % 4 == 0 ? 0.08 : 0.04) * height;
    axes.push_back({{x, g.mid - reach}, {x, g.mid + reach}});
  }
  return axes;
}

std::vector<WavePoint> WaveShapeTrace(std::int32_t code, double width, double height) {
  // Codes outside 0 to 5 get no points, although WaveShapeValue would give a flat line for them.
  if (code < 0 || code >= kWaveShapeCount) {
    return {};
  }
  const WaveGeometry g = geometry(width, height);
  std::vector<WavePoint> points;
  points.reserve(kSteps + 1);
  for (int i = 0; i <= kSteps; ++i) {
    const double m = static_cast<double>(i) / kSteps * kTwoPi;
    const double v = std::clamp(WaveShapeValue(code, i), -1.0, 1.0);
    points.push_back({g.x0 + m * g.k, g.mid - g.amplitude * v});
  }
  return points;
}

} // namespace kv
