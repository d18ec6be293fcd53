/*
 * Turns a decoded capture into what the capture graph draws, and into CSV text. PrepareCapturePlot
 * rejects bad input with a reason. Otherwise it fills a time, voltage and current array and
 * derives the axis ranges from the largest magnitudes through NiceBound and CurrentBound.
 */
#include "app/graphs/CaptureGraphModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kv {

namespace {

// std::to_chars without a format writes the shortest text that reads back as the same double; 64
// characters hold any double.
std::string shortestText(double value) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ptr);
}

} // namespace

// Example: x = 10 gives a = 11, log10 a = 1.041, c = 1, f = 0.041, so the bound is 10 × 2 = 20; x
// = 3 gives a = 3.3, f = 0.519, bound 5.
double NiceBound(double x) {
  double a = std::fabs(1.1 * x);
  // Zero or non-finite input would make log10 return minus infinity or NaN.
  if (a == 0.0 || !std::isfinite(a)) {
    a = 1e-7;
  }
  const double b = std::log10(a);
  const double c = std::floor(b);
  const double f = b - c;
  const double factor = f < 0.303 ? 2.0 : f < 0.7 ? 5.0 : 10.0;
  return std::pow(10.0, c) * factor;
}

double CurrentBound(double voltageBound, double largestCurrent) {
  double d = voltageBound;
  // A positive largest current ends the division after a few hundred steps at most.
  if (!(largestCurrent > 0.0) || !std::isfinite(d)) {
    return d;
  }
  // Example: voltage bound 20 and largest current 0.001 A: 20, 2, 0.2 and 0.02 all exceed 0.012,
  // so the bound ends at 0.002.
  while (d > 12.0 * largestCurrent) {
    d /= 10.0;
  }
  return d;
}

void PrepareCapturePlot(std::int32_t decodeResult, CaptureData capture, CapturePlot &plot) {
  // The reset makes every early return leave Valid false with no data from an earlier capture.
  plot = CapturePlot{};
  const std::string which = "Capture #" + std::to_string(capture.CaptureNumber);
  if (decodeResult != 0) {
    plot.Reason = "The last capture data block was rejected; the Errors list names the cause.";
    return;
  }
  const std::int32_t n = capture.SampleCount;
  const std::int32_t rate = capture.SampleRate;
  if (n <= 0) {
    plot.Reason = which + " holds no samples.";
    return;
  }
  if (rate <= 0) {
    plot.Reason = which + " gives no sample rate (0), so it has no time axis.";
    return;
  }
  // N samples need N + 1 stored values in each array, because the loop fills rows 0 through N.
  const auto rows = static_cast<std::size_t>(n) + 1;
  if (capture.Volts.size() < rows || capture.Milliamps.size() < rows) {
    plot.Reason = which + " holds fewer values than its sample count.";
    return;
  }
  plot.Valid = true;
  plot.SampleTime = 0.001 / rate;
  plot.Data = GraphData(3, n + 1);
  double largestV = 0;
  double largestI = 0;
  for (std::int32_t i = 0; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const double v = capture.Volts[k];
    const double amps = capture.Milliamps[k] * 0.001;
    // Each time is the middle of its sample interval: with dt = 1 µs, row 0 sits at 0.5 µs and row
    // 1 at 1.5 µs.
    plot.Data.at(0, i) = (i + 0.5) * plot.SampleTime;
    plot.Data.at(1, i) = v;
    plot.Data.at(2, i) = amps;
    largestV = std::max(largestV, std::fabs(v));
    largestI = std::max(largestI, std::fabs(amps));
  }
  plot.LargestVolts = std::max(largestV, kMinVoltageSpan);
  // The floors keep a flat trace from getting a tiny bound; a low-range capture gets the smaller
  // current floor.
  plot.LargestAmps = std::max(largestI, capture.LowRange ? kMinLowRangeCurrentSpan : kMinCurrentSpan);
  plot.RangeX = {0.0, n * plot.SampleTime};
  plot.VoltageBound = NiceBound(plot.LargestVolts);
  plot.RangeVolts = {-plot.VoltageBound, 2 * plot.VoltageBound};
  plot.CurrentBound = CurrentBound(plot.VoltageBound, plot.LargestAmps);
  plot.RangeAmps = {-plot.CurrentBound, 2 * plot.CurrentBound};
  plot.Capture = std::move(capture);
}

std::string CaptureCsvText(const CaptureData &c) {
  std::string out = "time_s,volts,milliamps\n";
  const double rate = static_cast<double>(c.SampleRate) * 1000.0;
  const auto count = static_cast<std::size_t>(std::max(c.SampleCount, 0));
  // Rows stop at the shortest of the count and both arrays, so short arrays are never overrun; a
  // negative count writes only the header.
  const std::size_t rows = std::min({count, c.Volts.size(), c.Milliamps.size()});
  out.reserve(out.size() + rows * 32);
  for (std::size_t i = 0; i < rows; ++i) {
    // A capture that names no sample rate has no time axis.
    if (rate > 0) {
      out += shortestText(static_cast<double>(i) / rate);
    }
    out += ',';
    out += shortestText(c.Volts[i]);
    out += ',';
    out += shortestText(c.Milliamps[i]);
    out += '\n';
  }
  return out;
}

} // namespace kv
