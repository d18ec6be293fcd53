#pragma once
// Builds the frames the instrument sends: response frames ("$"), asynchronous
// frames ("!") and binary block frames (marker, ESC, length, checksum, bytes).

#include "sim/SimCommand.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvsim {

// A number as the instrument writes it: integers plainly, anything else with
// up to six decimals and no trailing zeros, always with "." as the mark.
std::string formatNumber(double value);

// Text field: "'" then the bytes, with ":", ",", ")", "%" and codes below 32
// written as "%" and two upper-case hexadecimal digits.
std::string formatText(const std::string &text);

std::string formatReply(const Reply &reply);

// "$" + replies joined by ":" + CR.
std::string responseFrame(const std::vector<Reply> &replies);

// "!" + fields joined by "," + CR; the first field is normally a keyword such as "*ERR".
std::string asyncFrame(const std::string &keyword, const std::vector<OutValue> &fields);

// The checksum word of a block: the 32-bit sum of its bytes.
std::uint32_t blockChecksum(const std::vector<std::uint8_t> &block);

// marker ("$" or "!"), ESC, 16-bit length, 32-bit checksum, block; little-endian.
std::string binaryFrame(char marker, const std::vector<std::uint8_t> &block);

} // namespace kvsim
