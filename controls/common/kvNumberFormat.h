// Numbers in the display patterns the controls' properties carry ("0", "0.0",
// "0.00", "#,##0.0 V", "0.0;(0.0)"): "0" is a digit that is always shown, "#" a
// digit shown only when significant, the first "." the decimal point, "," between
// digit placeholders groups thousands, "%" scales by 100, "\x" and "..." are
// literal text, and up to three sections separated by ";" serve positive,
// negative and zero values. Halves round away from zero. An empty pattern gives
// the plain number with up to 15 significant digits.
#pragma once

#include <string>
#include <string_view>

namespace kv {

std::string formatNumberPattern(double value, std::string_view pattern, char decimalSeparator = '.',
                                char groupSeparator = ',');

} // namespace kv
