// The lines of a recorded trend file: comma-separated, one header line, then
// one line per refresh with its UTC time (ISO 8601), the seconds since the
// recording began, the six quantities in the trend's units and their flags.
// A gap (link lost, or a read that failed) is one line with the time and a
// note, its value columns empty. Numbers are written the same in every locale
// ('.' as decimal separator), as the shortest text that reads back to the
// same double.
#pragma once

#include "app/trend/TrendSample.h"

#include <cstdint>
#include <string>

namespace kv {

// The header line, CR LF not included.
std::string trendCsvHeader();

// The line of a sample, CR LF not included; `elapsed` in seconds.
std::string trendCsvLine(const TrendSample &sample, double elapsed);

// "2026-12-13T15:27:46.200Z".
std::string isoUtcText(const UtcTime &t);

// The shortest text that reads back to `value`; empty for NaN and infinities.
std::string csvNumberText(double value);

// The named flags of a value: "out-of-range" for voltages and currents;
// "invalid", "no-new-value" and "lower-bound" for resistance and impedance;
// separated by blanks, empty when none is set.
std::string trendFlagsText(TrendQuantity quantity, std::int32_t flags);

} // namespace kv
