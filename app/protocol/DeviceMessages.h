// Texts that describe the instrument's own messages (command errors, system
// errors, power-up notices, hard faults) and any decoded response.
#pragma once

#include "app/protocol/DeviceResponse.h"

#include <string>

namespace kv {

std::string DescribeResponse(const DeviceResponse &response);
std::string DescribeCommandError(const DeviceResponse &response);
std::string DescribeSystemError(const DeviceResponse &response);
std::string DescribeBootInfo(const DeviceResponse &response);
std::string DescribeFatalFault(const DeviceResponse &response);

// The text of a command-error number 1..15; empty for any other number.
std::string commandErrorText(std::int32_t number);

// Number forms of the messages: plain decimal, and upper-case hexadecimal of
// the value taken as a 32-bit integer (optionally padded to 8 digits).
std::string plainDecimal(double value);
std::string hex32(double value, bool padTo8 = false);

} // namespace kv
