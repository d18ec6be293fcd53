/*
 * Picks where a shipped folder is: the name beside the program when that is a directory, else the
 * normalized installed place when that is one, else the beside path anyway.
 */
#include "app/utility/ProgramFolders.h"

#include <filesystem>
#include <system_error>

namespace kv {

std::string ProgramDataFolder(const std::string &programFolder, std::string_view dataFromProgram,
                              std::string_view name) {
  namespace fs = std::filesystem;
  const fs::path beside = fs::path(programFolder) / fs::path(name);
  std::error_code ec;
  if (fs::is_directory(beside, ec)) {
    return beside.string();
  }
  if (!dataFromProgram.empty()) {
    const fs::path installed = (fs::path(programFolder) / fs::path(dataFromProgram) / fs::path(name)).lexically_normal();
    if (fs::is_directory(installed, ec)) {
      return installed.string();
    }
  }
  return beside.string();
}

} // namespace kv
