// How the generator's and the sequencer's register values are shown to the
// user: the operating-state text, its colour and active flag, the state hint,
// and the wave-shape picture's geometry. Plain arithmetic, so tests need no window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv {

struct StateColour {
  int r = 0;
  int g = 0;
  int b = 0;
  friend bool operator==(const StateColour &, const StateColour &) = default;
};

inline constexpr StateColour kStateOffColour{192, 255, 192};
inline constexpr StateColour kStateOnColour{255, 255, 128};
inline constexpr StateColour kStateAlarmColour{255, 160, 160};

struct GeneratorStateDisplay {
  std::string text;
  // The label's colour; none: the label keeps the colour it has.
  std::optional<StateColour> colour;
  // The generator or its sequencer is ringing (or paused within a cadence).
  bool active = false;
};

// Sequencer state (GET 10) and generator state with its flags (GET 26).
GeneratorStateDisplay DescribeGeneratorState(std::int32_t sequencerState, std::int32_t generatorState, bool clip,
                                             bool lowVoltage, bool off);

// True when the sequencer state is none of stopped, paused, running: only then
// does the hint need the sequencer's error (GET 11).
bool SequencerInError(std::int32_t sequencerState);

// "Cadence Generator: <sequencer part>,  Ring Generator: <generator part>".
// The error number and message are used only for a sequencer in error.
std::string GeneratorStateHint(std::int32_t sequencerState, std::int32_t position, std::int32_t errorNumber,
                               const std::string &errorMessage, std::int32_t generatorState);

// ---- the wave-shape picture

inline constexpr int kWaveShapeCount = 6;
inline constexpr StateColour kWaveAxisColour{208, 208, 191};
inline constexpr StateColour kWaveTraceColour{28, 81, 128};

struct WavePoint {
  double x = 0;
  double y = 0;
};

struct WaveSegment {
  WavePoint from;
  WavePoint to;
};

// The value of wave shape `code` at step i (0 to 100) of one cycle, before it
// is clipped for drawing; 0 at i = 0. Unknown codes give 0.
double WaveShapeValue(std::int32_t code, int i);

// The zero line and the 17 phase ticks of a picture width x height.
std::vector<WaveSegment> WaveShapeAxes(double width, double height);

// The 101 points of one cycle of wave shape `code` (values clipped to -1..1),
// or none for a code without a picture.
std::vector<WavePoint> WaveShapeTrace(std::int32_t code, double width, double height);

} // namespace kv
