// Bytes on a file descriptor (a pseudo-terminal's master side, a socket) as
// tests read and write them.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <string>

namespace kvtest {

// What arrives on a descriptor until it has been quiet for quietMs (or closed).
inline std::string readUntilQuiet(int fd, int firstMs = 2000, int quietMs = 100) {
  std::string out;
  pollfd p{fd, POLLIN, 0};
  int wait = firstMs;
  while (::poll(&p, 1, wait) > 0) {
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) {
      break;
    }
    out.append(buf, static_cast<std::size_t>(n));
    wait = quietMs;
  }
  return out;
}

inline bool writeAll(int fd, const std::string &bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

} // namespace kvtest
