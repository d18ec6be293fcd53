/*
 * Formats and parses the debug window's text. DeviceItemLine builds an item-list line of the form
 * "nnnn     value'description". SplitDeviceItemLine recovers the item number and value text from
 * such a line, and ParseDeviceItemValue reads an edited value in hex, plain decimal or the
 * locale's form. The remaining functions build error and answer messages, number text for boxes,
 * capture state names and the lines of a capture download.
 */
#include "app/diagnostics/DebugWindowText.h"

#include "app/utility/NumberParse.h"
#include "app/utility/NumberText.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>

namespace kv {

namespace {

// The value column is padded to 16 characters; a longer value is not cut. A hex value may have at
// most 16 digits.
constexpr std::size_t kItemValueWidth = 16;
constexpr std::size_t kMaxHexDigits = 16;

// Only the space separates pieces of an item line; a tab does not.
bool isBlank(char c) {
  return c == ' ';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Below 1e15, "%.0f" writes the whole number. Mapping -0 to 0 keeps "-0" from showing.
std::string wholeNumberText(double value) {
  if (std::isfinite(value) && std::fabs(value) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", value == 0 ? 0.0 : value);
    return buf;
  }
  return invariantNumberDigits(value);
}

// The value is rounded to the nearest whole number. -1 shows as "xFFFFFFFF" and 255 as
// "x000000FF". Values below -2147483648 keep all 64 bits and show 16 digits. The 9.2e18 bound
// keeps llround inside the range of long long.
std::string hexValueText(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) {
    return invariantNumberDigits(value);
  }
  auto whole = static_cast<long long>(std::llround(value));
  unsigned long long bits = static_cast<unsigned long long>(whole);
  // A negative 32-bit quantity shows as the instrument holds it.
  if (whole < 0 && whole >= -2147483648LL) {
    bits &= 0xFFFFFFFFULL;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "x%08llX", bits);
  return buf;
}

// "[+-]digits[.digits][(e|E)[+-]digits]" with at least one digit before the
// exponent, and nothing else.
bool isPlainDecimal(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    ++i;
  }
  bool digits = false;
  while (i < s.size() && isDigit(s[i])) {
    ++i;
    digits = true;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) {
      ++i;
      digits = true;
    }
  }
  if (!digits) {
    return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      ++i;
    }
    bool expDigits = false;
    while (i < s.size() && isDigit(s[i])) {
      ++i;
      expDigits = true;
    }
    if (!expDigits) {
      return false;
    }
  }
  return i == s.size();
}

} // namespace

// An unknown item gives an empty description. Items 68 to 72 become "Feed resistor #1" to "#5".
std::string DeviceItemDescription(std::int32_t item) {
  switch (item) {
  case 1:
    return "MCU version code";
  case 2:
    return "MCU reset cause";
  case 3:
    return "MCU temperature (C)";
  case 4:
    return "+12V bus voltage";
  case 50:
    return "Serial number - without 'SNyy' prefix";
  case 51:
    return "Hardware version <major 16bits>.<minor 16bits>";
  case 52:
    return "Birthdate <year 16bits>.<month 8bits>.<day 8bits>";
  case 53:
    return "Cal. date <year 16bits>.<month 8bits>.<day 8bits>";
  case 62:
    return "Ringing AC level gain adjustment (default 1.0).";
  case 63:
    return "BNC input ADC offset correction (ADC units).";
  case 64:
    return "BNC input ADC gain conversion (from ADC units to volts).";
  case 65:
    return "BNC output PWM offset correction (PWM units).";
  case 66:
    return "BNC output PWM gain conversion (from 1.0 to PWM units).";
  case 67:
    return "Fixed current sense resistor (ohms)";
  case 68:
  case 69:
  case 70:
  case 71:
  case 72:
    return "Feed resistor #" + std::to_string(item - 67) + " (ohms)";
  case 73:
    return "Generator gain conversion from Volts to PWM units.";
  case 74:
    return "Generator offset in PWM units.";
  case 75:
    return "V measure offset correction in ADC units.";
  case 76:
    return "V measure gain conversion from ADC units to Volts.";
  case 77:
    return "I measure (low range) offset correction in ADC units.";
  case 78:
    return "I measure (low range) cnv from ADC units to uA.";
  case 79:
    return "I measure (high range) offset correction in ADC units.";
  case 80:
    return "I measure (high range) cnv from ADC units to mA.";
  case 1000:
    return "Low voltage limit for +12V bus.";
  case 1001:
    return "Supply fold back current theshold (mA)";
  case 1002:
    return "Supply fold back delay time (ms)";
  default:
    return {};
  }
}

// These items show their values in hex with an "x" prefix.
bool IsHexDeviceItem(std::int32_t item) {
  return item == 1 || item == 2 || item == 51 || item == 52 || item == 53;
}

// A fractional value goes to displayNumberText with 6 decimals, and a whole or non-finite value
// goes to wholeNumberText.
std::string DeviceItemValueText(std::int32_t item, double value) {
  if (IsHexDeviceItem(item)) {
    return hexValueText(value);
  }
  if (std::isfinite(value) && value != std::trunc(value)) {
    return displayNumberText(value, 6);
  }
  return wholeNumberText(value);
}

