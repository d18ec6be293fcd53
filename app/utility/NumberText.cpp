/*
 * Formats doubles in two ways. invariantNumberDigits builds locale-free text through to_chars with
 * 15 significant digits, then reshapes it with an upper-case E and no zero before the point;
 * invariantNumberText and printNumberText add the blanks around it. displayNumberText instead
 * rounds on the decimal digits of the 15-digit scientific form, so the rounding works on the
 * printed digits rather than on the binary value. Only displayNumberText uses the locale's decimal
 * separator.
 */
#include "app/utility/NumberText.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace kv {

namespace {

// The largest 15-digit decimal that is still a finite double: rounding the
// largest doubles to 15 digits would give a text that overflows when read back.
constexpr double kLargestWritable = 1.79769313486231e308;

std::string localeDecimalSeparator() {
  const std::lconv *conv = std::localeconv();
  if (conv && conv->decimal_point && *conv->decimal_point) {
    return conv->decimal_point;
  }
  return ".";
}

} // namespace

std::string invariantNumberDigits(double value) {
  if (std::isnan(value)) {
    return "NaN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-Inf" : "Inf";
  }
  if (value == 0) {
    // −0.0 compares equal to 0, and the assignment turns it into +0, so the text is "0".
    value = 0; // no "-0"
  }
  if (std::fabs(value) > kLargestWritable) {
    // These values are finite, but rounding them to 15 digits would read back as infinity.
    value = std::copysign(kLargestWritable, value);
  }
  char buf[64];
  // The general form follows the %g rules: trailing zeros are dropped, and an exponent is used
  // below 1E-04 or from 1E+15 up. So 0.0001 gives ".0001", and 0.00001 gives "1E-05".
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  std::string text(buf, res.ptr);
  for (char &c : text) {
    if (c == 'e') {
      c = 'E';
    }
  }
  // "0.25" -> ".25", "-0.25" -> "-.25"
  const std::size_t digits = (!text.empty() && text[0] == '-') ? 1 : 0;
  // The size check leaves a lone "0" as it is.
  if (text.size() > digits + 1 && text[digits] == '0' && text[digits + 1] == '.') {
    text.erase(digits, 1);
  }
  return text;
}

std::string invariantNumberText(double value) {
  std::string text = invariantNumberDigits(value);
  // "NaN" and "Inf" get the leading blank as well.
  if (text.empty() || text[0] != '-') {
    text.insert(text.begin(), ' ');
  }
  return text;
}

std::string printNumberText(double value) {
  return invariantNumberText(value) + ' ';
}

std::string displayNumberText(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 30);
  if (std::isnan(value)) {
    return "NaN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-Inf" : "Inf";
  }
  // 15 significant digits in scientific form: d.dddddddddddddde±x
  char buf[64];
  // 14 digits after the point make 15 significant digits. The sign is applied at the end, so
  // rounding is away from zero.
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  const std::string sci(buf, res.ptr);
  const auto ePos = sci.find('e');
  std::string digits;
  for (std::size_t i = 0; i < ePos; ++i) {
    if (sci[i] != '.') {
      digits.push_back(sci[i]);
    }
  }
  const int exponent = std::atoi(sci.c_str() + ePos + 1);
  // value = 0.digits × 10^(exponent + 1): `point` digits stand before the separator.
  int point = exponent + 1;
  // For 1.2345 with 3 decimals, sci is "1.23450000000000e+00", point is 1 and keep is 4. digits[4]
  // is '5', so the text becomes "1235", shown as "1.235".
  const int keep = point + decimals; // digits of `digits` that survive
  // For 0.0004 with 2 decimals, point is −3 and keep is −1, so the result is "0.00". For 0.006,
  // keep is 0: the '6' rounds up into the inserted '1', giving "0.01".
  if (keep < 0) {
    digits = "0";
    point = 1;
  } else if (keep < static_cast<int>(digits.size())) {
    const bool roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (roundUp) {
      int i = keep - 1;
      while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
        digits[static_cast<std::size_t>(i)] = '0';
        --i;
      }
      if (i >= 0) {
        ++digits[static_cast<std::size_t>(i)];
      } else {
        // The carry ran past the first digit. With 2 decimals, 9.996 becomes "1000" with point 2,
        // giving "10.00".
        digits.insert(digits.begin(), '1');
        ++point;
      }
    }
  }
  // Lay the digits out around the point.
  if (point <= 0) {
    digits.insert(0, static_cast<std::size_t>(-point), '0');
    point = 0;
  }
  const std::size_t wanted = static_cast<std::size_t>(point + decimals);
  if (digits.size() < wanted) {
    digits.append(wanted - digits.size(), '0');
  }
  std::string whole = digits.substr(0, static_cast<std::size_t>(point));
  const std::string fraction =
      digits.substr(static_cast<std::size_t>(point), static_cast<std::size_t>(decimals));
  if (whole.empty()) {
    whole = "0";
  }
  // Zero is tested after rounding, so −0.001 with 2 decimals shows "0.00", not "-0.00".
  const bool zero = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
  std::string text = (value < 0 && !zero) ? "-" : "";
  text += whole;
  if (decimals > 0) {
    text += localeDecimalSeparator();
    text += fraction;
  }
  return text;
}

std::string displayNumberText(double value, std::string_view pattern) {
  int decimals = 0;
  const auto point = pattern.find('.');
  if (point != std::string_view::npos) {
    // Only the zeros directly after the first "." are counted, so "#,##0.00#" gives 2 decimals.
    for (std::size_t i = point + 1; i < pattern.size() && pattern[i] == '0'; ++i) {
      ++decimals;
    }
  }
  return displayNumberText(value, decimals);
}

} // namespace kv
