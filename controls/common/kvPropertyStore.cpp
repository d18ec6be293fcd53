/*
 * Implements the case-insensitive property map and its typed reads. Entries live in a std::map
 * ordered by PropertyNameLess, whose is_transparent lets lookups take a string_view directly.
 * WriteProperty compares against the default with samePropertyValue and erases on a match, so only
 * non-default values are held. Each typed read goes through find and, for numbers, asNumber,
 * falling back to the caller's default when the stored value cannot serve.
 */
#include "controls/common/kvPropertyStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace kv {

namespace {

char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// Only spaces and tabs are trimmed.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

// A number from a text written with "." (files and form data), whole text only.
bool parseNumber(std::string_view text, double &out) {
  // from_chars rejects a leading '+', so it is removed here. The whole trimmed text must be
  // consumed, so '12 V' fails, and the decimal mark is always '.'.
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return false;
  }
  const auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

// Numeric view of a value; false when it has none.
bool asNumber(const PropertyValue &v, double &out) {
  if (const auto *b = std::get_if<bool>(&v)) {
    // Because true maps to -1, any nonzero number reads back as true.
    out = *b ? -1.0 : 0.0; // stored booleans are -1 / 0
    return true;
  }
  if (const auto *i = std::get_if<std::int64_t>(&v)) {
    out = static_cast<double>(*i);
    return true;
  }
  if (const auto *d = std::get_if<double>(&v)) {
    out = *d;
    return true;
  }
  if (const auto *s = std::get_if<std::string>(&v)) {
    if (equalsNoCase(trimmed(*s), "true")) {
      out = -1.0;
      return true;
    }
    if (equalsNoCase(trimmed(*s), "false")) {
      out = 0.0;
      return true;
    }
    // Text that is neither True/False nor a whole number gives false, so typed reads use their
    // default.
    return parseNumber(*s, out);
  }
  return false;
}

bool isNumeric(const PropertyValue &v) {
  // Strings are excluded, so the text '60' never equals the number 60.
  return std::holds_alternative<bool>(v) || std::holds_alternative<std::int64_t>(v) ||
         std::holds_alternative<double>(v);
}

} // namespace

// Lowers only A-Z before comparing, so 'Caption' and 'CAPTION' name the same entry; other bytes
// compare unchanged.
bool PropertyNameLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return lowerAscii(x) < lowerAscii(y); });
}

bool samePropertyValue(const PropertyValue &a, const PropertyValue &b) {
  // Values of the same kind use variant equality, so NaN never equals NaN. Mixed numeric kinds
  // compare as doubles: 60 equals 60.0, and true equals the integer -1.
  if (a.index() == b.index()) {
    return a == b;
  }
  if (isNumeric(a) && isNumeric(b)) {
    double x = 0;
    double y = 0;
    asNumber(a, x);
    asNumber(b, y);
    return x == y;
  }
  return false;
}

void PropertyStore::WriteProperty(std::string_view name, const PropertyValue &value,
                                  const PropertyValue &defaultValue) {
  // On a match, any stored entry is erased, so later reads return whatever default the reader
  // passes.
  if (samePropertyValue(value, defaultValue)) {
    auto it = values_.find(name);
    if (it != values_.end()) {
      values_.erase(it);
    }
    return;
  }
  WritePropertyAlways(name, value);
}

void PropertyStore::WritePropertyAlways(std::string_view name, const PropertyValue &value) {
  auto it = values_.find(name);
  if (it != values_.end()) {
    it->second = value;
  } else {
    // A new key keeps the spelling of its first write; later writes in another case update the
    // value under that key.
    values_.emplace(std::string(name), value);
  }
}

const PropertyValue *PropertyStore::find(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

PropertyValue PropertyStore::ReadProperty(std::string_view name, const PropertyValue &defaultValue) const {
  const PropertyValue *v = find(name);
  return v ? *v : defaultValue;
}

bool PropertyStore::ReadBool(std::string_view name, bool defaultValue) const {
  const PropertyValue *v = find(name);
  double x = 0;
  // NaN reads as the default; any other nonzero value, 0.5 included, reads as true.
  if (!v || !asNumber(*v, x) || std::isnan(x)) {
    return defaultValue;
  }
  return x != 0.0;
}

double PropertyStore::ReadDouble(std::string_view name, double defaultValue) const {
  const PropertyValue *v = find(name);
  double x = 0;
  // A stored bool gives the default here, though the text 'True' still reads as -1.
  if (!v || std::holds_alternative<bool>(*v) || !asNumber(*v, x)) {
    return defaultValue;
  }
  return x;
}

std::int32_t PropertyStore::ReadInt(std::string_view name, std::int32_t defaultValue) const {
  // Non-finite or out-of-range values give the default instead of wrapping; in range, nearbyint
  // rounds 2.5 to 2 under the default mode.
  const double x = ReadDouble(name, defaultValue);
  if (!std::isfinite(x) || x < std::numeric_limits<std::int32_t>::min() ||
      x > std::numeric_limits<std::int32_t>::max()) {
    return defaultValue;
  }
  return static_cast<std::int32_t>(std::nearbyint(x));
}

std::uint32_t PropertyStore::ReadColour(std::string_view name, std::uint32_t defaultValue) const {
  // Colours arrive either as unsigned values or as their signed 32-bit form
  // (system colours have the top bit set).
  const double x = ReadDouble(name, defaultValue);
  // Accepts from the lowest signed value up to the highest unsigned one. Masking keeps the bit
  // pattern, so -2147483640 becomes 0x80000008.
  if (!std::isfinite(x) || x < std::numeric_limits<std::int32_t>::min() ||
      x > std::numeric_limits<std::uint32_t>::max()) {
    return defaultValue;
  }
  const auto whole = static_cast<std::int64_t>(std::nearbyint(x));
  return static_cast<std::uint32_t>(whole & 0xFFFFFFFF);
}

std::string PropertyStore::ReadString(std::string_view name, const std::string &defaultValue) const {
  const PropertyValue *v = find(name);
  if (!v) {
    return defaultValue;
  }
  // Numbers are not converted to text; any non-string gives the default.
  if (const auto *s = std::get_if<std::string>(v)) {
    return *s;
  }
  return defaultValue;
}

FontSpec PropertyStore::ReadFont(std::string_view name, const FontSpec &defaultValue) const {
  const PropertyValue *v = find(name);
  if (const auto *f = v ? std::get_if<FontSpec>(v) : nullptr) {
    return *f;
  }
  return defaultValue;
}

bool PropertyStore::Contains(std::string_view name) const {
  return find(name) != nullptr;
}

// Names come out in case-insensitive order, each in the spelling it was first stored with.
std::vector<std::string> PropertyStore::Names() const {
  std::vector<std::string> names;
  names.reserve(values_.size());
  for (const auto &entry : values_) {
    names.push_back(entry.first);
  }
  return names;
}

} // namespace kv
