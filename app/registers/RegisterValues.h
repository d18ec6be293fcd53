// Conversions between register values on the wire and what the accessors hand
// out: the clamp applied before a double goes to a settings register, the
// rounding of response numbers to integers, and the text forms of packed
// versions and unit identifiers.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// Limits a value to -32768..32767: the instrument stores its settings as Q15.16
// fixed point and refuses anything wider. NaN passes through unchanged (the
// encoder sends a non-finite number as 0).
double ClampToInt16Range(double value);

// The nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2). Values beyond the 32-bit range saturate and NaN gives 0, so a
// hostile or corrupted response can never overflow the conversion.
std::int32_t roundToInt32(double value);

// A packed version number as "top byte.third byte.low byte" (bits 8..15 are not
// shown): bytes 1, 2, 3, 4 from the top give "1.2.4". The bytes are those of
// the value taken as an unsigned 32-bit word.
std::string packedVersionText(std::int32_t version);

// Two 32-bit words as 16 upper-case hexadecimal digits, high word first.
std::string unitIdentifierText(std::int32_t high, std::int32_t low);

} // namespace kv
