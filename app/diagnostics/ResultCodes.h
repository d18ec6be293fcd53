// Result codes of the link and their fixed texts: one table shared by the
// transport, the protocol and the register layers.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// Device IDs that can be opened are 1..kMaxDeviceId; 0 means none.
inline constexpr std::int32_t kMaxDeviceId = 100;

namespace rc {
// Each constant needs a matching case in DescribeResult; a code without one falls through to the
// generic "No description" text.
inline constexpr std::int32_t Ok = 0;
inline constexpr std::int32_t NoDeviceIdAvailable = 1;
inline constexpr std::int32_t InvalidDevice = 2;
inline constexpr std::int32_t InternalError = 3;
inline constexpr std::int32_t ParameterOutOfRange = 4;
inline constexpr std::int32_t UnknownCommandType = 10;
inline constexpr std::int32_t UnknownSetOperator = 11;
inline constexpr std::int32_t FrameTooLong = 12;
inline constexpr std::int32_t FrameSentTwice = 20;
inline constexpr std::int32_t InvalidStartOfFrame = 30;
inline constexpr std::int32_t InvalidFieldType = 31;
inline constexpr std::int32_t InvalidFieldKeyword = 32;
inline constexpr std::int32_t TooManyFields = 33;
inline constexpr std::int32_t NoResponse = 34;
inline constexpr std::int32_t ResponseMissing = 35;
inline constexpr std::int32_t IllegalNumericChar = 36;
inline constexpr std::int32_t IllegalHexChar = 37;
inline constexpr std::int32_t IllegalEscape = 38;
inline constexpr std::int32_t BinaryTooLong = 39;
inline constexpr std::int32_t BinaryChecksum = 40;
inline constexpr std::int32_t WrongResponseType = 50;
inline constexpr std::int32_t WrongSignature = 51;
inline constexpr std::int32_t UnexpectedValues = 52;
inline constexpr std::int32_t NoValidFrame = 53;
// Its fixed text tells the user that the port has been closed.
inline constexpr std::int32_t TooManyTimeouts = 54;
inline constexpr std::int32_t AsyncBufferFull = 55;
inline constexpr std::int32_t CommandRejected = 56;
inline constexpr std::int32_t NothingQueued = 57;
inline constexpr std::int32_t ResponseCountMismatch = 58;
inline constexpr std::int32_t FrameIdMismatch = 59;
inline constexpr std::int32_t TooManyCommands = 60;
// The only code in the 80s; it covers every failure to decode capture data.
inline constexpr std::int32_t BadCaptureData = 80;
inline constexpr std::int32_t UnknownPortType = 1000;
inline constexpr std::int32_t InvalidPortName = 1001;
inline constexpr std::int32_t PortNotOpened = 1002;
inline constexpr std::int32_t PortNotOpen = 1003;
// DescribeResult maps only 10000..10999 to the port text, so a port error number of 1000 or more
// gets the generic text with the number.
inline constexpr std::int32_t PortErrorBase = 10000; // plus the port's own error number
} // namespace rc

// Never returns an empty string: unknown codes still get a text that includes the number.
std::string DescribeResult(std::int32_t code);

} // namespace kv
