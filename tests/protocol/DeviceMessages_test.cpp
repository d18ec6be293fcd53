/*
 * Checks the exact text that DescribeResponse builds for each response kind, the one-line text of
 * DescribeFatalFault, and which numbers commandErrorText knows. Two helpers build DeviceResponse
 * values from plain parameter inputs, and the first test pairs each built response with its full
 * expected string. The cases cover parameters that match the kind's expected signature, parameters
 * that don't and so fall back to an "Expected ... Instead have" text, invalid or unknown
 * responses, decoded error flag bits and boot information.
 */
#include "app/protocol/DeviceMessages.h"

#include <gtest/gtest.h>

namespace {

using kv::ResponseKind;

// Builds a response whose Params come from MakeParameters, so Values, Signature and Count agree.
// complete defaults to true, so only the incomplete-structure case passes false.
kv::DeviceResponse response(ResponseKind kind, const std::vector<kv::ParameterInput> &values,
                            bool complete = true) {
  kv::DeviceResponse r;
  r.IsComplete = complete;
  r.Kind = kind;
  r.Params = kv::MakeParameters(values);
  return r;
}

// Makes seven numeric parameters through MakeParameters, then adds an eighth by hand. Values,
// Signature and Count are all set together so that the three fields still agree.
kv::DeviceResponse withEight(ResponseKind kind) {
  kv::DeviceResponse r = response(kind, {1, 2, 3, 4, 5, 6, 7});
  r.Params.Values[7] = 8.0;
  r.Params.Signature += 'N';
  r.Params.Count = 8;
  return r;
}

TEST(DeviceMessages, DescribeResponseTexts) {
  struct Case {
    kv::DeviceResponse r;
    const char *text;
  };
  // A single byte-vector parameter with signature "B". Its Params are copied into blockInData
  // below, so the same data in a Data response prints as "(unknown: Sig=B)" rather than as a data
  // frame.
  kv::DeviceResponse block = response(ResponseKind::DataBlock, {});
  block.Params.Signature = "B";
  block.Params.Count = 1;
  block.Params.Values[0] = std::vector<std::uint8_t>{1, 2};
  // Casting 9 gives a kind outside the named enumerators, which leads to the unknown-type text
  // that ends in 9.
  kv::DeviceResponse unknown = response(static_cast<ResponseKind>(9), {});
  kv::DeviceResponse blockInData = response(ResponseKind::Data, {});
  blockInData.Params = block.Params;

  // Texts must match exactly, including doubled spaces and number padding: 0.25 prints as " .25",
  // and timestamps print as seconds, so 1500 gives " 1.5 s" and 250 gives " .25 s". Flags -1 print
  // as xFFFFFFFF and list every named system flag. Error number 99 has no text of its own, so only
  // the offending-character part remains.
  const Case cases[] = {
      {response(ResponseKind::Ok, {}), "SET command responded with 'OK'."},
      {response(ResponseKind::Ok, {5}), "SET command responded with 'OK'.  Expected 0 parameters of type ''. "
                                        " Instead have:  Parameters(1):   5"},
      {response(ResponseKind::Data, {}), "Response to the GET or DO command.  Parameters(0):  (none)"},
      {response(ResponseKind::Data, {-2.5, "ab", 0.25}),
       "Response to the GET or DO command.  Parameters(3):  -2.5, 'ab,  .25"},
      {withEight(ResponseKind::Data),
       "Response to the GET or DO command.  Parameters(8):   1,  2,  3,  4,  5,  6,  7,  8"},
      {blockInData, "Response to the GET or DO command.  Parameters(1):  (unknown: Sig=B)"},
      {block, "Data frame.  "},
      {response(ResponseKind::Data, {1}, false), "Internal error:  the 'response' structure is not valid."},
      {unknown, "Internal error:  the 'response' structure is of an unknown type 9"},
      {response(ResponseKind::CommandError, {1, 3, 90}),
       "Unknown command character.  The only valid command characters are '?', '>' and '#'.  Offending "
       "character "
       "is 'Z' (90).  At position 3."},
      {response(ResponseKind::CommandError, {3, 5, 13}),
       "Invalid command terminator character.  The only valid terminator characters are ':' and <CR>.  "
       "Offending "
       "character is '' (13).  At position 5."},
      {response(ResponseKind::CommandError, {14, 0, 3}),
       "The command failed because of an invalid input parameter.  The command returned an error code of 3."},
      {response(ResponseKind::CommandError, {15, 4660, 0}),
       "The frame checksums do not match.  The computed checksum is 4660."},
      {response(ResponseKind::CommandError, {99, 1, 65}),
       "  Offending character is 'A' (65).  At position 1."},
      {response(ResponseKind::CommandError, {1, 3}),
       "Command Error.    Expected 3 parameters of type 'NNN'.  Instead have:  Parameters(2):   1,  3"},
      {response(ResponseKind::SystemError, {0, 0x81, 3, 1, 1500, "abc"}),
       "System error(s):  flags:  x81 = -Undervolt-EEPROM checksum failure, code:  3, count:  1, timestamp:  "
       " 1.5 "
       "s, message:  abc"},
      {response(ResponseKind::SystemError, {1, 0xF, -2, 0, 250, ""}),
       "Communication error(s):  flags:  xF = -UART sync failure-UART queue failure-UART command too "
       "long-UART "
       "receiver error, code: -2, count:  0, timestamp:   .25 s, message:  "},
      {response(ResponseKind::SystemError, {2, 3, 1, 1, 0, "m"}),
       "Measurement error(s):  flags:  x3 = -I2S peripheral fault, code:  1, count:  1, timestamp:   0 s, "
       "message:  m"},
      {response(ResponseKind::SystemError, {7, 255, 1, 1, 1000, "m"}),
       "Unknown error type ' 7', flags: xFF, code:  1, count:  1, timestamp:   1 s, message:  m"},
      {response(ResponseKind::SystemError, {0, -1, 1, 1, 1000, "m"}),
       "System error(s):  flags:  xFFFFFFFF = -Undervolt-Overvolt-Settings queue failure-Settings notify "
       "failure-Settings response failure-Not enough response space-Unknown command parameter type-EEPROM "
       "checksum failure-EEPROM invalid address-EEPROM invalid count-No calibration data, code:  1, count:  "
       "1, "
       "timestamp:   1 s, message:  m"},
      {response(ResponseKind::PowerUp, {"KV-5220", "SN0042", 0x5220, 0x10203, 1, -1}),
       "Device boot information:  Name:  KV-5220, Serial Number:  SN0042, Product ID:  5220, System Version "
       "Code:  "
       "x10203, Unit ID:  00000001 FFFFFFFF"},
      {response(ResponseKind::PowerUp, {"abc"}),
       "Power up message.    Expected 6 parameters of type 'SSNNNN'.  Instead have:  Parameters(1):  'abc"},
      // The hard-fault form cannot be met, so faults are listed.
      {response(ResponseKind::HardFault, {7, "stack"}),
       "Hard system fault.  Expected 2 parameters of type 'NSS'.  Instead have:  Parameters(2):   7, 'stack"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(kv::DescribeResponse(c.r), c.text);
  }
  // The same two-parameter hard-fault response that DescribeResponse reports as a signature
  // mismatch is accepted here and printed as code and message.
  EXPECT_EQ(kv::DescribeFatalFault(response(ResponseKind::HardFault, {7, "stack"})),
            "Fatal system fault:  Fault code:  7, Message:  stack");
}

// Numbers 1 to 15 must each have text. 0 and 16, just outside that range, must give an empty
// string.
TEST(DeviceMessages, EveryCommandErrorNumberHasItsText) {
  for (int n = 1; n <= 15; ++n) {
    EXPECT_FALSE(kv::commandErrorText(n).empty()) << n;
  }
  EXPECT_EQ(kv::commandErrorText(0), "");
  EXPECT_EQ(kv::commandErrorText(16), "");
  EXPECT_EQ(kv::commandErrorText(11),
            "Invalid escaped character.  Non-printable characters must be escaped by using the '%' followed "
            "by 2 hex "
            "characters.  The hex chars must be either 0 to 9 or A to F.  Lowercase is not allowed.");
}

} // namespace
