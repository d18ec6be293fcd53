/*
 * Turns one decoded instrument response into readable text. DescribeResponse first requires a
 * complete response, then picks a heading, an expected parameter count and a signature by kind. A
 * response that matches goes to the Describe helper for its kind, and any other response gets its
 * actual parameters listed after the heading. The helpers read fields by index, take numbers as
 * 32-bit integers where a code or flag word is meant, and print them as plain decimal or
 * upper-case hexadecimal.
 */
#include "app/protocol/DeviceMessages.h"

#include "app/utility/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kv {

namespace {

// The value as a 32-bit integer: rounded half to even, out-of-range and
// non-finite values wrap or become 0 instead of failing.
std::uint32_t asInt32Bits(double value) {
  // The bound keeps the rounded value inside int64 range so the cast is defined. The
  // int64-to-uint32 cast then keeps the low 32 bits, so -1 becomes 0xFFFFFFFF and 4294967297
  // becomes 1.
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) {
    return 0;
  }
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::nearbyint(value)));
}

std::int32_t asInt32(double value) {
  return static_cast<std::int32_t>(asInt32Bits(value));
}

// There is no bound or type check here: DescribeResponse calls the helpers only after the
// parameter count and signature match their layout.
double numberAt(const DeviceResponse &r, int index) {
  return parameterNumber(r.Params.Values[static_cast<std::size_t>(index)]);
}

std::string textAt(const DeviceResponse &r, int index) {
  return parameterText(r.Params.Values[static_cast<std::size_t>(index)]);
}

std::string spaced(double value) {
  return invariantNumberText(value);
}

std::string parameterListText(const ParameterList &p) {
  std::string out = "Parameters(" + std::to_string(p.Count) + "):  ";
  // The count is clamped so a bad Count cannot index past Values, while the heading still shows
  // the raw Count. A signature shorter than the count yields '?', which lands in the unknown
  // branch.
  const int count = std::clamp(p.Count, 0, ParameterList::kMaxValues);
  if (count == 0) {
    return out + "(none)";
  }
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      out += ", ";
    }
    const auto index = static_cast<std::size_t>(i);
    const char letter = index < p.Signature.size() ? p.Signature[index] : '?';
    if (letter == 'S') {
      // A text value is marked with a leading quote, the same mark text fields use in a frame.
      out += "'" + parameterText(p.Values[index]);
    } else if (letter == 'N') {
      out += spaced(parameterNumber(p.Values[index]));
    } else {
      out += std::string("(unknown: Sig=") + letter + ")";
    }
  }
  return out;
}

struct FlagName {
  std::int32_t errorClass;
  std::uint32_t bit;
  const char *name;
};

// Names are looked up per error class, and all set bits are appended with no separator, each name
// bringing its own '-'. For example, class 0 with flags 0x5 gives "-Undervolt-Settings queue
// failure".
constexpr FlagName kFlagNames[] = {
    {0, 0x1, "-Undervolt"},
    {0, 0x2, "-Overvolt"},
    {0, 0x4, "-Settings queue failure"},
    {0, 0x8, "-Settings notify failure"},
    {0, 0x10, "-Settings response failure"},
    {0, 0x20, "-Not enough response space"},
    {0, 0x40, "-Unknown command parameter type"},
    {0, 0x80, "-EEPROM checksum failure"},
    {0, 0x100, "-EEPROM invalid address"},
    {0, 0x200, "-EEPROM invalid count"},
    {0, 0x400, "-No calibration data"},
    {1, 0x1, "-UART sync failure"},
    {1, 0x2, "-UART queue failure"},
    {1, 0x4, "-UART command too long"},
    {1, 0x8, "-UART receiver error"},
    {2, 0x1, "-I2S peripheral fault"},
};

} // namespace

std::string plainDecimal(double value) {
  // This early return also catches -0.0, which compares equal to 0, so it prints "0" rather than
  // "-0".
  if (value == 0) {
    return "0";
  }
  char buf[400];
  // Whole numbers use fixed form with no decimals, so 1e20 prints as all 21 digits instead of
  // exponent form. The 400-byte buffer holds the widest finite double. Other values use the
  // shortest form that reads back exactly, e.g. 0.1 gives "0.1".
  if (std::isfinite(value) && value == std::floor(value)) {
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 0).ptr);
  }
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

