#include "app/utility/NumberText.h"

#include <charconv>
#include <cmath>

namespace kv {

std::string invariantNumberDigits(double value) {
  if (std::isnan(value)) {
    return "NaN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-Inf" : "Inf";
  }
  if (value == 0) {
    value = 0; // no "-0"
  }
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  std::string text(buf, res.ptr);
  for (char &c : text) {
    if (c == 'e') {
      c = 'E';
    }
  }
  // "0.25" -> ".25", "-0.25" -> "-.25"
  const std::size_t digits = (!text.empty() && text[0] == '-') ? 1 : 0;
  if (text.size() > digits + 1 && text[digits] == '0' && text[digits + 1] == '.') {
    text.erase(digits, 1);
  }
  return text;
}

std::string invariantNumberText(double value) {
  std::string text = invariantNumberDigits(value);
  if (text.empty() || text[0] != '-') {
    text.insert(text.begin(), ' ');
  }
  return text;
}

} // namespace kv
