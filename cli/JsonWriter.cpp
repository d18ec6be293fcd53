/*
 * Builds single-line JSON out of strings. jsonString escapes Latin-1 bytes and jsonNumber formats
 * numbers; jsonArray joins values that are already formed, and jsonStringArray quotes each text
 * first. JsonObject appends each member to body_ as it is added, so members appear in call order.
 * str() closes the brace on a copy, so the object can still be extended afterwards.
 */
#include "cli/JsonWriter.h"

#include "cli/CliText.h"

#include <cmath>

namespace kvcli {

std::string jsonString(std::string_view latin1) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(latin1.size() + 2);
  out += '"';
  for (const char c : latin1) {
    const auto b = static_cast<unsigned char>(c);
    switch (b) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      if (b < 0x20 || b >= 0x7F) {
        out += "\\u00";
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
      } else {
        out += c;
      }
    }
  }
  out += '"';
  return out;
}

// JSON has no NaN or Infinity, so such values are written as null rather than as text that no
// parser would accept.
std::string jsonNumber(double value) {
  if (!std::isfinite(value)) {
    return "null";
  }
  return numberText(value);
}

std::string jsonArray(const std::vector<std::string> &items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      out += ", ";
    }
    out += items[i];
  }
  return out + "]";
}

std::string jsonStringArray(const std::vector<std::string> &texts) {
  std::vector<std::string> items;
  items.reserve(texts.size());
  for (const std::string &t : texts) {
    items.push_back(jsonString(t));
  }
  return jsonArray(items);
}

// body_ holds only "{" until the first member is added, so a size above 1 means a separator is
// needed. Duplicate names are not checked and are written again.
void JsonObject::key(std::string_view name) {
  if (body_.size() > 1) {
    body_ += ", ";
  }
  body_ += jsonString(name);
  body_ += ": ";
}

JsonObject &JsonObject::text(std::string_view name, std::string_view latin1) {
  key(name);
  body_ += jsonString(latin1);
  return *this;
}

JsonObject &JsonObject::number(std::string_view name, double value) {
  key(name);
  body_ += jsonNumber(value);
  return *this;
}

JsonObject &JsonObject::integer(std::string_view name, std::int64_t value) {
  key(name);
  body_ += std::to_string(value);
  return *this;
}

JsonObject &JsonObject::boolean(std::string_view name, bool value) {
  key(name);
  body_ += value ? "true" : "false";
  return *this;
}

JsonObject &JsonObject::null(std::string_view name) {
  key(name);
  body_ += "null";
  return *this;
}

// The value is inserted unchanged, so the caller must pass well-formed JSON, such as the output of
// jsonArray.
JsonObject &JsonObject::raw(std::string_view name, std::string_view json) {
  key(name);
  body_ += json;
  return *this;
}

} // namespace kvcli
