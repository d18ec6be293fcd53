/*
 * Turns text into doubles along two paths that meet in parseNormalised. leadingNumberParseChecked
 * drops blanks, tabs and line feeds anywhere and reads as much of a number as it finds.
 * localeNumberParse requires the whole trimmed text to be one number under the locale's
 * separators. Both rebuild the number as a mantissa with "." and an optional "e" exponent, so
 * from_chars never sees locale-dependent text. Input starting with "&H" is summed as hexadecimal
 * directly and never reaches parseNormalised.
 */
#include "app/utility/NumberParse.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

namespace kv {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

int hexValue(char c) {
  if (isDigit(c)) {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Parses "digits[.digits][e[sign]digits]" (the form we build ourselves) without
// looking at the locale. nullopt when the magnitude is beyond a double; a value
// too small for one reads as 0.
std::optional<double> parseNormalised(const std::string &mantissa, bool negative) {
  double value = 0;
  const char *first = mantissa.data();
  const char *last = first + mantissa.size();
  const auto res = std::from_chars(first, last, value, std::chars_format::general);
  // from_chars reports out of range for both overflow and underflow, so the side is worked out
  // again from the text.
  if (res.ec == std::errc::result_out_of_range) {
    // Tell overflow from underflow by the decimal exponent of the text.
    const auto e = mantissa.find('e');
    std::string digitsOnly = mantissa.substr(0, e);
    long long exponent = 0;
    if (e != std::string::npos) {
      const std::string exp = mantissa.substr(e + 1);
      const bool expNegative = !exp.empty() && exp[0] == '-';
      for (char c : exp) {
        if (isDigit(c)) {
          exponent = exponent * 10 + (c - '0');
          // Any exponent past this cap already decides the side, and the cap keeps the sum from
          // overflowing.
          if (exponent > 100000) {
            break;
          }
        }
      }
      if (expNegative) {
        exponent = -exponent;
      }
    }
    const auto point = digitsOnly.find('.');
    const long long whole = static_cast<long long>(point == std::string::npos ? digitsOnly.size() : point);
    // Position of the first significant digit relative to the point.
    long long firstNonZero = -1;
    for (std::size_t i = 0; i < digitsOnly.size(); ++i) {
      if (isDigit(digitsOnly[i]) && digitsOnly[i] != '0') {
        firstNonZero = static_cast<long long>(i);
        break;
      }
    }
    // Only zero digits: the value is 0, whatever the exponent.
    if (firstNonZero < 0) {
      return 0.0;
    }
    // The magnitude is e in value = 0.d… × 10^e. For "123.4e5" it is 3 + 5 = 8. For "0.0012" the
    // whole part has length 1 and the first nonzero digit is at index 4, so 1 − 4 + 1 = −2.
    // "5e400" gives 401, which returns nullopt.
    const long long magnitude =
        (firstNonZero < whole ? whole - firstNonZero : whole - firstNonZero + 1) + exponent;
    if (magnitude < 0) {
      return negative ? -0.0 : 0.0;
    }
    return std::nullopt;
  }
  // Any other failure, or an unread tail, reads as 0.
  if (res.ec != std::errc() || res.ptr != last) {
    return 0.0;
  }
  return negative ? -value : value;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

} // namespace

std::optional<double> leadingNumberParseChecked(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  // Blanks go everywhere, not just at the ends, so "1 2.5" reads as 12.5.
  for (char c : text) {
    if (!isBlank(c)) {
      s.push_back(c);
    }
  }
  std::size_t i = 0;
  // Hex digits are read up to the first other character and summed in a double, so a long run
  // loses precision instead of wrapping. A sign before "&H" takes the decimal path and, having no
  // digits, gives 0.
  if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h')) {
    double value = 0;
    for (i = 2; i < s.size() && hexValue(s[i]) >= 0; ++i) {
      value = value * 16 + hexValue(s[i]);
    }
    if (std::isinf(value)) {
      return std::nullopt;
    }
    return value;
  }
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  std::string mantissa;
  bool anyDigit = false;
  while (i < s.size() && isDigit(s[i])) {
    mantissa.push_back(s[i++]);
    anyDigit = true;
  }
  if (i < s.size() && s[i] == '.') {
    mantissa.push_back('.');
    ++i;
    while (i < s.size() && isDigit(s[i])) {
      mantissa.push_back(s[i++]);
      anyDigit = true;
    }
  }
  // Text such as "abc", "-" or "." gives 0 here, not nullopt.
  if (!anyDigit) {
    return 0.0;
  }
  // ".5" becomes "0.5" before it reaches from_chars.
  if (mantissa.front() == '.') {
    mantissa.insert(mantissa.begin(), '0');
  }
  // D is also accepted as an exponent marker and is written as "e". A marker with no digits ("1e",
  // "1d+") is ignored, so the text reads as 1.
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
      exponent.push_back(s[j]);
      ++j;
    }
    bool expDigit = false;
    while (j < s.size() && isDigit(s[j])) {
      exponent.push_back(s[j++]);
      expDigit = true;
    }
    if (expDigit) {
      mantissa += exponent;
    }
  }
  // Characters after the number are ignored, so "12abc" gives 12.
  return parseNormalised(mantissa, negative);
}

