/*
 * Formats instrument output as text: numbers, escaped text and hex words become fields, fields
 * join with ',' into replies, and replies join with ':' into a "$" frame, while asynchronous
 * frames start with "!". Binary blocks get a little-endian header holding their size and byte-sum
 * checksum.
 */
#include "sim/FrameWriter.h"

#include <cmath>
#include <cstdio>

namespace kvsim {

// Non-finite values print as 0. Integral values below 1e15 print without decimals; others print
// six decimals and then lose trailing zeros and a bare dot, so 2.5 gives 2.5.
std::string formatNumber(double value) {
  if (!std::isfinite(value))
    value = 0.0;
  char buf[64];
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", value);
    std::string s = buf;
    // Negative zero prints as -0, written here as 0.
    return s == "-0" ? "0" : s;
  }
  std::snprintf(buf, sizeof buf, "%.6f", value);
  std::string s = buf;
  // snprintf follows the C locale, which this program never changes; make sure anyway.
  for (char &c : s)
    if (c == ',')
      c = '.';
  while (!s.empty() && s.back() == '0')
    s.pop_back();
  if (!s.empty() && s.back() == '.')
    s.pop_back();
  // A tiny negative value such as -0.0000004 trims down to -0 and is written as 0.
  if (s == "-0")
    s = "0";
  return s;
}

std::string formatText(const std::string &text) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out = "'";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // These are the bytes the parser would read as a delimiter or an escape, so ':' becomes %3A;
    // bytes of 128 and above pass unchanged.
    if (c < 32 || c == ':' || c == ',' || c == ')' || c == '%') {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

static std::string formatValue(const OutValue &v) {
  switch (v.type) {
  case OutValue::Type::Number:
    return formatNumber(v.d);
  case OutValue::Type::Hex: {
    char buf[16];
    // Upper-case, with no leading zeros: 255 gives xFF.
    std::snprintf(buf, sizeof buf, "x%X", static_cast<unsigned>(v.hex));
    return buf;
  }
  case OutValue::Type::Text:
    return formatText(v.s);
  }
  return {};
}

std::string formatReply(const Reply &reply) {
  switch (reply.kind) {
  case Reply::Kind::Ok:
    return "*OK";
  case Reply::Kind::Huh:
    return "*HUH," + std::to_string(reply.error.number) + "," + std::to_string(reply.error.position) + "," +
           std::to_string(reply.error.code);
  case Reply::Kind::Values:
    break;
  }
  std::string out;
  for (std::size_t i = 0; i < reply.values.size(); ++i) {
    if (i)
      out += ',';
    out += formatValue(reply.values[i]);
  }
  return out;
}

std::string responseFrame(const std::vector<Reply> &replies) {
  std::string out = "$";
  for (std::size_t i = 0; i < replies.size(); ++i) {
    if (i)
      out += ':';
    out += formatReply(replies[i]);
  }
  out += '\r';
  return out;
}

std::string asyncFrame(const std::string &keyword, const std::vector<OutValue> &fields) {
  std::string out = "!" + keyword;
  for (const auto &f : fields) {
    // size() > 1 means something follows '!', so an empty keyword gets no leading comma.
    if (out.size() > 1)
      out += ',';
    out += formatValue(f);
  }
  out += '\r';
  return out;
}

std::uint32_t blockChecksum(const std::vector<std::uint8_t> &block) {
  std::uint32_t sum = 0;
  // The sum wraps modulo 2^32.
  for (const auto b : block)
    sum += b;
  return sum;
}

std::string binaryFrame(char marker, const std::vector<std::uint8_t> &block) {
  std::string out;
  out += marker;
  out += '\x1b';
  const auto n = static_cast<std::uint32_t>(block.size());
  out += static_cast<char>(n & 0xFF);
  out += static_cast<char>((n >> 8) & 0xFF);
  const std::uint32_t sum = blockChecksum(block);
  for (int k = 0; k < 4; ++k)
    out += static_cast<char>((sum >> (8 * k)) & 0xFF);
  out.append(reinterpret_cast<const char *>(block.data()), block.size());
  return out;
}

} // namespace kvsim
