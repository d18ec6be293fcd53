// The command line of the firmware flashing tool: the image, then the fixed
// options "-d -b 115200 -c <port> -s 60". It is passed as an argument list,
// so an image path with blanks or quotes arrives as one argument, unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

#ifdef _WIN32
inline constexpr std::string_view kFlashToolFileName = "sflash.exe";
#else
inline constexpr std::string_view kFlashToolFileName = "sflash";
#endif
inline constexpr std::string_view kFirmwareFolderName = "Firmware";
inline constexpr std::string_view kFirmwareImageFilter = "KV-5220 Firmware (*.bin)|*.bin|All Files (*.*)|*.*";

// The port number of a connection's port text ("COM: 12" gives 12): the
// number after the first ":", blanks ignored; 1 when there is no ":" or the
// number is 0 or less.
int FlashPortNumber(std::string_view portText);

std::vector<std::string> FlashToolArguments(const std::string &imagePath, int portNumber);

} // namespace kv
