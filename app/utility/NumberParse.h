// Reading numbers out of text: the lenient leading-number parse used for edit
// boxes and escapes, and the strict conversion under the user's number rules.
#pragma once

#include <optional>
#include <string_view>

namespace kv {

// Blanks, tabs and line feeds are ignored wherever they stand; then an optional
// sign, digits, an optional "." with digits and an optional exponent (E or D,
// optional sign, digits) are read up to the first other character. "&H" reads
// hexadecimal digits instead. No digits give 0. Only "." separates decimals,
// whatever the locale.
// A value too large for a double is not a number: nullopt. Everything else,
// however malformed, gives a value.
std::optional<double> leadingNumberParseChecked(std::string_view text);

// As above with 0 for a value out of range.
double leadingNumberParse(std::string_view text);

// The text as a number under the process locale's decimal and group separators
// (C locale: "." and none). Blanks and tabs around the number are allowed; group
// separators only between digits of the whole part, in groups of three. The whole
// text must be the number, else nullopt; so does a value out of range.
std::optional<double> localeNumberParse(std::string_view text);

} // namespace kv
