/*
 * Formats numbers and texts for kv5220's output and reads typed text back. numberText and
 * fixedText give shortest or fixed-decimal digits, and escapedBytes and the display functions turn
 * control bytes and backslashes into visible escapes. terminalText and latin1FromTerminal convert
 * between the instrument's Latin-1 and a UTF-8 terminal. The emit functions write to standard
 * output or error and flush at once.
 */
#include "cli/CliText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kvcli {

std::string numberText(double value) {
  if (std::isnan(value)) {
    return "nan";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-inf" : "inf";
  }
  // Plain digits over the whole range a reading or a register value takes
  // (a 32-bit count is "16777218", not "1.6777218e+07"); an exponent only far
  // outside it. Both forms are the shortest that read back as the same double.
  const double magnitude = std::fabs(value);
  // For example, 16777218 is in range and comes out fixed as "16777218", while 0.00001 is below
  // 1e-4 and comes out in general form as "1e-05".
  const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e15);
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value,
                               plain ? std::chars_format::fixed : std::chars_format::general);
  return std::string(buffer, r.ptr);
}

std::string fixedText(double value, int decimals) {
  if (!std::isfinite(value)) {
    return numberText(value);
  }
  char buffer[400];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string out(buffer, r.ptr);
  // "-0.0" says nothing a reader needs.
  if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos) {
    out.erase(0, 1);
  }
  return out;
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      // CR LF counts as one break and a lone CR or LF as one each, so "a\r\n\nb" gives "a", "",
      // "b"; a trailing break adds no empty line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
    } else {
      current += c;
    }
  }
  if (!current.empty()) {
    lines.push_back(current);
  }
  return lines;
}

namespace {

void appendEscaped(std::string &out, unsigned char b) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  switch (b) {
  case '\\':
    out += "\\\\";
    break;
  case '\r':
    out += "\\r";
    break;
  case '\n':
    out += "\\n";
    break;
  case '\t':
    out += "\\t";
    break;
  // Any other byte becomes \x followed by two upper-case hex digits, so 0x1B gives "\x1B".
  default:
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
    break;
  }
}

bool isControl(unsigned char b) {
  // Covers the C0 controls, DEL and the C1 range 0x80 to 0x9F; Latin-1 characters from 0xA0 up
  // pass.
  return b < 0x20 || (b >= 0x7F && b < 0xA0);
}

} // namespace

std::string escapedBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Only printable ASCII passes: bytes from 0x80 up are escaped too, so the result is plain
    // ASCII whatever the log held.
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += c;
    } else {
      appendEscaped(out, b);
    }
  }
  return out;
}

std::string displayText(std::string_view latin1) {
  std::string safe;
  safe.reserve(latin1.size());
  for (const char c : latin1) {
    const auto b = static_cast<unsigned char>(c);
    if (isControl(b) || b == '\\') {
      appendEscaped(safe, b);
    } else {
      safe += c;
    }
  }
  return terminalText(safe);
}

std::string displayScriptText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // In UTF-8 script text a C1 control is 0xC2 followed by a byte from 0x80 to 0x9F. Both bytes
    // are escaped and skipped, while other multibyte sequences are copied untouched.
    const bool utf8C1 = b == 0xC2 && i + 1 < bytes.size() &&
                        static_cast<unsigned char>(bytes[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(bytes[i + 1]) < 0xA0;
    if (utf8C1) {
      appendEscaped(out, b);
      appendEscaped(out, static_cast<unsigned char>(bytes[++i]));
    } else if (b < 0x20 || b == 0x7F || b == '\\') {
      appendEscaped(out, b);
    } else {
      out += bytes[i];
    }
  }
  return out;
}

std::string terminalText(std::string_view latin1) {
  if (!terminalIsUtf8()) {
    return std::string(latin1);
  }
  std::string out;
  for (const char c : latin1) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      // Each Latin-1 byte from 0x80 up becomes two UTF-8 bytes, so 0xE9 gives 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

bool latin1FromTerminal(std::string_view typed, std::string &latin1) {
  // latin1 holds the typed bytes from the start, so every early return of true sends them
  // unchanged.
  latin1.assign(typed);
  if (!terminalIsUtf8()) {
    return true;
  }
  std::string out;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const auto b = static_cast<unsigned char>(typed[i]);
    if (b < 0x80) {
      out += typed[i];
      continue;
    }
    // Length of the sequence from its lead byte; anything malformed means the
    // text is not UTF-8 at all, and its bytes are sent as they are.
    const int length = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > typed.size()) {
      return true;
    }
    // 0x7F >> length keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For C3 A9, code is (0x03 << 6) | 0x29 = 0xE9.
    unsigned code = b & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto cont = static_cast<unsigned char>(typed[i + static_cast<std::size_t>(k)]);
      if ((cont & 0xC0) != 0x80) {
        return true;
      }
      code = (code << 6) | (cont & 0x3F);
    }
    // A well-formed character above U+00FF has no Latin-1 byte; this is the only case that returns
    // false.
    if (code > 0xFF) {
      return false;
    }
    if (code < 0x80) { // an overlong form: not UTF-8
      return true;
    }
    out += static_cast<char>(code);
    i += static_cast<std::size_t>(length) - 1;
  }
  latin1 = out;
  return true;
}

bool emitLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  // False when writing or flushing stdout failed, such as on a closed pipe.
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

void emitErrorText(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void emitError(std::string_view message) {
  std::string line = "kv5220: ";
  line += message;
  line += '\n';
  emitErrorText(line);
}

} // namespace kvcli
