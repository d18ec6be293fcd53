/*
 * Table tests of the string helpers of cls_BigLib: splitting a line at a delimiter, escaping
 * characters as % plus two hex digits and back, writing a value as hex text, and the safe-mode
 * conversion of four characters. Each escape row is decoded again to check the round trip. The hex
 * text is also checked once under a comma-decimal locale through ScopedLocale.
 */
#include "app/utility/cls_BigLib.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

namespace {

using kv::cls_BigLib;

// One split row: the input, the delimiter, the trim and upper-case flags, and both expected
// halves.
struct SplitCase {
  const char *line;
  const char *delimiter;
  bool trim;
  bool upper;
  const char *left;
  const char *right;
};

TEST(StrSplitInHalf, Table) {
  // The line is split at the first delimiter. With no delimiter, an empty delimiter or a
  // letter-case mismatch, both halves come back empty and replace their stale contents. Trim
  // removes blanks only, and the upper flag applies to both halves.
  const SplitCase cases[] = {
      {"Key = Value", "=", true, false, "Key", "Value"},
      {"Key = Value", "=", false, false, "Key ", " Value"},
      {"=Value", "=", true, false, "", "Value"},
      {"no delimiter", "=", true, false, "", ""},
      {"a=b=c", "=", false, false, "a", "b=c"},
      {"a::b", "::", false, false, "a", "b"},
      {" mixed Case = x y ", "=", true, true, "MIXED CASE", "X Y"},
      {"A=b", "a", false, false, "", ""}, // exact, case-sensitive
      {"a=b", "", false, false, "", ""},
      {"\tkey\t=v", "=", true, false, "\tkey\t", "v"}, // only blanks are trimmed
  };
  for (const auto &c : cases) {
    std::string left = "stale", right = "stale";
    cls_BigLib::Str_SplitInHalf(c.line, left, right, c.delimiter, c.trim, c.upper);
    EXPECT_EQ(left, c.left) << c.line;
    EXPECT_EQ(right, c.right) << c.line;
  }
}

// One escape row: the plain text, the characters that are always escaped, and the bounds below and
// above which a character code is escaped.
struct EscCase {
  std::string plain;
  const char *chars;
  int lessThan;
  int greaterThan;
  std::string escaped;
};

TEST(StrEsc, ConvertToTableAndBack) {
  // % is always escaped as %25. A character coded below lessThan or above greaterThan, or listed
  // in chars, becomes % and two upper-case hex digits. With bounds 100 and 126, every character of
  // "ABC 09" is below 100, yet only the blank is escaped.
  const EscCase cases[] = {
      {"a:b%c", ":", 32, 126, "a%3Ab%25c"},
      {"100%", "", 0, 255, "100%25"},
      {"line1\r\nline2", "", 32, 126, "line1%0D%0Aline2"},
      {"tab\there", "", 32, 126, "tab%09here"},
      {std::string("nul\0x", 5), "", 32, 126, "nul%00x"},
      {"\xE9t\xE9", "", 32, 126, "%E9t%E9"},
      {"~\x7F", "", 32, 126, "~%7F"},
      {"ABC 09", "", 100, 126, "ABC%2009"}, // hex digits are never escaped by the ranges
      {"a=b", "=a", 0, 255, "%61%3Db"},
      {"%%", ":", 32, 126, "%25%25"},
      {"A%", "A", 0, 255, "%41%25"}, // a listed hex digit is escaped without breaking "%25"
      {"", ":", 32, 126, ""},
  };
  for (const auto &c : cases) {
    const std::string escaped = cls_BigLib::Str_Esc_ConvertTo(c.plain, c.chars, c.lessThan, c.greaterThan);
    EXPECT_EQ(escaped, c.escaped) << c.plain;
    EXPECT_EQ(cls_BigLib::Str_Esc_ConvertFrom(escaped), c.plain) << c.escaped;
  }
}

struct UnescCase {
  const char *escaped;
  const char *dontUnescape;
  std::string plain;
};

TEST(StrEsc, ConvertFromTable) {
  // The decoder reads up to two hex digits of either letter case after %, and gives code 0 where
  // none follow. Characters listed in the second argument keep their escaped form, and each %
  // sequence is decoded only once.
  const UnescCase cases[] = {
      {"a%3Ab", "", "a:b"},
      {"a%3ab", "", "a:b"},
      {"x%GZy", "", std::string("x\0y", 3)}, // not hex: code 0 in their place
      {"x%1Zy", "", "x\x01y"},               // reads as far as hex digits go
      {"end%", "", std::string("end\0", 4)}, // whatever follows, nothing: 0
      {"end%4", "", "end\x04"},
      {"a%3Ab", ":", "a%3Ab"}, // kept escaped
      {"%25%3A", ":", "%%3A"},
      {"%253A", "", "%3A"}, // one pass: no double unescaping
      {"plain", "", "plain"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(cls_BigLib::Str_Esc_ConvertFrom(c.escaped, c.dontUnescape), c.plain) << c.escaped;
  }
}

// One hex row: the variant input, the digit count (0 for as many as needed) and the expected text.
struct HexCase {
  kv::BigLibVariant value;
  int digits;
  const char *text;
};

TEST(StrFromHex, Table) {
  // Numbers are cut to 32 bits: -1 and true give eight F's, and 0x100000000 gives 0. Doubles round
  // half to even, so 10.5 gives A and 11.5 gives C. Text is read as a decimal number. Unreadable
  // text and an empty variant give a single 0, even with a digit count. Otherwise a digit count
  // keeps the lowest digits or pads with zeros.
  const HexCase cases[] = {
      {std::int64_t{255}, 0, "FF"},
      {std::int64_t{255}, 4, "00FF"},
      {std::int64_t{0x12345}, 2, "45"},
      {std::int64_t{0}, 0, "0"},
      {std::int64_t{-1}, 0, "FFFFFFFF"},
      {std::int64_t{0xFFFFFFFF}, 0, "FFFFFFFF"},
      {std::int64_t{0x100000000}, 0, "0"},
      {10.5, 0, "A"}, // halves to even
      {11.5, 0, "C"},
      {true, 0, "FFFFFFFF"},
      {std::string("26"), 0, "1A"},
      {std::string("n/a"), 4, "0"},
      {std::monostate{}, 0, "0"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(cls_BigLib::Str_FromHex(c.value, c.digits), c.text);
  }
}

TEST(StrFromHex, TextUsesTheLocale) {
  kvtest::ScopedLocale de;
  ASSERT_TRUE(de.active());
  // Under the comma-decimal locale the dot groups thousands, so 1.000 reads as 1000, which is 3E8
  // in hex.
  EXPECT_EQ(cls_BigLib::Str_FromHex(std::string("1.000"), 0), "3E8");
}

// CR, LF, tab and the double quote each map to a control code, and text without them passes
// unchanged.
TEST(StrSafeMode, FourCharactersBothWays) {
  const std::string plain = "a\r\nb\tc\"d";
  const std::string safe = cls_BigLib::Str_FileToSafeMode(plain);
  EXPECT_EQ(safe, "a\x1C\x1D"
                  "b\x1E"
                  "c\x1F"
                  "d");
  EXPECT_EQ(cls_BigLib::Str_FileFromSafeMode(safe), plain);
  EXPECT_EQ(cls_BigLib::Str_FileToSafeMode("plain text"), "plain text");
}

} // namespace
