#include "app/utility/SettingBoxTyping.h"

namespace kv {

bool isSettingBoxKey(int ascii) {
  return (ascii >= '0' && ascii <= '9') || ascii == '.' || ascii == ',' || ascii == '-' || ascii == 8;
}

std::string settingBoxTyping(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text) {
    // Backspace is a key, not something text can hold.
    if (c != 8 && isSettingBoxKey(static_cast<unsigned char>(c))) {
      kept += c;
    }
  }
  return kept;
}

} // namespace kv
