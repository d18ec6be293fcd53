#include "app/utility/IniLookup.h"

#include "app/utility/cls_BigLib.h"

namespace kv {

IniValueLookup makeIniLookup(std::string iniFileName) {
  return [file = std::move(iniFileName)](const std::string &section, const std::string &key) {
    return cls_BigLib::Ini_GetValue(section, key, "", file);
  };
}

} // namespace kv
