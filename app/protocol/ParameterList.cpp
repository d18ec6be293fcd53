/*
 * Builds ParameterList records from loose inputs and renders their values into the comma-separated
 * text that commands carry. MakeParameters appends one letter per value to Signature, 'S' for text
 * and 'N' otherwise; FormatParameters reads Signature back to choose the text or number form,
 * formatting any slot not marked 'S' as a number.
 */
#include "app/protocol/ParameterList.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kv {

double ParameterInput::number() const {
  // An unconvertible input holds monostate and falls through to 0.
  if (const double *d = std::get_if<double>(&value_)) {
    return *d;
  }
  return 0.0;
}

ParameterList MakeParameters(std::initializer_list<ParameterInput> values) {
  return MakeParameters(std::vector<ParameterInput>(values));
}

ParameterList MakeParameters(const std::vector<ParameterInput> &values) {
  ParameterList list;
  for (const ParameterInput &v : values) {
    // Inputs past kMaxCommandValues are dropped: nine inputs give Count 7 and a seven-letter
    // Signature.
    if (list.Count >= ParameterList::kMaxCommandValues) {
      break;
    }
    auto &slot = list.Values[static_cast<std::size_t>(list.Count)];
    if (v.isText()) {
      list.Signature += 'S';
      slot = v.text();
    } else {
      list.Signature += 'N';
      // Unconvertible inputs land here as 0 with the letter N.
      slot = v.number();
    }
    list.Count += 1;
  }
  return list;
}

std::string formatWireNumber(double value) {
  char buf[400]; // the widest finite double in fixed notation has 309 integer digits
  if (!std::isfinite(value)) {
    return "0";
  }
  // Whole values print with no decimals: 3.0 gives "3" and -2.0 gives "-2".
  if (value == std::floor(value)) {
    if (value == 0) {
      return "0"; // never "-0"
    }
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 0);
    return std::string(buf, res.ptr);
  }
  // to_chars never consults the locale, so the mark is always ".".
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  // Other values always get six decimals: 2.5 gives "2.500000".
  return std::string(buf, res.ptr);
}

std::string formatWireText(const std::string &text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // One extra byte for the leading quote; each escape adds two more beyond its character.
  out.reserve(text.size() + 1);
  out += '\'';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Each escaped character becomes three bytes, a "%" and its code in upper-case hex: a comma
    // (0x2C) becomes "%2C".
    if (c < 32 || c == ':' || c == ',' || c == ')' || c == '%') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += ch;
    }
  }
  return out;
}

double parameterNumber(const ParameterValue &value) {
  if (const double *d = std::get_if<double>(&value)) {
    return *d;
  }
  return 0.0;
}

std::string parameterText(const ParameterValue &value) {
  if (const std::string *s = std::get_if<std::string>(&value)) {
    return *s;
  }
  return {};
}

std::string FormatParameters(const ParameterList &params) {
  std::string out;
  // Count is clamped to 0..kMaxValues, so a negative Count formats as an empty string.
  const int count = params.Count < 0 ? 0 : std::min(params.Count, ParameterList::kMaxValues);
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      out += ',';
    }
    const auto index = static_cast<std::size_t>(i);
    // A missing letter or any letter other than 'S' means a number; a text slot marked 'N'
    // therefore formats as "0" through parameterNumber.
    const bool isText = index < params.Signature.size() && params.Signature[index] == 'S';
    if (isText) {
      out += formatWireText(parameterText(params.Values[index]));
    } else {
      out += formatWireNumber(parameterNumber(params.Values[index]));
    }
  }
  return out;
}

} // namespace kv
