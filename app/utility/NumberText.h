// Number texts: the invariant form used in files, on the wire and in the
// communication log whatever the process locale; the print form of numbers in
// written lines; and the fixed display patterns shown to the user.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// A leading blank when not negative ("-" when negative), "." as decimal
// separator, no zero before the point below magnitude 1, whole numbers without a
// point, at most 15 significant digits, and an "E+nn"/"E-nn" exponent where the
// magnitude needs one (which the leading-number parse reads back).
std::string invariantNumberText(double value);

// The same digits without the leading blank of non-negative values.
std::string invariantNumberDigits(double value);

// A number as it stands in a line written with numeric items: the invariant
// number text followed by one blank.
std::string printNumberText(double value);

// The value with `decimals` digits after the decimal separator (none and no
// separator for 0), rounded half away from zero on its 15 significant digits, at
// least one digit before the separator, and the process locale's decimal
// separator. A value that rounds to zero has no sign.
std::string displayNumberText(double value, int decimals);

// The same for a pattern of the form "0", "0.0", "0.000" … (the count of zeros
// after "." gives the decimals; any other pattern shows no decimals).
std::string displayNumberText(double value, std::string_view pattern);

// A boolean as stored in files and records: "-1" for true, "0" for false.
inline std::string flagText(bool value) { return value ? "-1" : "0"; }

} // namespace kv
