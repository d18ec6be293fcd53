// File_: file names, system folders and folder checks.
#include "app/utility/PathRules.h"
#include "app/utility/cls_BigLib.h"

#include <filesystem>

namespace kv {

// Scans back to index 1 only, so a separator at index 0 is never taken: "C:\a\b.txt" gives "C:\a",
// "C:x" gives "C:", and "/x" gives an empty string.
std::string cls_BigLib::File_GetFilePath(std::string_view FilePathAndName) {
  // From the last character back to the second: a separator ends the folder
  // before it, a drive prefix ("C:") is kept whole.
  for (std::size_t i = FilePathAndName.size(); i >= 2; --i) {
    const std::size_t at = i - 1;
    if (isPathSeparator(FilePathAndName[at], kNativePathStyle)) {
      return std::string(FilePathAndName.substr(0, at));
    }
    if (at == 1 && hasDrivePrefix(FilePathAndName)) {
      return std::string(FilePathAndName.substr(0, 2));
    }
  }
  return {};
}

// Returns what follows the last separator or a leading drive prefix, e.g. "C:x" gives "x"; with
// neither the whole text comes back.
std::string cls_BigLib::File_GetFileName(std::string_view FilePath) {
  for (std::size_t i = FilePath.size(); i >= 1; --i) {
    const std::size_t at = i - 1;
    if (isPathSeparator(FilePath[at], kNativePathStyle) || (at == 1 && hasDrivePrefix(FilePath))) {
      return std::string(FilePath.substr(at + 1));
    }
  }
  return std::string(FilePath);
}

std::string cls_BigLib::File_GetSystemPath(int PathType, std::string_view CompanyName,
                                           std::string_view ApplicationName) const {
  const std::string program = folders_ ? folders_->programFolder() : std::string();
  std::string base;
  switch (PathType) {
  case 1:
    base = folders_ ? folders_->commonAppDataFolder() : std::string();
    break;
  case 2:
    base = folders_ ? folders_->userAppDataFolder() : std::string();
    break;
  case 3:
    base = folders_ ? folders_->documentsFolder() : std::string();
    break;
  default:
    return program;
  }
  // With no folders object, a type other than 1 to 3, or an unknown system folder, the result is
  // the program's folder, which is empty without a folders object.
  if (base.empty()) {
    return program;
  }
  const char sep = nativeSeparator();
  // Documents skip the company level: type 3 with "/home/u/Documents" and "App" gives
  // "/home/u/Documents/App" on POSIX.
  if (PathType != 3) {
    base += sep;
    base += CompanyName;
  }
  base += sep;
  base += ApplicationName;
  return base;
}

bool cls_BigLib::File_DoesPathExist(std::string_view PathToCheck, bool CreateIt, std::string &ErrorMessage) {
  namespace fs = std::filesystem;
  ErrorMessage.clear();
  const PathSplit split = splitPathForCheck(PathToCheck, kNativePathStyle);
  if (split.incompleteNetworkPath) {
    ErrorMessage = "Incomplete network path.  Require '//server/share/folder' format.";
    return false;
  }
  const auto fail = [&ErrorMessage](std::error_code ec) {
    ErrorMessage = ec.message() + " [" + std::to_string(ec.value()) + "]";
    return false;
  };
  // The path is rebuilt level by level from the root, each prefix checked and, if allowed, created
  // in turn; a path with no levels succeeds at once.
  std::string current = split.root;
  for (const std::string &level : split.levels) {
    // A root that already ends in a separator, such as "/", gets none added; "C:" gets the native
    // separator before its first level.
    if (!current.empty() && !isPathSeparator(current.back(), kNativePathStyle)) {
      current += nativeSeparator();
    }
    current += level;
    std::error_code ec;
    const auto status = fs::status(current, ec);
    if (fs::is_directory(status)) {
      continue;
    }
    if (fs::exists(status)) {
      return fail(std::make_error_code(std::errc::not_a_directory));
    }
    // Status errors other than a missing entry fail without creating anything.
    if (ec && ec != std::errc::no_such_file_or_directory) {
      return fail(ec);
    }
    if (!CreateIt) {
      return fail(std::make_error_code(std::errc::no_such_file_or_directory));
    }
    fs::create_directory(current, ec);
    if (ec) {
      return fail(ec);
    }
  }
  return true;
}

} // namespace kv
