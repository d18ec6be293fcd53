// Colours as the controls store them: a 32-bit value holding red in the low
// byte, then green and blue; a value with the top bit set names a system colour
// (its low byte is the system colour index), translated when drawn.
#pragma once

#include <cstdint>

namespace kv {

using kvColour = std::uint32_t;

constexpr kvColour kvRGB(int r, int g, int b) {
  return static_cast<kvColour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int kvRed(kvColour c) {
  return static_cast<int>(c & 0xFF);
}
constexpr int kvGreen(kvColour c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int kvBlue(kvColour c) {
  return static_cast<int>((c >> 16) & 0xFF);
}
constexpr bool isSystemColour(kvColour c) {
  return (c & 0x80000000u) != 0;
}

// System colour indexes the controls use as defaults.
constexpr kvColour kvSysColourWindow = 0x80000005u;
constexpr kvColour kvSysColourWindowText = 0x80000008u;
constexpr kvColour kvSysColourButtonFace = 0x8000000Fu;
constexpr kvColour kvSysColourButtonText = 0x80000012u;

} // namespace kv
