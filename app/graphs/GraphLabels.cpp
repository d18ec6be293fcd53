/*
 * Formats axis tick labels. AxisLabelText chooses by mode. Numbers may be scaled to an SI
 * multiplier by ApplyMultiplierSuffix and get decimals from AutomaticDecimals or the pattern.
 * Times are split into hours, minutes and seconds by TimeLabelText. The unit suffix is appended in
 * every mode.
 */
#include "app/graphs/GraphLabels.h"

#include "app/utility/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kv {

namespace {

// Indexed by multiplier group + 3, so group −3 is "n" and group 3 is "G".
constexpr std::array<const char *, 7> kMultiplierSuffixes{"n", "u", "m", "", "k", "M", "G"};

// More decimals than this carry no information in a double.
constexpr int kMaxDecimals = 17;

// The integer part of a number text padded with zeros to `digits` digits.
std::string padWhole(std::string text, std::size_t digits) {
  std::size_t whole = 0;
  while (whole < text.size() && text[whole] >= '0' && text[whole] <= '9') {
    ++whole;
  }
  if (whole < digits) {
    text.insert(0, digits - whole, '0');
  }
  return text;
}

} // namespace

MultipliedValue ApplyMultiplierSuffix(double value) {
  MultipliedValue out;
  out.Value = value;
  if (value == 0.0 || !std::isfinite(value)) {
    return out;
  }
  // Example: 4700 gives p = 3, group 1, value 4.7 and "k"; 0.00047 gives p = −4, group −2, value
  // 470 and "u". The 1e-8 lets a value a hair under a power of ten count as that power.
  const double p = std::floor(std::log10(std::fabs(value)) + 1e-8);
  const double group = std::floor(p / 3.0);
  if (group < -3.0 || group > 3.0) {
    return out;
  }
  out.Group = static_cast<int>(group);
  out.Divisor = std::pow(1000.0, group);
  out.Value = value / out.Divisor;
  out.Suffix = kMultiplierSuffixes[static_cast<std::size_t>(out.Group + 3)];
  return out;
}

int AutomaticDecimals(double value, double stepReference, bool logScale) {
  double d = 0;
  if (logScale) {
    if (value == 0.0) {
      return 0;
    }
    // Example: 0.01 gives −log10(0.010001) = 1.99996, floor 1, so 2 decimals; without the 1.0001
    // factor an exact power of ten would get one decimal more.
    d = std::floor(-std::log10(std::fabs(value * 1.0001))) + 1.0;
  } else {
    if (stepReference == 0.0) {
      return 0;
    }
    // Example: step 0.5 gives 2 − (−1) = 3 decimals, step 20 gives 1.
    d = 2.0 - std::floor(std::log10(std::fabs(stepReference)));
  }
  if (!std::isfinite(d)) {
    return 0;
  }
  // The result may be negative; AxisLabelText raises it to 0.
  return static_cast<int>(std::clamp(d, -1000.0, static_cast<double>(kMaxDecimals)));
}

std::string DecimalsPattern(int decimals) {
  if (decimals <= 0) {
    return "0";
  }
  return "0." + std::string(static_cast<std::size_t>(decimals), '0');
}

std::string TimeLabelText(double seconds, std::int32_t mode, std::string_view pattern) {
  if (!std::isfinite(seconds)) {
    return displayNumberText(seconds, 0);
  }
  const int decimals = static_cast<int>(std::min<std::size_t>(pattern.size(), kMaxDecimals));
  // Negative times keep their sign in front of the whole text, and the
  // seconds are rounded before they are split, so 59.9996 s at three decimals
  // reads 1:00.000 rather than 0:60.000.
  const bool negative = seconds < 0;
  const double scale = std::pow(10.0, decimals);
  double total = std::fabs(seconds);
  const double rounded = std::round(total * scale) / scale;
  // For very large times total × scale overflows, so the unrounded value is kept.
  if (std::isfinite(rounded)) {
    total = rounded;
  }
  const double hours = std::floor(total / 3600.0);
  double rest = total - hours * 3600.0;
  const double minutes = std::floor(rest / 60.0);
  rest = std::max(0.0, rest - minutes * 60.0);
  const std::string secs = displayNumberText(rest, decimals);
  const std::string h = displayNumberText(hours, 0);
  const std::string m = displayNumberText(minutes, 0);
  std::string text;
  if (mode == kFormatTimeWithHours) {
    // Example: 3725.5 s at one decimal gives hours 1, minutes 2, seconds 5.5, so "001:02:05.5"
    // here and "1:02:05.5" in the other time mode.
    text = padWhole(h, 3) + ":" + padWhole(m, 2) + ":" + padWhole(secs, 2);
  } else if (hours == 0 && minutes == 0) {
    text = secs;
  } else if (hours == 0) {
    text = m + ":" + padWhole(secs, 2);
  } else {
    text = h + ":" + padWhole(m, 2) + ":" + padWhole(secs, 2);
  }
  // No minus sign when every digit is zero, so −0.0001 s at three decimals reads 0.000.
  const bool zero = text.find_first_of("123456789") == std::string::npos;
  return negative && !zero ? "-" + text : text;
}

std::string AxisLabelText(double value, double stepReference, const AxisFormat &format,
                          std::int32_t formatMode, bool logScale) {
  std::string text;
  switch (formatMode) {
  case kFormatNone:
    break;
  case kFormatNumber: {
    std::string suffix;
    if (format.UseMultiplierSuffix) {
      const MultipliedValue m = ApplyMultiplierSuffix(value);
      value = m.Value;
      // The step reference is scaled with the value so the decimals suit the shown number.
      stepReference /= m.Divisor;
      suffix = m.Suffix;
    }
    if (format.AutoFormatBasicNumber) {
      text = displayNumberText(value, std::max(0, AutomaticDecimals(value, stepReference, logScale)));
    } else {
      text = displayNumberText(value, format.pattern);
    }
    text += suffix;
    break;
  }
  case kFormatTime:
  case kFormatTimeWithHours:
    text = TimeLabelText(value, formatMode, format.pattern);
    break;
  default:
    text = "???";
    break;
  }
  return text + format.UnitSuffix;
}

} // namespace kv
