// A file written through the operating system's own handle, for the writers
// that need more than the C library gives: every write handed to the system
// at once, a failed write cut back off, data forced to the disk before a
// rename publishes it, and a rename that replaces its target in one step.
// One implementation per platform (posix/, win32/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace kv {

class SystemFile {
public:
  enum class Mode {
    Truncate,  // create, or empty an existing file
    CreateNew, // create; fails with errc::file_exists when the name is taken
  };

  SystemFile() = default;
  ~SystemFile();
  SystemFile(const SystemFile &) = delete;
  SystemFile &operator=(const SystemFile &) = delete;

  std::error_code open(const std::string &path, Mode mode);
  // Writes all of `size` bytes; `written` says how many got in before a failure.
  std::error_code write(const char *data, std::size_t size, std::size_t &written);
  // Cuts the file to `size` bytes; the next write goes on from there. (A
  // device that cannot be cut quietly stays as it is.)
  std::error_code truncate(std::uint64_t size);
  // Returns once the data is on the disk.
  std::error_code flushToDisk();
  // Closes the file; a late write failure that the system reports here is returned.
  std::error_code close();
  bool isOpen() const { return handle_ != kNone; }

private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone; // a descriptor (POSIX) or a HANDLE (Windows)
};

// Renames `from` over `to`, replacing a file that is there in one step, and
// returns once the rename itself is on the disk.
std::error_code replaceFile(const std::string &from, const std::string &to);

} // namespace kv
