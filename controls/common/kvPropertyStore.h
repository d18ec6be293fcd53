// The name-to-value store the controls save themselves into. Names compare
// without regard to case, every read and write names the value's default, a
// value equal to its default is not kept, and reading a missing (or unusable)
// value gives the default. The store itself knows nothing of Qt, so the
// persistence of every control can be tested without a display.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kv {

// A font as the controls store it: face name, size in points and style flags.
struct FontSpec {
  std::string name = "Arial";
  double size = 8.0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;

  bool operator==(const FontSpec &) const = default;
};

using PropertyValue = std::variant<std::monostate, bool, std::int64_t, double, std::string, FontSpec>;

// Case-insensitive (ASCII) ordering of property names.
struct PropertyNameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

// True when both values hold the same thing; whole and fractional numbers are
// compared by value, so 60 and 60.0 are equal.
bool samePropertyValue(const PropertyValue &a, const PropertyValue &b);

class PropertyStore {
public:
  // Stores value under name, or drops any stored value when it equals the default.
  void WriteProperty(std::string_view name, const PropertyValue &value, const PropertyValue &defaultValue);
  // Stores value whatever the default (for entries that are always written).
  void WritePropertyAlways(std::string_view name, const PropertyValue &value);

  // The stored value, or defaultValue when none is stored.
  PropertyValue ReadProperty(std::string_view name, const PropertyValue &defaultValue) const;

  // Typed reads: a stored value of another kind is converted where that is
  // meaningful (numbers, "True"/"False" texts, numeric texts with "."), else the
  // default is returned.
  bool ReadBool(std::string_view name, bool defaultValue) const;
  std::int32_t ReadInt(std::string_view name, std::int32_t defaultValue) const;
  std::uint32_t ReadColour(std::string_view name, std::uint32_t defaultValue) const;
  double ReadDouble(std::string_view name, double defaultValue) const;
  std::string ReadString(std::string_view name, const std::string &defaultValue) const;
  FontSpec ReadFont(std::string_view name, const FontSpec &defaultValue) const;

  bool Contains(std::string_view name) const;
  std::size_t Count() const { return values_.size(); }
  std::vector<std::string> Names() const;
  void Clear() { values_.clear(); }

private:
  const PropertyValue *find(std::string_view name) const;

  std::map<std::string, PropertyValue, PropertyNameLess> values_;
};

} // namespace kv
