#include "app/settings/ProgramFiles.h"

namespace kv {

std::string ProgramIniPath(const cls_BigLib &lib) {
  const std::string program = lib.File_GetSystemPath(0, kCompanyName, kApplicationName);
  const std::string folder = lib.File_GetSystemPath(2, kCompanyName, kApplicationName);
  // File_GetSystemPath falls back to the program's folder when the user's is unknown.
  if (folder.empty() || folder == program) {
    return {};
  }
  return folder + "/" + kIniFileName;
}

} // namespace kv
