// The debug window's texts without a window: item lines and their read-back,
// typed item values, direct-command answers and downloaded capture lines.
#include "app/diagnostics/DebugWindowText.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kv::DeviceItemLine;

// Each line is the item number as four digits, five spaces, the value padded to 16 characters,
// then "'" and the item's description. Items 1, 2, 51 and 53 show "x" and eight hex digits (-1 as
// xFFFFFFFF, 65539 as x00010003); items 62, 75, 5 and 63 show six decimals; the rest whole
// numbers. Items 1003 and 5 have no description but keep the "'".
TEST(DeviceItemLine, ColumnsHexDecimalsAndDescriptions) {
  struct Case {
    std::int32_t item;
    double value;
    const char *line;
  };
  const std::vector<Case> cases{
      {62, 1.05, "0062     1.050000        'Ringing AC level gain adjustment (default 1.0)."},
      {67, 200, "0067     200             'Fixed current sense resistor (ohms)"},
      {68, 50, "0068     50              'Feed resistor #1 (ohms)"},
      {72, 1000, "0072     1000            'Feed resistor #5 (ohms)"},
      {1, 31, "0001     x0000001F       'MCU version code"},
      {2, 0, "0002     x00000000       'MCU reset cause"},
      {51, 65539, "0051     x00010003       'Hardware version <major 16bits>.<minor 16bits>"},
      {53, -1, "0053     xFFFFFFFF       'Cal. date <year 16bits>.<month 8bits>.<day 8bits>"},
      {4, -12, "0004     -12             '+12V bus voltage"},
      {75, -0.5, "0075     -0.500000       'V measure offset correction in ADC units."},
      {1002, 250, "1002     250             'Supply fold back delay time (ms)"},
      {1003, 7, "1003     7               '"},
      {5, 1.5, "0005     1.500000        '"},
      // A value wider than its column is not cut short.
      {63, 123456789012.25, "0063     123456789012.250000'BNC input ADC offset correction (ADC units)."},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(DeviceItemLine(c.item, c.value), c.line) << c.item;
  }
}

// The active locale writes "," as its decimal separator, as "1,050000" shows; whole-number items
// have no separator to change.
TEST(DeviceItemLine, SixDecimalsUseTheLocaleSeparator) {
  kvtest::ScopedLocale german;
  ASSERT_TRUE(german.active());
  EXPECT_EQ(kv::DeviceItemValueText(62, 1.05), "1,050000");
  EXPECT_EQ(kv::DeviceItemValueText(67, 200), "200");
  // What the list shows is read back as the same value.
  const auto pieces = kv::SplitDeviceItemLine(DeviceItemLine(62, 1.05));
  ASSERT_TRUE(kv::ParseDeviceItemValue(pieces.valueText).has_value());
  EXPECT_DOUBLE_EQ(*kv::ParseDeviceItemValue(pieces.valueText), 1.05);
  // "." still means a decimal point, never a group separator.
  EXPECT_DOUBLE_EQ(*kv::ParseDeviceItemValue("1.050"), 1.05);
}

// Split takes the leading number and the value with its padding removed, stopping at the "'".
TEST(DeviceItemLine, SplitGivesTheNumberAndTheValueOnly) {
  const auto a = kv::SplitDeviceItemLine(DeviceItemLine(62, 1.05));
  EXPECT_EQ(a.item, 62);
  EXPECT_EQ(a.valueText, "1.050000");
  const auto b = kv::SplitDeviceItemLine(DeviceItemLine(1, 31));
  EXPECT_EQ(b.item, 1);
  EXPECT_EQ(b.valueText, "x0000001F");
  // An unknown item has no description; a wide value touches the "'".
  const auto c = kv::SplitDeviceItemLine(DeviceItemLine(63, 123456789012.25));
  EXPECT_EQ(c.valueText, "123456789012.250000");
  // Text with no leading number, or no text at all, gives item 0 and an empty value.
  const auto d = kv::SplitDeviceItemLine("garbage");
  EXPECT_EQ(d.item, 0);
  EXPECT_EQ(d.valueText, "");
  EXPECT_EQ(kv::SplitDeviceItemLine("").item, 0);
}