double leadingNumberParse(std::string_view text) {
  return leadingNumberParseChecked(text).value_or(0.0);
}

std::optional<double> localeNumberParse(std::string_view text) {
  const std::lconv *conv = std::localeconv();
  // An empty decimal point falls back to ".". An empty thousands separator, as in the C locale,
  // turns grouping off.
  const std::string_view decimal =
      (conv && conv->decimal_point && *conv->decimal_point) ? conv->decimal_point : ".";
  const std::string_view group = (conv && conv->thousands_sep) ? conv->thousands_sep : "";

  std::size_t b = 0;
  std::size_t e = text.size();
  // Only spaces and tabs are trimmed here; the lenient parse also drops line feeds.
  while (b < e && (text[b] == ' ' || text[b] == '\t')) {
    ++b;
  }
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) {
    --e;
  }
  const std::string_view s = text.substr(b, e - b);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  std::string mantissa;
  bool anyDigit = false;
  bool grouped = false;
  std::size_t groupLength = 0; // digits since the last group separator
  while (i < s.size()) {
    if (isDigit(s[i])) {
      mantissa.push_back(s[i++]);
      anyDigit = true;
      ++groupLength;
      continue;
    }
    // A separator counts only after a digit and directly before another one. "1,234,567" passes
    // with groups of 1, 3 and 3. "1234,567" fails at the first group (4 digits). "12,34" fails the
    // final check.
    if (!group.empty() && s.substr(i, group.size()) == group && anyDigit && i + group.size() < s.size() &&
        isDigit(s[i + group.size()])) {
      // The first group holds one to three digits, every later one exactly three.
      if ((grouped && groupLength != 3) || (!grouped && groupLength > 3)) {
        return std::nullopt;
      }
      grouped = true;
      groupLength = 0;
      i += group.size();
      continue;
    }
    break;
  }
  if (grouped && groupLength != 3) {
    return std::nullopt;
  }
  // The decimal separator is compared as a whole string, since it may be longer than one byte.
  // Fraction digits are never grouped.
  if (s.substr(i, decimal.size()) == decimal) {
    mantissa.push_back('.');
    i += decimal.size();
    while (i < s.size() && isDigit(s[i])) {
      mantissa.push_back(s[i++]);
      anyDigit = true;
    }
  }
  // Without a digit the text is no number here, unlike the lenient parse.
  if (!anyDigit) {
    return std::nullopt;
  }
  if (mantissa.front() == '.') {
    mantissa.insert(mantissa.begin(), '0');
  }
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
      exponent.push_back(s[j++]);
    }
    bool expDigit = false;
    while (j < s.size() && isDigit(s[j])) {
      exponent.push_back(s[j++]);
      expDigit = true;
    }
    // Only E or e is accepted, and an exponent marker without digits makes the text invalid.
    if (!expDigit) {
      return std::nullopt;
    }
    mantissa += exponent;
    i = j;
  }
  // Any leftover, such as "12abc" or "1.2.3", rejects the whole text.
  if (i != s.size()) {
    return std::nullopt;
  }
  return parseNormalised(mantissa, negative);
}

} // namespace kv
