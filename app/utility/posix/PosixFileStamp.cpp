/*
 * Reads a file's device, inode, size and modification time with stat(); on failure it returns
 * false and leaves the stamp untouched.
 */
#include "app/utility/FileStamp.h"

#include <sys/stat.h>

namespace kv {

bool readFileStamp(const std::string &path, FileStamp &stamp) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    return false;
  }
  stamp = FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                    static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
                    static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
  return true;
}

} // namespace kv
