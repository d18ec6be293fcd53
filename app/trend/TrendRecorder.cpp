#include "app/trend/TrendRecorder.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace kv {

TrendRecorder::~TrendRecorder() {
  close();
}

bool TrendRecorder::open(const std::string &path, const std::string &header) {
  close();
  path_ = path;
  lines_ = 0;
  committed_ = 0;
  error_.clear();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    fail("cannot be created", errno);
    return false;
  }
  if (!writeAll(header + "\r\n")) {
    return false;
  }
  return true;
}

bool TrendRecorder::writeLine(const std::string &line) {
  if (fd_ < 0) {
    return false;
  }
  if (!writeAll(line + "\r\n")) {
    return false;
  }
  ++lines_;
  return true;
}

bool TrendRecorder::writeAll(const std::string &text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      const int code = errno;
      // Whatever part of the line got in is cut off again (on a device that
      // cannot be cut, such as a pipe, this quietly does nothing).
      if (done > 0) {
        [[maybe_unused]] const int ignored = ::ftruncate(fd_, static_cast<off_t>(committed_));
      }
      fail("could not be written", code);
      return false;
    }
    if (n == 0) {
      fail("could not be written", EIO);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  committed_ += static_cast<long long>(text.size());
  return true;
}

void TrendRecorder::fail(const std::string &what, int code) {
  close();
  error_ = "The file \"" + path_ + "\" " + what + ": " + std::strerror(code) + ".";
}

bool TrendRecorder::close() {
  if (fd_ < 0) {
    return true;
  }
  const int result = ::close(fd_);
  fd_ = -1;
  if (result != 0 && errno != EINTR) {
    error_ = "The file \"" + path_ + "\" could not be written: " + std::strerror(errno) + ".";
    return false;
  }
  return true;
}

} // namespace kv