// An "x" or "X" prefix reads hex digits of either case; otherwise the text is a decimal with
// optional sign, leading "." and exponent. A trailing character, an "x" with no digits, a bare
// sign, a dangling exponent or empty text gives nullopt rather than a partial number.
TEST(ParseDeviceItemValue, HexDecimalAndRefusals) {
  struct Case {
    const char *text;
    std::optional<double> value;
  };
  const std::vector<Case> cases{
      {"x1F", 31.0},
      {"X1f", 31.0},
      {"xFFFFFFFF", 4294967295.0},
      {"1.05", 1.05},
      {"-3", -3.0},
      {"+.5", 0.5},
      {"2e3", 2000.0},
      {"250", 250.0},
      {"x", std::nullopt},
      {"x1G", std::nullopt},
      {"abc", std::nullopt},
      {"1.05V", std::nullopt},
      {"1e", std::nullopt},
      {"-", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(kv::ParseDeviceItemValue(c.text), c.value) << c.text;
  }
}

// The value is written with a sign position, a space for non-negative numbers, hence two spaces
// before 31 and one before -1.5.
TEST(SetItemErrorMessage, ValueInSpacedForm) {
  EXPECT_EQ(kv::SetItemErrorMessage(1, 31), "Error in setting item # 1 to  31");
  EXPECT_EQ(kv::SetItemErrorMessage(62, -1.5), "Error in setting item # 62 to -1.5");
}

TEST(DirectCommandAnswerText, FailuresNothingAndAnswers) {
  // Arguments are the send result, the receive result and the answer: a failed send wins even over
  // an answer, then a failed receive, then an empty answer.
  EXPECT_EQ(kv::DirectCommandAnswerText(1003, 0, ""), "<Error in sending raw text>\r\n");
  EXPECT_EQ(kv::DirectCommandAnswerText(2, 0, "$*OK\r"), "<Error in sending raw text>\r\n");
  EXPECT_EQ(kv::DirectCommandAnswerText(0, 10005, ""), "<Error in receiving raw text>\r\n");
  EXPECT_EQ(kv::DirectCommandAnswerText(0, 0, ""), "<no data received>\r\n");
  // An answer frame ends in CR: LF alone completes its line.
  EXPECT_EQ(kv::DirectCommandAnswerText(0, 0, "$*OK\r"), "$*OK\r\n");
  // Without a closing CR both CR and LF are added.
  EXPECT_EQ(kv::DirectCommandAnswerText(0, 0, "$12"), "$12\r\n");
}

TEST(CaptureStateText, NamesAndUnknown) {
  // Codes 0 to 4 have names; anything else, negatives too, is "(unknown)".
  EXPECT_EQ(kv::CaptureStateText(0), "0 - Idle");
  EXPECT_EQ(kv::CaptureStateText(1), "1 - Arming");
  EXPECT_EQ(kv::CaptureStateText(2), "2 - Wait-Trigger");
  EXPECT_EQ(kv::CaptureStateText(3), "3 - Acquire");
  EXPECT_EQ(kv::CaptureStateText(4), "4 - Complete");
  EXPECT_EQ(kv::CaptureStateText(5), "5 - (unknown)");
  EXPECT_EQ(kv::CaptureStateText(-1), "-1 - (unknown)");
}

// The label is printed as given after "Capture#     :  ", so " 2" gives three spaces. Trig. Pos is
// TriggerPosition / (SampleRate * 1000) seconds to three decimals: 2 / 4000 shows 0.001, later
// 4000 / 1000 shows 4.000. Only SampleCount samples are listed though four are held, volts to one
// decimal (1023.96875 becomes 1024.0), milliamps to four.
TEST(CaptureDownloadLines, HeaderSeparatorAndOneLinePerSample) {
  kv::CaptureData c;
  c.CaptureNumber = 2;
  c.SampleRate = 4;
  c.SampleCount = 3;
  c.TriggerSource = 1;
  c.TriggerPosition = 2; // 2 samples at 4 kS/s: 0.0005 s
  c.LowRange = true;
  c.Volts = {-48.03125, 1023.96875, 0.04, 0.0};
  c.Milliamps = {0.0000625, -1.0, 12.34567, 0.0};
  const std::vector<std::string> expected{
      "Capture#     :   2",
      "Sample Rate  :  4 ksamp/sec",
      "Sample Count :  3",
      "Low I Range  :  True",
      "Trig. Source :  1",
      "Trig. Pos    :  0.001 s",
      std::string(40, '-'),
      "0000:  -48.0 V,  0.0001 mA",
      "0001:  1024.0 V,  -1.0000 mA",
      "0002:  0.0 V,  12.3457 mA",
  };
  EXPECT_EQ(kv::CaptureDownloadLines(" 2", c), expected);

  c.LowRange = false;
  c.TriggerPosition = 4000;
  c.SampleRate = 1;
  const auto lines = kv::CaptureDownloadLines("2", c);
  EXPECT_EQ(lines[3], "Low I Range  :  False");
  EXPECT_EQ(lines[5], "Trig. Pos    :  4.000 s");
}

// A default CaptureData gives only the failure line, with no header.
TEST(CaptureDownloadLines, NoSampleRateMeansNoData) {
  kv::CaptureData failed;
  EXPECT_EQ(kv::CaptureDownloadLines("1", failed), std::vector<std::string>{"No valid data returned."});
}

} // namespace
