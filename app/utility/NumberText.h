// The invariant number text: the one number form used in files, on the wire
// and in the communication log, whatever the process locale.
#pragma once

#include <string>

namespace kv {

// A leading blank when not negative ("-" when negative), "." as decimal
// separator, no zero before the point below magnitude 1, whole numbers without a
// point, at most 15 significant digits, and an "E+nn"/"E-nn" exponent where the
// magnitude needs one (which the leading-number parse reads back).
std::string invariantNumberText(double value);

// The same digits without the leading blank of non-negative values.
std::string invariantNumberDigits(double value);

} // namespace kv
