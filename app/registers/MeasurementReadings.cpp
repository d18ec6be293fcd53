/*
 * Turns measurement values and their flag words into meter scales, pinned readings, tracked
 * extremes and label texts. readingFormats builds the number forms once per refresh.
 * valueReadingText and impedanceTexts use those forms, and impedanceTexts passes on to
 * seriesCircuitText, which uses the inductance and capacitance helpers.
 */
#include "app/registers/MeasurementReadings.h"

#include "app/registers/MeasureFlags.h"
#include "app/utility/NumberText.h"

#include <cmath>

namespace kv::measure {

MeterScale voltageScale(int slot) {
  return slot == 0 ? MeterScale{-300, 300, 50, "V(dc)"} : MeterScale{0, 160, 20, "V(rms)"};
}

MeterScale currentScale(int slot, bool lowRange) {
  if (lowRange) {
    return slot == 0 ? MeterScale{-1000, 1000, 200, "uA(dc)"} : MeterScale{0, 600, 100, "uA(rms)"};
  }
  return slot == 0 ? MeterScale{-60, 60, 10, "mA(dc)"} : MeterScale{0, 60, 10, "mA(rms)"};
}

double pinnedReading(double reading, double scaleMin, double scaleMax) {
  if (reading > scaleMax) {
    return scaleMax;
  }
  if (reading < scaleMin) {
    return scaleMin;
  }
  // Inside the scale the sign decides: on the -300 to 300 V scale, a flagged 350 gives 300, 0
  // gives 300 and -5 gives -300.
  return reading >= 0 ? scaleMax : scaleMin;
}

void MinMaxTracker::track(double reading) {
  // The first reading after a reset sets both ends, so no extreme from before the reset survives.
  if (resetPending) {
    minimum = maximum = reading;
    resetPending = false;
    return;
  }
  if (reading > maximum) {
    maximum = reading;
  }
  if (reading < minimum) {
    minimum = reading;
  }
}

ReadingFormats readingFormats(bool increasedResolution, bool megohms) {
  ReadingFormats f;
  f.value = increasedResolution ? "0.000" : "0.0";
  f.phase = increasedResolution ? "0.0" : "0";
  f.suffix = megohms ? "  M" : "  k";
  f.ohmsPerUnit = megohms ? 1e6 : 1e3;
  return f;
}

std::optional<std::string> valueReadingText(double value, std::int32_t flags, const ReadingFormats &f) {
  const ValueFlags meaning = valueFlags(flags);
  // No-new-value is tested before invalid, so a word of 5 (bits 1 and 4) leaves the label
  // unchanged.
  if (meaning.noNewValue) {
    return std::nullopt;
  }
  if (meaning.invalid) {
    return std::string("n/a");
  }
  std::string text = meaning.lowerBound ? ">= " : "";
  return text + displayNumberText(value, f.value) + f.suffix;
}

double inductanceMilliHenries(double reactance, double frequencyHz, double ohmsPerUnit) {
  // X = 2 pi f L
  return reactance * ohmsPerUnit / (kTwoPi * frequencyHz) * 1000.0;
}

double capacitanceMicroFarads(double reactance, double frequencyHz, double ohmsPerUnit) {
  // |X| = 1 / (2 pi f C)
  return 1e6 / (kTwoPi * frequencyHz * std::fabs(reactance) * ohmsPerUnit);
}

std::string seriesCircuitText(double magnitude, double phaseDeg, double frequencyHz, const ReadingFormats &f) {
  const double radians = phaseDeg * kPi / 180.0;
  const double r = std::fabs(magnitude * std::cos(radians));
  const double x = magnitude * std::sin(radians);
  std::string text = "R = " + displayNumberText(r, f.value) + f.suffix + "\r\n";
  // The negated test also turns away a NaN frequency.
  if (!(frequencyHz > 0) || !std::isfinite(frequencyHz)) {
    return text;
  }
  // At 10 k and 30 deg, R is 8.66 and X is 5, far above 1 % of R, so an L line follows. An R of
  // exactly 0 adds no reactance line.
  if (std::fabs(r) > 0 && std::fabs(x / r) > 0.01) {
    if (x > 0) {
      text += "L = " + displayNumberText(inductanceMilliHenries(x, frequencyHz, f.ohmsPerUnit), f.value) + " mH";
    } else {
      text += "C = " + displayNumberText(capacitanceMicroFarads(x, frequencyHz, f.ohmsPerUnit), f.value) + " uF";
    }
  }
  return text;
}

std::optional<ImpedanceTexts> impedanceTexts(double magnitude, double phaseDeg, std::int32_t magnitudeFlags,
                                             std::int32_t phaseFlags, bool isSineWave, double frequencyHz,
                                             const ReadingFormats &f) {
  const std::optional<std::string> shown = valueReadingText(magnitude, magnitudeFlags, f);
  if (!shown) {
    return std::nullopt;
  }
  ImpedanceTexts texts;
  texts.magnitude = *shown;
  // The magnitude flags are checked first, so a new magnitude is shown even when the phase is
  // invalid.
  if (kv::phaseFlags(phaseFlags).invalid || !isSineWave) {
    texts.phase = "n/a";
    texts.seriesCircuit = "n/a";
    return texts;
  }
  texts.phase = displayNumberText(phaseDeg, f.phase) + " deg.";
  texts.seriesCircuit = seriesCircuitText(magnitude, phaseDeg, frequencyHz, f);
  return texts;
}

} // namespace kv::measure
