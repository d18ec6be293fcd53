// The writers and readers behind kv5220's output and arguments, where a
// fault would not show through the simulated instrument.
#include "cli/CliArgs.h"
#include "cli/CliText.h"
#include "cli/CsvWriter.h"
#include "cli/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kvcli;

TEST(CliJson, EscapesControlQuotesAndLatin1Bytes) {
  EXPECT_EQ(jsonString("a\"b\\c"), R"("a\"b\\c")");
  EXPECT_EQ(jsonString(std::string("\b\f\n\r\t\x01\x1f\x7f", 8)), R"("\b\f\n\r\t\u0001\u001f\u007f")");
  EXPECT_EQ(jsonString(std::string("\0x", 2)), R"("\u0000x")");
  // Bytes from the instrument are Latin-1: 0xE9 is é, U+00E9.
  EXPECT_EQ(jsonString("\x80\xE9\xFF"), R"("\u0080\u00e9\u00ff")");
}

// jsonNumber writes integers without a point and other doubles with as many digits as reading them
// back needs, so 0.1 + 0.2 keeps all seventeen. NaN and both infinities become null, as JSON has
// no literal for them.
TEST(CliJson, NumbersAreExactAndNonFiniteIsNull) {
  EXPECT_EQ(jsonNumber(25), "25");
  EXPECT_EQ(jsonNumber(-48.4), "-48.4");
  EXPECT_EQ(jsonNumber(0.0005), "0.0005");
  EXPECT_EQ(jsonNumber(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(jsonNumber(std::nan("")), "null");
  EXPECT_EQ(jsonNumber(-std::numeric_limits<double>::infinity()), "null");
  // Each call appends one field in call order, with the key quoted, ": " after the key and ", "
  // between fields. raw inserts its text unchanged and unquoted.
  EXPECT_EQ(
      JsonObject().integer("a", 1).text("b", "x").boolean("c", false).null("d").raw("e", "[1, 2]").str(),
      R"({"a": 1, "b": "x", "c": false, "d": null, "e": [1, 2]})");
}

// Only a field with a comma, a quote, a newline or a leading blank is quoted, and its inner quotes
// are doubled. An empty field stays empty, and every row ends in a single \n.
TEST(CliCsv, QuotesOnlyWhereNeeded) {
  EXPECT_EQ(csvRow({"a", "b c", "", "1.5"}), "a,b c,,1.5\n");
  EXPECT_EQ(csvRow({"x,y", "say \"hi\"", "line\nend", " pad"}),
            "\"x,y\",\"say \"\"hi\"\"\",\"line\nend\",\" pad\"\n");
}

// The whole text must be one finite number. A sign and an exponent are allowed. A blank, trailing
// characters, a decimal comma, hex, the words inf and nan, a lone sign, and 1e999 (which overflows
// to infinity) are all refused.
TEST(CliArgs, NumbersAreStrict) {
  EXPECT_EQ(parseNumber("25"), 25.0);
  EXPECT_EQ(parseNumber("-48.4"), -48.4);
  EXPECT_EQ(parseNumber("+1e3"), 1000.0);
  for (const char *bad : {"", "inf", "nan", "1x", "1,5", " 1", "0x10", "1e999", "-"}) {
    EXPECT_FALSE(parseNumber(bad).has_value()) << bad;
  }
  EXPECT_EQ(parseInteger("-7"), -7);
  // Integers refuse a decimal point even for a whole value, and also refuse a value beyond the
  // integer's range and a trailing blank.
  for (const char *bad : {"", "1.0", "99999999999999999999", "7 "}) {
    EXPECT_FALSE(parseInteger(bad).has_value()) << bad;
  }
}

// Each spec names an option and whether it takes a value. "-48.5" parses as a number and so stays
// positional, "--" makes every later word positional, and "--count=3" carries its value inline.
TEST(CliArgs, NegativeNumbersArePositionalAndOptionsTakeValues) {
  static constexpr OptionSpec specs[] = {{"--count", true}, {"--arm", false}};
  SubcommandArgs a;
  std::string error;
  ASSERT_TRUE(parseSubcommandArgs({"22", "-48.5", "--count=3", "--arm", "--", "--arm"}, specs, a, error))
      << error;
  EXPECT_EQ(a.positionals, (std::vector<std::string>{"22", "-48.5", "--arm"}));
  EXPECT_EQ(*a.value("--count"), "3");
  EXPECT_TRUE(a.has("--arm"));
  // The same SubcommandArgs is reused, so these failure cases check only the return value and the
  // error text, which names the option at fault.
  EXPECT_FALSE(parseSubcommandArgs({"--count"}, specs, a, error));
  EXPECT_NE(error.find("'--count' needs a value"), std::string::npos);
  // A flag written with "=value" is refused, since "--arm" takes no value.
  EXPECT_FALSE(parseSubcommandArgs({"--arm=1"}, specs, a, error));
  EXPECT_FALSE(parseSubcommandArgs({"-x"}, specs, a, error));
  EXPECT_NE(error.find("'-x'"), std::string::npos);
}

TEST(CliArgs, PortNamesAndDevicePaths) {
  struct Case {
    const char *text;
    int number;
    const char *path;
  };
  // The transport's naming rule: "COM:" in any case, one blank, the number; more pieces are ignored.
  for (const Case &c : {Case{"COM: 3", 3, ""}, Case{"com: 12", 12, ""}, Case{"COM: 20", 20, ""},
                        Case{"COM: 3 x", 3, ""}, Case{"/dev/ttyUSB0", 0, "/dev/ttyUSB0"}}) {
    PortChoice p;
    std::string error;
    // A "COM: n" name gives its number and an empty path, while a device path is kept as written
    // with number 0.
    ASSERT_TRUE(parsePortArgument(c.text, p, error)) << c.text << ": " << error;
    EXPECT_EQ(p.number, c.number) << c.text;
    EXPECT_EQ(p.devicePath, c.path) << c.text;
  }
  // 0 and 21 fall outside the accepted 1 to 20. A missing or doubled blank, a tab, another prefix,
  // or a bare name without a slash are refused too, and each error names --port.
  for (const char *bad :
       {"COM: 0", "COM: 21", "LPT: 1", "", "ttyUSB0", "com:12", "COM20", "7", "COM:  3", "COM:\t3"}) {
    PortChoice p;
    std::string error;
    EXPECT_FALSE(parsePortArgument(bad, p, error)) << bad;
    EXPECT_NE(error.find("--port"), std::string::npos);
  }
}

TEST(CliText, NumbersArePlainOverTheRangeOfReadingsAndRegisters) {
  const std::pair<double, const char *> cases[] = {
      {25, "25"},
      {16777218, "16777218"},
      {4294967295.0, "4294967295"},
      {-2147483648.0, "-2147483648"},
      {123456789012.0, "123456789012"},
      {1234567.5, "1234567.5"},
      {-48.4, "-48.4"},
      {0.0005, "0.0005"},
      {0.1 + 0.2, "0.30000000000000004"},
      {0, "0"},
      {1e15, "1e+15"},
      {1e20, "1e+20"},
      {0.00001, "1e-05"},
  };
  for (const auto &[value, text] : cases) {
    // Plain digits are used from 0 up to 123456789012 and down to 0.0005, and exponent form at
    // 1e15 and above and at 0.00001. The stod round trip shows that neither form loses a digit.
    EXPECT_EQ(numberText(value), text) << text;
    EXPECT_EQ(std::stod(numberText(value)), value) << text;
  }
}

TEST(CliText, ControlCharactersAreEscapedForTheTerminal) {
  struct Case {
    std::string in, bytes, script;
  };
  const Case cases[] = {
      {"plain text", "plain text", "plain text"},
      {"a\\b", "a\\\\b", "a\\\\b"},
      {"\r\n\t", "\\r\\n\\t", "\\r\\n\\t"},
      {std::string("\0\x1b[31m\x7f", 7), "\\x00\\x1B[31m\\x7F", "\\x00\\x1B[31m\\x7F"},
      // Bytes from 0x80: a trace shows each; a script keeps its UTF-8, only the C1 controls escaped.
      {"caf\xC3\xA9 \xC2\x9B", "caf\\xC3\\xA9 \\xC2\\x9B", "caf\xC3\xA9 \\xC2\\x9B"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(escapedBytes(c.in), c.bytes) << c.in;
    EXPECT_EQ(displayScriptText(c.in), c.script) << c.in;
  }
  // Instrument text is Latin-1: its C1 range (0x80-0x9F) is control too; the rest is text.
  setenv("LC_ALL", "C", 1);
  // The literal is split because "\x9B2J" would read the 2 as one more hex digit. Under the C
  // locale set above, 0x9B is escaped while 0xE9 passes through as text.
  EXPECT_EQ(displayText("\x9B"
                        "2J\xE9"),
            "\\x9B2J\xE9");
}
