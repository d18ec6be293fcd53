// What the measurement readings show: the meter scales, the pinning of an
// out-of-range reading, the locally tracked minimum and maximum, and the texts
// of the dc resistance, the ac impedance, its phase and the equivalent series
// R and L or C, by the flag rules of MeasureFlags.h. Plain functions, so every
// rule can be checked without a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kv::measure {

// 2 pi and pi as the instrument's program has always written them; the
// figures shown depend on them in the last digit only.
inline constexpr double kTwoPi = 6.2831852;
inline constexpr double kPi = 3.1415926;

// ---- Meter scales -----------------------------------------------------------

struct MeterScale {
  double minimum = 0;
  double maximum = 0;
  double majorDivision = 0;
  std::string units;
};

// Slot 0 is the dc meter, slot 1 the ac meter.
MeterScale voltageScale(int slot);
MeterScale currentScale(int slot, bool lowRange);

// The end of the scale an out-of-range reading is pinned to. A reading beyond
// an end goes to that end. The instrument also flags readings that the meter's
// scale still holds (its own limit can lie inside the scale): those go to the
// end on their side of zero, the top for zero and above, so a flagged +55 mA
// shows +60, never -60.
double pinnedReading(double reading, double scaleMin, double scaleMax);

// A minimum and maximum kept by the reader, restarted by the next reading
// after a reset.
struct MinMaxTracker {
  bool resetPending = true;
  double minimum = 0;
  double maximum = 0;

  void track(double reading);
  void reset() { resetPending = true; }
};

// ---- Impedance texts -------------------------------------------------------

// The number forms of one refresh.
struct ReadingFormats {
  std::string value;  // "0.0", or "0.000" with increased resolution
  std::string phase;  // "0", or "0.0"
  std::string suffix; // "  k", or "  M" in the low current range
  // Ohms in one unit of the resistance and impedance readings: the instrument
  // reports kilohms in the normal current range and megohms in the low range.
  double ohmsPerUnit = 1e3;
};

ReadingFormats readingFormats(bool increasedResolution, bool megohms);

// The dc resistance or impedance magnitude label: nullopt when the flags say
// there is no new value (the label stays as it is); "n/a" when the value is
// not valid; else the value and the suffix, after ">= " for a lower bound.
std::optional<std::string> valueReadingText(double value, std::int32_t flags, const ReadingFormats &f);

// Inductance in millihenries and capacitance in microfarads of a reactance
// given in the unit of the impedance reading, at a frequency in hertz.
double inductanceMilliHenries(double reactance, double frequencyHz, double ohmsPerUnit);
double capacitanceMicroFarads(double reactance, double frequencyHz, double ohmsPerUnit);

// The equivalent series circuit of an impedance |Z| at phase phi (degrees):
// "R = " R, suffix, CR LF, then "L = " ... " mH" for an inductive or
// "C = " ... " uF" for a capacitive reactance of more than 1 % of R. Until the
// generator frequency is known (not above 0) neither can be worked out, and the
// text ends after the "R = " line.
std::string seriesCircuitText(double magnitude, double phaseDeg, double frequencyHz, const ReadingFormats &f);

struct ImpedanceTexts {
  std::string magnitude;
  std::string phase;
  std::string seriesCircuit;
};

// The three impedance labels: nullopt when the impedance flags say there is no
// new value (all three stay as they are). Phase and series circuit show "n/a"
// when the phase is not valid or the wave is not a sine.
std::optional<ImpedanceTexts> impedanceTexts(double magnitude, double phaseDeg, std::int32_t magnitudeFlags,
                                             std::int32_t phaseFlags, bool isSineWave, double frequencyHz,
                                             const ReadingFormats &f);

} // namespace kv::measure
