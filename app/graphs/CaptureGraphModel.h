// What the capture graph shows, without any drawing: the decoded capture, the
// engine's data array (time in s, voltage in V, current in A) and the axis
// ranges chosen for it, and the CSV text of a capture.
#pragma once

#include "app/graphs/GraphTypes.h"
#include "app/registers/CaptureData.h"

#include <cstdint>
#include <string>

namespace kv {

// A bound of 1, 2 or 5 times a power of ten a little above |x|:
// a = |1.1 x| (1e-7 for 0), c = floor(log10 a), f = log10 a - c; the bound is
// 10^c times 2 (f < 0.303), 5 (f < 0.7) or 10.
double NiceBound(double x);

// The current axis's bound: the voltage bound divided by 10 while it exceeds
// 12 times the largest current, so the current grid lines up with the voltage
// grid a decade apart.
double CurrentBound(double voltageBound, double largestCurrent);

// Smallest largest values the ranges are built from.
inline constexpr double kMinVoltageSpan = 10.0;
inline constexpr double kMinCurrentSpan = 1e-3;
inline constexpr double kMinLowRangeCurrentSpan = 1e-5;

struct CapturePlot {
  bool Valid = false;
  // Why a received capture is not shown, for the line under the no-data text.
  std::string Reason;
  CaptureData Capture;
  double SampleTime = 0; // dt = 0.001 / sample rate, in seconds
  double LargestVolts = 0;
  double LargestAmps = 0;
  double VoltageBound = 0;
  double CurrentBound = 0;
  // Columns 0 time (s), 1 voltage (V), 2 current (A); rows 0 to N, row N
  // holding the zero entry.
  GraphData Data;
  GraphRange RangeX;
  GraphRange RangeVolts;
  GraphRange RangeAmps;
};

// Prepares a decoded capture for drawing. `decodeResult` is what
// DecodeCaptureFrame returned; a rejected frame, no samples or no sample rate
// leave the plot invalid with its reason.
void PrepareCapturePlot(std::int32_t decodeResult, CaptureData capture, CapturePlot &plot);

// "time_s,volts,milliamps" and one row per sample: time from the start of the
// capture (sample i at i / (rate * 1000) s), volts, milliamperes, each in the
// shortest text that reads back as the same double.
std::string CaptureCsvText(const CaptureData &capture);

} // namespace kv