std::string hex32(double value, bool padTo8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::uint32_t v = asInt32Bits(value);
  std::string out;
  // Digits are prepended, lowest nibble first. The do-while makes zero still give "0". For
  // example, 255 gives "FF", or "000000FF" when padded.
  do {
    out.insert(out.begin(), kHex[v & 0xF]);
    v >>= 4;
  } while (v != 0);
  if (padTo8 && out.size() < 8) {
    out.insert(0, 8 - out.size(), '0');
  }
  return out;
}

std::string commandErrorText(std::int32_t number) {
  switch (number) {
  case 1:
    return "Unknown command character.  The only valid command characters are '?', '>' and '#'.";
  case 2:
    return "Either the command register number value is invalid or non-numeric characters were used.";
  case 3:
    return "Invalid command terminator character.  The only valid terminator characters are ':' and <CR>.";
  case 4:
    return "Invalid operator used with the 'SET' command.";
  case 5:
    return "Incorrect parameter formatting used with the 'DO' command.";
  case 6:
    return "Invalid data type specifier used.  Strings must start with ' and hex values with 'x'.";
  case 7:
    return "More than 7 parameters included with the command which exceeds the maximum limit.";
  case 8:
    return "Incomplete parameter.  Either no digits following a negative sign, no hex chars following 'x', "
           "or less "
           "than 2 characters following the escape marker '%' in a string.";
  case 9:
    return "Invalid parameter.  Either a hex value exceeds 8 characters in length or a Q15.16 fixed point "
           "numeric "
           "exceeds +/-32767.";
  case 10:
    return "Invalid string parameter.  The string contains a non-printable char (less than code 32).";
  case 11:
    return "Invalid escaped character.  Non-printable characters must be escaped by using the '%' followed "
           "by 2 hex "
           "characters.  The hex chars must be either 0 to 9 or A to F.  Lowercase is not allowed.";
  case 12:
    return "Parameter value mismatch.  The number of parameters passed with the 'SET' or 'DO' command does "
           "not match "
           "the number required, or if type conversion between integer and fixed point Q15.16 failed.";
  case 13:
    return "The specified register does not support the specified command (either 'GET', 'SET', or 'DO').";
  case 14:
    return "The command failed because of an invalid input parameter.  The command returned an error code "
           "of ";
  case 15:
    return "The frame checksums do not match.  The computed checksum is ";
  default:
    return {};
  }
}

std::string DescribeCommandError(const DeviceResponse &r) {
  // The layout is error number, then position, then offending character code. For 14, the third
  // field is the command's own error code, and for 15, the second field is the computed checksum.
  const std::int32_t number = asInt32(numberAt(r, 0));
  std::string text = commandErrorText(number);
  if (number == 14) {
    return text + plainDecimal(numberAt(r, 2)) + ".";
  }
  if (number == 15) {
    return text + plainDecimal(numberAt(r, 1)) + ".";
  }
  const std::int32_t code = asInt32(numberAt(r, 2));
  text += "  Offending character is '";
  // Codes outside 32..255 leave the quotes empty and show only the number. For example, number 3
  // with position 5 and code 59 ends "Offending character is ';' (59).  At position 5."
  if (code >= 32 && code <= 255) {
    text += static_cast<char>(code);
  }
  text += "' (" + std::to_string(code) + ").";
  text += "  At position " + plainDecimal(numberAt(r, 1)) + ".";
  return text;
}

