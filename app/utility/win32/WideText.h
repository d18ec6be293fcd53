// UTF-8 text (how paths travel through this program) as the UTF-16 text the
// Win32 calls take.
#pragma once

#include <string>

namespace kv {

std::wstring wideText(const std::string &utf8);

} // namespace kv
