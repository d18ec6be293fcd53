#include "app/utility/SystemFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace kv {

namespace {

std::error_code lastError(int fallback = EIO) {
  return {errno != 0 ? errno : fallback, std::generic_category()};
}

} // namespace

SystemFile::~SystemFile() {
  close();
}

std::error_code SystemFile::open(const std::string &path, Mode mode) {
  close();
  const int how = mode == Mode::CreateNew ? O_CREAT | O_EXCL : O_CREAT | O_TRUNC;
  errno = 0;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | how, 0666);
  if (fd < 0) {
    return lastError(EACCES);
  }
  handle_ = fd;
  return {};
}

std::error_code SystemFile::write(const char *data, std::size_t size, std::size_t &written) {
  written = 0;
  while (written < size) {
    const ssize_t n = ::write(static_cast<int>(handle_), data + written, size - written);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return n < 0 ? lastError() : std::error_code(EIO, std::generic_category());
    }
    written += static_cast<std::size_t>(n);
  }
  return {};
}

std::error_code SystemFile::truncate(std::uint64_t size) {
  errno = 0;
  const int fd = static_cast<int>(handle_);
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    return lastError();
  }
  // A pipe cannot seek, and has nothing to cut either.
  ::lseek(fd, static_cast<off_t>(size), SEEK_SET);
  return {};
}

std::error_code SystemFile::flushToDisk() {
  errno = 0;
  return ::fsync(static_cast<int>(handle_)) == 0 ? std::error_code{} : lastError();
}

std::error_code SystemFile::close() {
  if (handle_ == kNone) {
    return {};
  }
  const int fd = static_cast<int>(handle_);
  handle_ = kNone;
  errno = 0;
  // After EINTR the descriptor is gone all the same (Linux), and nothing was lost.
  return ::close(fd) == 0 || errno == EINTR ? std::error_code{} : lastError();
}

std::error_code replaceFile(const std::string &from, const std::string &to) {
  errno = 0;
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    return lastError();
  }
  // The rename is a change of the folder: it is on the disk once the folder is.
  std::string folder = std::filesystem::path(to).parent_path().string();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

} // namespace kv
