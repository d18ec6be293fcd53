/*
 * Builds the trend CSV: a header from the fixed column table, then for each sample its ISO time,
 * its elapsed seconds to three decimals, a value or flags text per column, and a note. Header and
 * lines walk the same table, so their columns always match. Numbers go through to_chars, which
 * ignores the locale. A gap sample keeps every comma, so each line has the header's column count.
 */
#include "app/trend/TrendCsv.h"

#include "app/registers/MeasureFlags.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kv {

namespace {

// The columns after time and elapsed seconds: each quantity's value, and a
// flags column after each pair that shares a flag word.
struct Column {
  TrendQuantity quantity;
  bool flags;
};

// The order here is the file's column order; reordering it changes header and lines together.
constexpr Column kColumns[] = {
    {TrendQuantity::VoltageDc, false},  {TrendQuantity::VoltageRms, false}, {TrendQuantity::VoltageRms, true},
    {TrendQuantity::CurrentDc, false},  {TrendQuantity::CurrentRms, false}, {TrendQuantity::CurrentRms, true},
    {TrendQuantity::Resistance, false}, {TrendQuantity::Resistance, true},  {TrendQuantity::Impedance, false},
    {TrendQuantity::Impedance, true},
};

// Only called for the flags columns; any quantity other than the first three is labelled |Z|
// flags.
const char *flagsHeading(TrendQuantity q) {
  switch (q) {
  case TrendQuantity::VoltageRms:
    return "V flags";
  case TrendQuantity::CurrentRms:
    return "I flags";
  case TrendQuantity::Resistance:
    return "R flags";
  default:
    return "|Z| flags";
  }
}

// Any other entry gives an empty Note column.
const char *noteOf(TrendEntry entry) {
  switch (entry) {
  case TrendEntry::LinkLost:
    return "link lost";
  case TrendEntry::ReadFailed:
    return "read failed";
  default:
    return "";
  }
}

// Joins names with one blank, none before the first.
void appendFlag(std::string &text, const char *name) {
  if (!text.empty()) {
    text += ' ';
  }
  text += name;
}

} // namespace

std::string trendCsvHeader() {
  std::string line = "Time (UTC),Elapsed (s)";
  for (const Column &c : kColumns) {
    const TrendQuantityInfo &info = trendQuantity(static_cast<std::size_t>(c.quantity));
    line += ',';
    if (c.flags) {
      line += flagsHeading(c.quantity);
    } else {
      line += info.name;
      line += " (";
      line += info.unit;
      line += ')';
    }
  }
  line += ",Note";
  return line;
}

std::string trendCsvLine(const TrendSample &sample, double elapsed) {
  std::string line = isoUtcText(sample.utc);
  line += ',';
  char buffer[32];
  // Three decimals, rounded: 12.3456 s becomes 12.346. If the text does not fit, the column stays
  // empty but keeps its comma.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, elapsed, std::chars_format::fixed, 3);
  if (ec == std::errc()) {
    line.append(buffer, end);
  }
  for (const Column &c : kColumns) {
    line += ',';
    // The comma is written before the skip, so a gap line keeps every empty column.
    if (sample.isGap()) {
      continue;
    }
    if (c.flags) {
      line += trendFlagsText(c.quantity, sample.flagsOf(c.quantity));
    } else {
      line += csvNumberText(sample.at(c.quantity));
    }
  }
  line += ',';
  line += noteOf(sample.entry);
  return line;
}

std::string isoUtcText(const UtcTime &t) {
  char buffer[64]; // room for any 16-bit field values
  // Fields are zero-padded, so month 3 and day 5 give 03 and 05.
  std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", unsigned{t.year},
                unsigned{t.month}, unsigned{t.day}, unsigned{t.hour}, unsigned{t.minute}, unsigned{t.second},
                unsigned{t.millisecond});
  return buffer;
}

std::string csvNumberText(double value) {
  if (!std::isfinite(value)) {
    return {};
  }
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::string trendFlagsText(TrendQuantity quantity, std::int32_t flags) {
  std::string text;
  // Resistance and impedance read their bits through valueFlags; every other quantity reads only
  // the out-of-range bit of levelFlags.
  if (quantity == TrendQuantity::Resistance || quantity == TrendQuantity::Impedance) {
    const ValueFlags f = valueFlags(flags);
    if (f.invalid) {
      appendFlag(text, "invalid");
    }
    if (f.noNewValue) {
      appendFlag(text, "no-new-value");
    }
    if (f.lowerBound) {
      appendFlag(text, "lower-bound");
    }
  } else if (levelFlags(flags).outOfRange) {
    appendFlag(text, "out-of-range");
  }
  return text;
}

} // namespace kv
