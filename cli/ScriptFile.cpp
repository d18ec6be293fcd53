#include "cli/ScriptFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kvcli {

bool readScript(const std::string &file, std::string &text, std::string &error, int interruptFd,
                bool *interrupted) {
  text.clear();
  if (interrupted != nullptr) {
    *interrupted = false;
  }
  const bool fromStdin = file == "-";
  const int in = fromStdin ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = "cannot read '" + file + "': " + std::strerror(errno);
    return false;
  }
  char buffer[8192];
  bool tooLong = false;
  int err = 0;
  for (;;) {
    // A terminal or a pipe may keep the read waiting; Ctrl-C must end it.
    pollfd p[2] = {{in, POLLIN, 0}, {interruptFd, POLLIN, 0}};
    if (::poll(p, interruptFd >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      err = errno;
      break;
    }
    if (interruptFd >= 0 && (p[1].revents & POLLIN)) {
      if (interrupted != nullptr) {
        *interrupted = true;
      }
      err = EINTR;
      break;
    }
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    if (n < 0) {
      err = errno;
      break;
    }
    if (n == 0) {
      break;
    }
    if (text.size() + static_cast<std::size_t>(n) > kMaxScriptBytes) {
      tooLong = true;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  if (!fromStdin) {
    ::close(in);
  }
  if (tooLong) {
    error =
        "'" + file + "' is longer than " + std::to_string(kMaxScriptBytes) + " bytes; no cadence script is";
    return false;
  }
  if (err == EINTR) {
    error = "interrupted while reading '" + file + "'";
    return false;
  }
  if (err != 0) {
    error = "cannot read '" + file + "': " + std::strerror(err);
    return false;
  }
  // Editors on Windows start UTF-8 files with a byte-order mark; it is no part of the script.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
    text.erase(0, 3);
  }
  return true;
}

} // namespace kvcli
