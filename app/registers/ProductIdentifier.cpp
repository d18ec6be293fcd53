/*
 * Formats a product identifier as upper-case hexadecimal so that every view shows the same text.
 */
#include "app/registers/ProductIdentifier.h"

#include <array>
#include <cctype>
#include <charconv>

namespace kv {

std::string ProductIdentifierText(std::int32_t productIdentifier) {
  std::array<char, 8> digits{};
  const auto [end, ec] =
      std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<std::uint32_t>(productIdentifier), 16);
  // Eight digits fit any 32-bit value, so a failed to_chars gives an empty text; negative inputs
  // print as their unsigned bits.
  std::string text(digits.data(), ec == std::errc{} ? end : digits.data());
  for (char &c : text) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

} // namespace kv
