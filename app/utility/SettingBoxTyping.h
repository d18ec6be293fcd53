// What the user may put into a setting box: digits, ".", ",", "-" (and
// Backspace as a key). One rule for keys typed and for text pasted or dropped,
// so a value that arrives through the clipboard is held to it as well.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// A key's character code (8 for Backspace) that the box takes.
bool isSettingBoxKey(int ascii);

// `text` with every character the box would refuse as a key left out.
std::string settingBoxTyping(std::string_view text);

} // namespace kv
