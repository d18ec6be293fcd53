/*
 * Formats a number by a display pattern in three stages. The pattern is split into at most three
 * sections, the chosen section is parsed into a Section of literal prefix, suffix and placeholder
 * counts, and applySection renders a non-negative magnitude with it. NaN, infinities and an empty
 * pattern never reach the sections.
 */
#include "controls/common/kvNumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace kv {

namespace {

// Parsed section: minIntDigits counts '0' placeholders before the point, maxDecimals counts all
// placeholders after it, and minDecimals is the position of the last '0' after it.
struct Section {
  std::string prefix; // literal text before the first digit placeholder
  std::string suffix; // literal text after the last digit placeholder
  int minIntDigits = 0;
  int minDecimals = 0;
  int maxDecimals = 0;
  bool hasPoint = false;
  bool grouping = false;
  bool percent = false;
  bool hasDigits = false;
};

// A double quote toggles quoting, and a backslash skips the next character, so an escaped or
// quoted semicolon does not split. After two splits, later semicolons stay inside the third
// section.
std::vector<std::string_view> splitSections(std::string_view pattern) {
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '\\') {
      ++i;
    } else if (!quoted && c == ';' && sections.size() < 2) {
      sections.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(pattern.substr(start));
  return sections;
}

// Collects literal characters in one pass. The literal gathered before the first placeholder or
// point becomes the prefix, literal text between placeholders is cleared, and what is left at the
// end becomes the suffix (or the prefix when there are no placeholders). '#,##0.0 V' gives
// grouping, minIntDigits 1, both decimal counts 1 and the suffix ' V'.
Section parseSection(std::string_view text) {
  Section s;
  std::string literal;
  bool inFraction = false;
  bool lastWasDigit = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // An unclosed quote runs to the end of the section.
      const std::size_t end = text.find('"', i + 1);
      const std::size_t stop = end == std::string_view::npos ? text.size() : end;
      literal.append(text.substr(i + 1, stop - i - 1));
      i = stop;
      continue;
    }
    if (c == '\\') {
      if (i + 1 < text.size()) {
        literal.push_back(text[++i]);
      }
      continue;
    }
    if (c == '0' || c == '#') {
      if (!s.hasDigits) {
        s.prefix = literal;
      }
      literal.clear();
      s.hasDigits = true;
      lastWasDigit = true;
      if (inFraction) {
        ++s.maxDecimals;
        if (c == '0') {
          // A '0' after a '#' makes every earlier decimal compulsory: '0.#0' sets minDecimals to
          // 2.
          s.minDecimals = s.maxDecimals;
        }
      } else if (c == '0') {
        ++s.minIntDigits;
      }
      continue;
    }
    if (c == '.' && !inFraction) {
      if (!s.hasDigits) {
        s.prefix = literal;
        literal.clear();
        s.hasDigits = true;
      }
      inFraction = true;
      s.hasPoint = true;
      lastWasDigit = false;
      continue;
    }
    // A comma groups only right after an integer placeholder; anywhere else it falls through as
    // literal text.
    if (c == ',' && lastWasDigit && !inFraction) {
      s.grouping = true;
      continue;
    }
    // '%' both scales the value and stays in the output as literal text.
    if (c == '%') {
      s.percent = true;
    }
    literal.push_back(c);
    lastWasDigit = false;
  }
  if (s.hasDigits) {
    s.suffix = literal;
  } else {
    s.prefix = literal;
  }
  return s;
}

// Up to 15 significant digits in fixed or exponent form, with the exponent marker upper-cased, so
// 1e+20 prints as 1E+20. The zero test comes first, so -0.0 prints as 0.
std::string plainNumber(double value, char decimalSeparator) {
  if (value == 0) {
    return "0";
  }
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  std::string text(buf, res.ptr);
  for (char &c : text) {
    if (c == '.') {
      c = decimalSeparator;
    } else if (c == 'e') {
      c = 'E';
    }
  }
  return text;
}

