#pragma once
// The electrical model of the line under test: the generator's output through
// the feed resistor and the terminal switches into a load. Steady state only:
// dc by resistances, ac by complex impedance at the generator frequency (the
// same transfer is applied to non-sine shapes, which is close enough for a
// test instrument).

#include <complex>
#include <limits>

namespace kvsim {

struct LoadConfig {
  double ringerOhms = 6930.0;      // on-hook load: resistance in series with
  double ringerMicroFarads = 8.0;  // this capacitance (one ringer equivalent; infinity: none, dc passes)
  double ringerMilliHenries = 0.0; // and this inductance
  double offHookOhms = 600.0;      // off-hook: this resistance in parallel with the ringer
};

enum class WaveShape { Sine = 0, Square, Trapezoid25, Trapezoid50, Trapezoid75, Triangle };

// Value of a shape with peak 1 at a phase in degrees.
double waveValue(int shape, double phaseDeg);
// Ratio rms / peak of a shape.
double waveRmsFactor(int shape);

struct LineInput {
  double dcVolts = 0.0;     // source dc (after supply limiting)
  double acPeakVolts = 0.0; // source ac peak, 0 while ringing is off
  int shape = 0;
  double frequencyHz = 20.0;
  double feedOhms = 200.0;
  int lineSwitches = 0; // 1 open plus, 2 open minus, 4 short, 8 reverse
  bool offHook = false;
  LoadConfig load;
};

struct LineState {
  double vDc = 0, vAcRms = 0;                               // volts at the terminals
  double iDc = 0, iAcRms = 0;                               // milliamperes
  double rDcOhms = std::numeric_limits<double>::infinity(); // load dc resistance
  std::complex<double> zLoad; // load impedance at the generator frequency (ohms)
  bool zInfinite = false;
  // For samples: line voltage and current = dc + peak * wave(phase + shift).
  double vAcPeak = 0, vAcShiftDeg = 0;
  double iAcPeak = 0, iAcShiftDeg = 0; // milliamperes
  int shape = 0;
  double sign = 1.0; // -1 when the reverse switch is on
};

LineState solveLine(const LineInput &in);

// Instantaneous line voltage (V) and current (mA) at a generator phase.
double sampleVoltage(const LineState &s, double phaseDeg);
double sampleCurrent(const LineState &s, double phaseDeg);

} // namespace kvsim
