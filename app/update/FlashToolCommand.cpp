#include "app/update/FlashToolCommand.h"

#include "app/utility/NumberParse.h"

#include <cmath>

namespace kv {

int FlashPortNumber(std::string_view portText) {
  const std::size_t colon = portText.find(':');
  if (colon == std::string_view::npos) {
    return 1;
  }
  const double v = leadingNumberParse(portText.substr(colon + 1));
  // Port numbers are small; anything beyond the int range is no port either.
  if (!(v >= 1) || v > 2147483647.0) {
    return 1;
  }
  return static_cast<int>(std::trunc(v));
}

std::vector<std::string> FlashToolArguments(const std::string &imagePath, int portNumber) {
  return {imagePath, "-d", "-b", "115200", "-c", std::to_string(portNumber), "-s", "60"};
}

} // namespace kv