// Integer and fraction digits of |value| rounded half away from zero.
void digitsOf(double magnitude, int decimals, std::string &intPart, std::string &fracPart) {
  // std::round takes halves away from zero. For 0.125 with 2 decimals, 12.5 becomes 13, "13" is
  // padded to "013", and the parts are "0" and "13".
  const double scaled = std::round(magnitude * std::pow(10.0, decimals));
  std::vector<char> buf(400);
  // Below 1e17 the scaled whole number is printed with %.0f. Larger or non-finite results fall
  // back to printf rounding the unscaled magnitude itself.
  if (std::isfinite(scaled) && scaled < 1e17) {
    std::snprintf(buf.data(), buf.size(), "%.0f", scaled);
    std::string all(buf.data());
    // Zero-padding guarantees at least one integer digit before the split.
    if (static_cast<int>(all.size()) <= decimals) {
      all.insert(0, static_cast<std::size_t>(decimals + 1) - all.size(), '0');
    }
    intPart = all.substr(0, all.size() - static_cast<std::size_t>(decimals));
    fracPart = all.substr(all.size() - static_cast<std::size_t>(decimals));
    return;
  }
  std::snprintf(buf.data(), buf.size(), "%.*f", decimals, magnitude);
  std::string all(buf.data());
  const std::size_t point = all.find('.');
  intPart = all.substr(0, point);
  fracPart = point == std::string::npos ? std::string() : all.substr(point + 1);
}

std::string applySection(const Section &s, double magnitude, bool minus, char decimalSeparator,
                         char groupSeparator) {
  if (!s.hasDigits) {
    return (minus ? "-" : "") + s.prefix;
  }
  if (s.percent) {
    magnitude *= 100.0;
  }
  std::string intPart;
  std::string fracPart;
  digitsOf(magnitude, s.maxDecimals, intPart, fracPart);
  // Trailing zeros past minDecimals belong to '#' placeholders and are dropped.
  while (static_cast<int>(fracPart.size()) > s.minDecimals && fracPart.back() == '0') {
    fracPart.pop_back();
  }
  std::size_t lead = 0;
  // Integer zeros are stripped and then padded back to minIntDigits. With '#.0', the value 0.5
  // yields an empty integer part and prints as .5.
  while (lead < intPart.size() && intPart[lead] == '0') {
    ++lead;
  }
  intPart.erase(0, lead);
  if (static_cast<int>(intPart.size()) < s.minIntDigits) {
    intPart.insert(0, static_cast<std::size_t>(s.minIntDigits) - intPart.size(), '0');
  }
  // Tested after rounding, so a value that rounds to zero loses its sign: -0.04 with '0.0' prints
  // 0.0.
  const bool allZero = intPart.find_first_not_of('0') == std::string::npos &&
                       fracPart.find_first_not_of('0') == std::string::npos;
  if (s.grouping && intPart.size() > 3) {
    std::string grouped;
    const std::size_t n = intPart.size();
    for (std::size_t i = 0; i < n; ++i) {
      // A separator goes before each digit whose count of digits to its right is a multiple of
      // three, so 1234567 becomes 1,234,567.
      if (i > 0 && (n - i) % 3 == 0) {
        grouped.push_back(groupSeparator);
      }
      grouped.push_back(intPart[i]);
    }
    intPart = grouped;
  }
  std::string out;
  if (minus && !allZero) {
    out.push_back('-');
  }
  out += s.prefix;
  out += intPart;
  if (s.hasPoint) {
    out.push_back(decimalSeparator);
    out += fracPart;
  }
  out += s.suffix;
  return out;
}

} // namespace

std::string formatNumberPattern(double value, std::string_view pattern, char decimalSeparator,
                                char groupSeparator) {
  if (std::isnan(value)) {
    return "NaN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-Inf" : "Inf";
  }
  if (pattern.empty()) {
    return plainNumber(value, decimalSeparator);
  }
  const auto sections = splitSections(pattern);
  // Exact zero uses the third section when it exists and is non-empty.
  if (value == 0 && sections.size() >= 3 && !sections[2].empty()) {
    return applySection(parseSection(sections[2]), 0.0, false, decimalSeparator, groupSeparator);
  }
  if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
    // The negative section receives the magnitude with minus false, so only its own literals show
    // the sign, as in '(0.0)'.
    return applySection(parseSection(sections[1]), -value, false, decimalSeparator, groupSeparator);
  }
  // A -0.0 value fails value < 0, so it gets no sign.
  return applySection(parseSection(sections[0]), std::fabs(value), value < 0, decimalSeparator,
                      groupSeparator);
}

} // namespace kv
