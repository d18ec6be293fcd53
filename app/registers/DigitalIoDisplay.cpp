/*
 * Maps Input / Output page values to display text. The positions are the 1-based list positions of
 * kBncOutputModes and kBncInputModes.
 */
#include "app/registers/DigitalIoDisplay.h"

namespace kv {

// Only exactly 1 reads High; 0, 2 or a negative state all read Low.
std::string PinStateText(std::int32_t pinState) { return pinState == 1 ? "High" : "Low"; }

std::string BncOutputDescription(int position) {
  switch (position) {
  case 1:
    return "BNC output voltage forced to 0.";
  case 2:
    return "BNC output mirrors the ring generator output with a scaling factor of 100V to 1V.  "
           "(ie, 150V at the ringing generator outputs 1.5V)";
  case 3:
    return "BNC output mirrors the ring generator wave shape with a level of 1V peak (2Vp-p).";
  case 4:
    return "BNC output mirrors the voltage measurement with a scaling factor of 100V to 1V.";
  case 5:
    return "BNC output mirrors the current measurement with a scaling factor of 50mA to 1V (high range) "
           "or 500uA to 1V (low range).";
  default:
    // Any position other than 1 to 5, such as 0, gives an empty string.
    return {};
  }
}

std::string BncInputDescription(int position) {
  switch (position) {
  case 1:
    return "Voltage at BNC input is ignored.";
  case 2:
    return "Voltage at BNC is multiplied by the gain factor and added to the ringing generator output.";
  default:
    return {};
  }
}

} // namespace kv