// For example, item 4 with value 12 gives "0004", five spaces, "12" padded to 16 characters, then
// "'+12V bus voltage".
std::string DeviceItemLine(std::int32_t item, double value) {
  char number[16];
  std::snprintf(number, sizeof number, "%04d", static_cast<int>(item));
  std::string valueText = DeviceItemValueText(item, value);
  if (valueText.size() < kItemValueWidth) {
    valueText.append(kItemValueWidth - valueText.size(), ' ');
  }
  return std::string(number) + "     " + valueText + "'" + DeviceItemDescription(item);
}

// Runs of blanks give empty pieces, which are skipped when the value is looked for. "0004     12
// " gives item 4 and value "12". A first piece that reads as negative or beyond the int32 range
// gives item 0, and a fraction is truncated.
DeviceItemLinePieces SplitDeviceItemLine(std::string_view line) {
  DeviceItemLinePieces out;
  // The description may hold blanks and even a value-like word; it starts at
  // the first "'", which no value text contains.
  line = line.substr(0, line.find('\''));
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || isBlank(line[i])) {
      pieces.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  if (pieces.empty()) {
    return out;
  }
  const double number = leadingNumberParse(pieces[0]);
  out.item = (number >= 0 && number <= 2147483647.0) ? static_cast<std::int32_t>(number) : 0;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    if (!pieces[i].empty()) {
      out.valueText = std::string(pieces[i]);
      break;
    }
  }
  return out;
}

// Empty text gives no value. "x" plus 1 to 16 hex digits is parsed as "&H" digits; any other
// character after the "x" gives no value.
std::optional<double> ParseDeviceItemValue(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  if (text[0] == 'x' || text[0] == 'X') {
    const std::string_view digits = text.substr(1);
    if (digits.empty() || digits.size() > kMaxHexDigits) {
      return std::nullopt;
    }
    for (char c : digits) {
      if (!isHexDigit(c)) {
        return std::nullopt;
      }
    }
    return leadingNumberParse("&H" + std::string(digits));
  }
  if (isPlainDecimal(text)) {
    return leadingNumberParseChecked(text);
  }
  // The decimal separator the item list itself shows ("1,050000").
  return localeNumberParse(text);
}

std::string SetItemErrorMessage(std::int32_t item, double value) {
  return "Error in setting item # " + std::to_string(item) + " to " + invariantNumberText(value);
}

// A send error takes precedence over a receive error. The text always ends in CR LF: only LF is
// added when the answer already ends in CR.
std::string DirectCommandAnswerText(std::int32_t sendResult, std::int32_t receiveResult,
                                    const std::string &received) {
  std::string text;
  if (sendResult != 0) {
    text = "<Error in sending raw text>";
  } else if (receiveResult != 0) {
    text = "<Error in receiving raw text>";
  } else if (received.empty()) {
    text = "<no data received>";
  } else {
    text = received;
  }
  text += (!text.empty() && text.back() == '\r') ? "\n" : "\r\n";
  return text;
}

// "%.10g" keeps 10 significant digits, and -0 shows as "0".
std::string BoxNumberText(double value) {
  if (!std::isfinite(value)) {
    return invariantNumberDigits(value);
  }
  char buf[64];
  // The process locale's decimal separator, as every number shown to the user.
  std::snprintf(buf, sizeof buf, "%.10g", value == 0 ? 0.0 : value);
  return buf;
}

// For example, 2 gives "2 - Wait-Trigger" and 9 gives "9 - (unknown)".
std::string CaptureStateText(std::int32_t state) {
  const char *name = "(unknown)";
  switch (state) {
  case 0:
    name = "Idle";
    break;
  case 1:
    name = "Arming";
    break;
  case 2:
    name = "Wait-Trigger";
    break;
  case 3:
    name = "Acquire";
    break;
  case 4:
    name = "Complete";
    break;
  default:
    break;
  }
  return std::to_string(state) + " - " + name;
}

// A zero sample rate gives a single line, which also avoids the division below. Otherwise the
// listing has seven heading lines; TriggerPosition 5000 at rate 10 gives 5000 / 1000 / 10 = 0.5 s.
std::vector<std::string> CaptureDownloadLines(const std::string &typedNumber, const CaptureData &capture) {
  if (capture.SampleRate == 0) {
    return {"No valid data returned."};
  }
  std::vector<std::string> lines;
  const std::size_t count = static_cast<std::size_t>(std::max(0, capture.SampleCount));
  lines.reserve(count + 7);
  lines.push_back("Capture#     :  " + typedNumber);
  lines.push_back("Sample Rate  :  " + std::to_string(capture.SampleRate) + " ksamp/sec");
  lines.push_back("Sample Count :  " + std::to_string(capture.SampleCount));
  lines.push_back(std::string("Low I Range  :  ") + (capture.LowRange ? "True" : "False"));
  lines.push_back("Trig. Source :  " + std::to_string(capture.TriggerSource));
  const double triggerSeconds = capture.TriggerPosition / 1000.0 / capture.SampleRate;
  lines.push_back("Trig. Pos    :  " + displayNumberText(triggerSeconds, 3) + " s");
  lines.push_back(std::string(40, '-'));
  // Sample rows stop at the smallest of SampleCount and the two arrays' sizes, and a negative
  // count gives none.
  for (std::size_t i = 0; i < count && i < capture.Volts.size() && i < capture.Milliamps.size(); ++i) {
    char index[16];
    std::snprintf(index, sizeof index, "%04zu", i);
    lines.push_back(std::string(index) + ":  " + displayNumberText(capture.Volts[i], 1) + " V,  " +
                    displayNumberText(capture.Milliamps[i], 4) + " mA");
  }
  return lines;
}

} // namespace kv
