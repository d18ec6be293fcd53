#include "app/registers/TerminalsDisplay.h"

#include <clocale>
#include <cmath>
#include <cstdio>

namespace kv {

double FeedResistanceOhms(const std::array<double, 6> &ohms, int selection) {
  double total = ohms[0];
  for (std::size_t bit = 0; bit < 5; ++bit) {
    if ((selection >> bit) & 1) {
      total += ohms[bit + 1];
    }
  }
  return total;
}

std::string generalNumberText(double value) {
  if (!std::isfinite(value)) {
    return "0";
  }
  char buffer[64];
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    std::string text(buffer);
    return text == "-0" ? "0" : text;
  }
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  // %G drops trailing zeros and writes the decimal point of the process
  // locale, the same one the display patterns use.
  return buffer;
}

std::vector<std::string> FeedResistanceEntries(const std::array<double, 6> &ohms) {
  std::vector<std::string> entries;
  entries.reserve(kFeedResistorSelections);
  for (int k = 0; k < kFeedResistorSelections; ++k) {
    entries.push_back(generalNumberText(FeedResistanceOhms(ohms, k)) + " ohms");
  }
  return entries;
}

} // namespace kv
