// Ini_: reading and writing one key of an INI file.
#include "app/utility/FileText.h"
#include "app/utility/IniText.h"
#include "app/utility/cls_BigLib.h"

#include <filesystem>

namespace kv {

std::string cls_BigLib::Ini_GetValue(std::string_view GroupName, std::string_view KeyName,
                                     std::string_view DefaultValue, const std::string &FileName) {
  std::string text;
  if (readFileText(FileName, text)) {
    return Str_FileFromSafeMode(DefaultValue);
  }
  const auto found = iniFindValue(text, GroupName, KeyName);
  return Str_FileFromSafeMode(found ? std::string_view(*found) : DefaultValue);
}

// The new text replaces the old file in one rename, so a failure at any step
// leaves the user's file as it was.
void cls_BigLib::Ini_SetValue(std::string_view GroupName, std::string_view KeyName, std::string_view Value,
                              const std::string &FileName) {
  std::string old;
  std::error_code ec;
  if (std::filesystem::exists(FileName, ec)) {
    ec = readFileText(FileName, old);
  }
  if (!ec) {
    ec = replaceFileText(FileName, iniReplaceValue(old, GroupName, KeyName, Str_FileToSafeMode(Value)));
  }
  if (ec) {
    Doh_Log(DohUnexpected, FormatLibraryError("Ini_SetValue", "Fname=" + FileName, ec.message(), ec.value()));
  }
}

} // namespace kv
