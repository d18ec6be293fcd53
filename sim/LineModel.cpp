#include "sim/LineModel.h"

#include <algorithm>
#include <cmath>

namespace kvsim {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kOpenOhms = 1e12;

double rampFraction(int shape) {
  switch (shape) {
  case 1:
    return 0.0;
  case 2:
    return 0.25;
  case 3:
    return 0.5;
  case 4:
    return 0.75;
  default:
    return 1.0;
  }
}
} // namespace

double waveValue(int shape, double phaseDeg) {
  double p = std::fmod(phaseDeg, 360.0);
  if (p < 0)
    p += 360.0;
  if (shape <= 0 || shape > 5)
    return std::sin(p * kPi / 180.0);
  // Odd, half-wave symmetric shapes built from one quarter: a ramp over the
  // first r of each quarter-to-peak span, then flat (r = 1 is the triangle,
  // r = 0 the square).
  const double r = rampFraction(shape);
  const double half = p < 180.0 ? 1.0 : -1.0;
  double q = std::fmod(p, 180.0); // 0..180
  if (q > 90.0)
    q = 180.0 - q; // 0..90, symmetric about the peak
  const double x = q / 90.0;
  const double v = (r <= 0.0) ? (q > 0.0 ? 1.0 : 0.0) : std::min(1.0, x / r);
  return half * v;
}

double waveRmsFactor(int shape) {
  if (shape <= 0 || shape > 5)
    return 1.0 / std::sqrt(2.0);
  const double r = rampFraction(shape);
  return std::sqrt(1.0 - 2.0 * r / 3.0);
}

LineState solveLine(const LineInput &in) {
  LineState s;
  s.shape = in.shape;
  s.sign = (in.lineSwitches & 8) ? -1.0 : 1.0;
  const bool open = (in.lineSwitches & 3) != 0;
  const bool shorted = (in.lineSwitches & 4) != 0;
  const double w = 2.0 * kPi * std::max(in.frequencyHz, 1e-3);

  // Load impedance at the generator frequency and at dc.
  const std::complex<double> ringer(in.load.ringerOhms,
                                    w * std::max(in.load.ringerMilliHenries, 0.0) * 1e-3 -
                                        1.0 / (w * std::max(in.load.ringerMicroFarads, 1e-6) * 1e-6));
  std::complex<double> z = ringer;
  // Without a capacitor the ringer passes dc through its resistance.
  const double ringerDc =
      std::isinf(in.load.ringerMicroFarads) ? in.load.ringerOhms : std::numeric_limits<double>::infinity();
  double rDc = ringerDc;
  if (in.offHook) {
    const std::complex<double> rOff(in.load.offHookOhms, 0.0);
    z = ringer * rOff / (ringer + rOff);
    rDc = std::isinf(ringerDc) ? in.load.offHookOhms
                               : in.load.offHookOhms * ringerDc / (in.load.offHookOhms + ringerDc);
  }
  if (shorted) {
    z = {0.0, 0.0};
    rDc = 0.0;
  }
  s.zLoad = z;
  s.rDcOhms = rDc;
  s.zInfinite = open;

  const double feed = std::max(in.feedOhms, 0.0);
  // DC.
  if (open) {
    s.iDc = 0.0;
    s.vDc = in.dcVolts; // the terminal sees the source through the feed, unloaded
  } else if (std::isinf(rDc)) {
    s.iDc = 0.0;
    s.vDc = in.dcVolts;
  } else {
    const double amps = in.dcVolts / (feed + rDc);
    s.iDc = amps * 1000.0;
    s.vDc = amps * rDc;
  }
  // AC.
  const std::complex<double> zTotal = open ? std::complex<double>(kOpenOhms, 0.0) : z + feed;
  const std::complex<double> current = in.acPeakVolts / zTotal; // amperes per volt of source phasor 1∠0
  const std::complex<double> volts = open ? std::complex<double>(in.acPeakVolts, 0.0) : current * z;
  s.iAcPeak = std::abs(current) * 1000.0;
  s.iAcShiftDeg = std::arg(current) * 180.0 / kPi;
  s.vAcPeak = std::abs(volts);
  s.vAcShiftDeg = std::arg(volts) * 180.0 / kPi;
  const double rms = waveRmsFactor(in.shape);
  s.iAcRms = s.iAcPeak * rms;
  s.vAcRms = s.vAcPeak * rms;
  s.vDc *= s.sign;
  s.iDc *= s.sign;
  return s;
}

double sampleVoltage(const LineState &s, double phaseDeg) {
  return s.vDc + s.sign * s.vAcPeak * waveValue(s.shape, phaseDeg + s.vAcShiftDeg);
}

double sampleCurrent(const LineState &s, double phaseDeg) {
  return s.iDc + s.sign * s.iAcPeak * waveValue(s.shape, phaseDeg + s.iAcShiftDeg);
}

} // namespace kvsim
