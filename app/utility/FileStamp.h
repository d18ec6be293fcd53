// What tells one state of a file from another without reading it: which file
// the name leads to, its size and its last change. One implementation per
// platform (posix/, win32/).
#pragma once

#include <cstdint>
#include <string>

namespace kv {

struct FileStamp {
  std::uint64_t device = 0; // the file system (the volume on Windows)
  std::uint64_t file = 0;   // the file within it (inode, file index)
  std::int64_t size = -1;
  // The last change, since 1970-01-01 UTC.
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  bool operator==(const FileStamp &) const = default;
};

// False when the file cannot be looked at (missing, no permission).
bool readFileStamp(const std::string &path, FileStamp &stamp);

} // namespace kv