std::string DescribeSystemError(const DeviceResponse &r) {
  const std::int32_t errorClass = asInt32(numberAt(r, 0));
  // The flags are taken as raw 32-bit bits, so a flag word that arrived as a negative signed hex
  // value still tests the right bits.
  const std::uint32_t flags = asInt32Bits(numberAt(r, 1));
  std::string text;
  static constexpr const char *kHeadings[] = {"System error(s):  flags:  x",
                                              "Communication error(s):  flags:  x",
                                              "Measurement error(s):  flags:  x"};
  // The class indexes kHeadings, so it must be range-checked before use.
  if (errorClass >= 0 && errorClass <= 2) {
    text = kHeadings[errorClass] + hex32(numberAt(r, 1)) + " = ";
    for (const FlagName &f : kFlagNames) {
      if (f.errorClass == errorClass && (flags & f.bit) != 0) {
        text += f.name;
      }
    }
  } else {
    text = "Unknown error type '" + spaced(numberAt(r, 0)) + "', flags: x" + hex32(numberAt(r, 1));
  }
  // Field 4 is divided by 1000 and shown in seconds, e.g. 12500 is shown as 12.5 s.
  text += ", code: " + spaced(numberAt(r, 2)) + ", count: " + spaced(numberAt(r, 3)) +
          ", timestamp:  " + spaced(numberAt(r, 4) / 1000) + " s, message:  " + textAt(r, 5);
  return text;
}

std::string DescribeBootInfo(const DeviceResponse &r) {
  // The product ID is printed unpadded. The unit ID is two 32-bit words, each padded to 8 digits
  // so that together they read as one 64-bit value, e.g. 0x1A gives "0000001A".
  return "Device boot information:  Name:  " + textAt(r, 0) + ", Serial Number:  " + textAt(r, 1) +
         ", Product ID:  " + hex32(numberAt(r, 2)) + ", System Version Code:  x" + hex32(numberAt(r, 3)) +
         ", Unit ID:  " + hex32(numberAt(r, 4), true) + " " + hex32(numberAt(r, 5), true);
}

std::string DescribeFatalFault(const DeviceResponse &r) {
  return "Fatal system fault:  Fault code:  " + plainDecimal(numberAt(r, 0)) + ", Message:  " + textAt(r, 1);
}

std::string DescribeResponse(const DeviceResponse &r) {
  if (!r.IsComplete) {
    return "Internal error:  the 'response' structure is not valid.";
  }
  std::string heading;
  std::int32_t expectedCount = 0;
  std::string expectedSignature;
  // This stays null for Ok, whose expected form is no parameters and an empty signature, so a
  // matching Ok returns its heading alone.
  std::string (*describe)(const DeviceResponse &) = nullptr;
  switch (r.Kind) {
  case ResponseKind::Data:
    // Data responses have no fixed layout, so whatever parameters arrived are listed.
    return "Response to the GET or DO command.  " + parameterListText(r.Params);
  case ResponseKind::DataBlock:
    // Only the heading is returned; the block's bytes are not shown.
    return "Data frame.  ";
  case ResponseKind::Ok:
    heading = "SET command responded with 'OK'.";
    break;
  case ResponseKind::CommandError:
    heading = "Command Error.  ";
    expectedCount = 3;
    expectedSignature = "NNN";
    describe = DescribeCommandError;
    break;
  case ResponseKind::SystemError:
    heading = "System Error.  ";
    expectedCount = 6;
    expectedSignature = "NNNNNS";
    describe = DescribeSystemError;
    break;
  case ResponseKind::PowerUp:
    heading = "Power up message.  ";
    expectedCount = 6;
    expectedSignature = "SSNNNN";
    describe = DescribeBootInfo;
    break;
  case ResponseKind::HardFault:
    // The instrument's field list of a hard fault is not settled: this form
    // cannot be met, so a fault is shown with its values listed.
    heading = "Hard system fault.";
    expectedCount = 2;
    expectedSignature = "NSS";
    describe = DescribeFatalFault;
    break;
  default:
    return "Internal error:  the 'response' structure is of an unknown type " +
           std::to_string(static_cast<std::int32_t>(r.Kind));
  }
  // Both count and signature must match exactly. For example, a command error carrying two numbers
  // gets its heading, then "Expected 3 parameters of type 'NNN'", then the actual list.
  if (r.Params.Count == expectedCount && r.Params.Signature == expectedSignature) {
    return describe != nullptr ? describe(r) : heading;
  }
  return heading + "  Expected " + std::to_string(expectedCount) + " parameters of type '" +
         expectedSignature + "'.  Instead have:  " + parameterListText(r.Params);
}

} // namespace kv
