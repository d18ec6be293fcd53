// The texts of the Input / Output page: the choices of the digital outputs and
// inputs and of the BNC ports, in instrument code order (list position =
// code + 1), the pin state, and the words that describe a BNC mode.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kv {

inline constexpr std::array<const char *, 3> kDigitalOutputAChoices = {"Set low", "Set high",
                                                                       "High when ring active"};
inline constexpr std::array<const char *, 3> kDigitalOutputBChoices = {"Set low", "Set high", "High when off-hook"};
inline constexpr std::array<const char *, 3> kDigitalOutputCChoices = {"Set low", "Set high",
                                                                       "High when cadence active"};
inline constexpr std::array<const char *, 3> kDigitalInputEdgeChoices = {"neither", "rising", "falling"};
inline constexpr std::array<const char *, 5> kBncOutputModes = {
    "Off", "Ringing Generator Output (AC + DC)", "Ringing Generator Waveshape", "Voltage Measurement",
    "Current Measurement"};
inline constexpr std::array<const char *, 2> kBncInputModes = {"Off", "Combine with Ringing Generator"};

// "High" for pin state 1, "Low" for anything else.
std::string PinStateText(std::int32_t pinState);

// The description of the BNC output or input mode at list position
// `position` (1-based); empty for any other position, including none.
std::string BncOutputDescription(int position);
std::string BncInputDescription(int position);

} // namespace kv
