// One JSON object per output line, with stable field names. Texts from the
// instrument are single bytes in Latin-1: every byte from 0x80 up becomes the
// code point of the same number (\u00XX), so the line is plain ASCII and
// valid JSON whatever the instrument sends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvcli {

// A quoted JSON string of Latin-1 bytes.
std::string jsonString(std::string_view latin1);
// A JSON number in its shortest exact form; null when not finite.
std::string jsonNumber(double value);
// A JSON array of already formed values.
std::string jsonArray(const std::vector<std::string> &items);
// A JSON array of Latin-1 strings.
std::string jsonStringArray(const std::vector<std::string> &texts);

class JsonObject {
public:
  JsonObject &text(std::string_view name, std::string_view latin1);
  JsonObject &number(std::string_view name, double value);
  JsonObject &integer(std::string_view name, std::int64_t value);
  JsonObject &boolean(std::string_view name, bool value);
  JsonObject &null(std::string_view name);
  // A value already in JSON form (array, object, null).
  JsonObject &raw(std::string_view name, std::string_view json);

  // "{...}" without a line end.
  std::string str() const { return body_ + "}"; }

private:
  void key(std::string_view name);
  std::string body_ = "{";
};

} // namespace kvcli
