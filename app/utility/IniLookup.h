// A (section, key) -> value reader on one INI file, in the shape the port map
// and other settings consumers take.
#pragma once

#include <functional>
#include <string>

namespace kv {

using IniValueLookup = std::function<std::string(const std::string &section, const std::string &key)>;

// The value as cls_BigLib::Ini_GetValue gives it: an empty text when the file,
// the section or the key is missing. The file is read again only once it has
// changed (its time, size or identity), so asking for many keys reads it once.
IniValueLookup makeIniLookup(std::string iniFileName);

} // namespace kv
