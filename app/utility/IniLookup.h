// A (section, key) -> value reader on one INI file, in the shape the port map
// and other settings consumers take.
#pragma once

#include <functional>
#include <string>

namespace kv {

using IniValueLookup = std::function<std::string(const std::string &section, const std::string &key)>;

// Each call reads the file afresh with cls_BigLib::Ini_GetValue: an empty text
// when the file, the section or the key is missing.
IniValueLookup makeIniLookup(std::string iniFileName);

} // namespace kv
