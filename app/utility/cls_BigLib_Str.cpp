// Str_: splitting, escaping, hexadecimal text and the one-line "safe mode".
#include "app/utility/NumberParse.h"
#include "app/utility/cls_BigLib.h"

#include <cmath>

namespace kv {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string trimBlanks(const std::string &s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) {
    return {};
  }
  const auto e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

std::string upperAscii(std::string s) {
  for (char &c : s) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return s;
}

// Characters that make up escapes: range rules never touch them, so an escape
// already written is never broken.
bool isEscapeSyntax(unsigned char c) {
  return c == '%' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The safe-mode pairs in their order: CR, LF, tab, double quote.
constexpr char kSafePlain[] = {'\r', '\n', '\t', '"'};
constexpr char kSafeCode[] = {28, 29, 30, 31};

std::string replaceChars(std::string_view in, const char *from, const char *to) {
  std::string out(in);
  for (int k = 0; k < 4; ++k) {
    for (char &c : out) {
      if (c == from[k]) {
        c = to[k];
      }
    }
  }
  return out;
}

} // namespace

void cls_BigLib::Str_SplitInHalf(std::string_view InputLine, std::string &LeftHalf, std::string &RightHalf,
                                 std::string_view Delimiter, bool TrimReturnedStrings,
                                 bool UcaseReturnedStrings) {
  LeftHalf.clear();
  RightHalf.clear();
  if (Delimiter.empty()) {
    return;
  }
  const auto at = InputLine.find(Delimiter);
  if (at != std::string_view::npos) {
    LeftHalf = std::string(InputLine.substr(0, at));
    RightHalf = std::string(InputLine.substr(at + Delimiter.size()));
  }
  if (TrimReturnedStrings) {
    LeftHalf = trimBlanks(LeftHalf);
    RightHalf = trimBlanks(RightHalf);
  }
  if (UcaseReturnedStrings) {
    LeftHalf = upperAscii(LeftHalf);
    RightHalf = upperAscii(RightHalf);
  }
}

// One pass over the text gives what a sequence of whole-text replacements
// would give ("%" first, then the listed characters, then the ranges),
// without re-escaping the "%" and hex digits of escapes made by earlier steps.
std::string cls_BigLib::Str_Esc_ConvertTo(std::string_view StringToEscape, std::string_view CharsToEscape,
                                          int EscCodesLessThan, int EscCodesGreaterThan) {
  std::string out;
  out.reserve(StringToEscape.size());
  for (char ch : StringToEscape) {
    const auto c = static_cast<unsigned char>(ch);
    bool escape = c == '%' || CharsToEscape.find(ch) != std::string_view::npos;
    if (!escape && !isEscapeSyntax(c)) {
      escape = static_cast<int>(c) < EscCodesLessThan || static_cast<int>(c) > EscCodesGreaterThan;
    }
    if (escape) {
      out += '%';
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 0x0F];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string cls_BigLib::Str_Esc_ConvertFrom(std::string_view EscapedString,
                                            std::string_view DontUnEscapeChars) {
  std::string out;
  out.reserve(EscapedString.size());
  std::size_t i = 0;
  while (i < EscapedString.size()) {
    const char ch = EscapedString[i];
    if (ch != '%') {
      out += ch;
      ++i;
      continue;
    }
    // Whatever follows is read as hex: two non-hex characters (or none) give 0.
    std::string hex = "&H";
    hex += EscapedString.substr(i + 1, 2);
    const auto code = static_cast<unsigned>(leadingNumberParse(hex));
    const char decoded = static_cast<char>(code & 0xFF);
    if (DontUnEscapeChars.find(decoded) == std::string_view::npos) {
      out += decoded;
      i += 3;
    } else {
      out += '%';
      ++i;
    }
  }
  return out;
}

std::string cls_BigLib::Str_FromHex(const BigLibVariant &Value, int NumDigits) {
  double number = 0;
  if (const auto *b = std::get_if<bool>(&Value)) {
    number = *b ? -1 : 0;
  } else if (const auto *i = std::get_if<std::int64_t>(&Value)) {
    number = static_cast<double>(*i);
  } else if (const auto *d = std::get_if<double>(&Value)) {
    number = *d;
  } else if (const auto *s = std::get_if<std::string>(&Value)) {
    const auto parsed = localeNumberParse(*s);
    if (!parsed) {
      return "0";
    }
    number = *parsed;
  } else {
    return "0";
  }
  number = std::nearbyint(number); // halves to even, like every whole-number conversion here
  // Signed 32-bit values and their unsigned reading (0x80000000 … 0xFFFFFFFF).
  if (!(number >= -2147483648.0 && number <= 4294967295.0)) {
    return "0";
  }
  auto bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(number));
  std::string text;
  do {
    text.insert(text.begin(), kHexDigits[bits & 0x0F]);
    bits >>= 4;
  } while (bits != 0);
  if (NumDigits > 0) {
    const auto n = static_cast<std::size_t>(NumDigits);
    if (text.size() > n) {
      text.erase(0, text.size() - n);
    } else {
      text.insert(0, n - text.size(), '0');
    }
  }
  return text;
}

std::string cls_BigLib::Str_FileToSafeMode(std::string_view InputStr) {
  return replaceChars(InputStr, kSafePlain, kSafeCode);
}

std::string cls_BigLib::Str_FileFromSafeMode(std::string_view InputStr) {
  return replaceChars(InputStr, kSafeCode, kSafePlain);
}

} // namespace kv
