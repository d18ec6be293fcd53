/*
 * POSIX system input and output over raw descriptors. Writes loop on write(2) until every byte is
 * out, and errors become generic-category codes taken from errno. InputFile reads a file or
 * standard input. When given the interrupt signalfd, it polls that descriptor beside the input, so
 * a read that blocks on a terminal or pipe ends on SIGINT or SIGTERM.
 */
#include "cli/SystemIo.h"

#include "cli/CliText.h"

#include <cerrno>
#include <clocale>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

namespace kvcli {

namespace {

// Falls back to EIO when errno is 0, so a failed call is never reported as success.
std::error_code lastError(int fallback = EIO) {
  return {errno != 0 ? errno : fallback, std::generic_category()};
}

std::error_code writeAll(int fd, const std::string &text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // A write that returns 0 for a non-empty request counts as EIO rather than looping for ever.
    if (n <= 0) {
      return n < 0 ? lastError() : std::error_code(EIO, std::generic_category());
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

} // namespace

// POSIX does no newline translation, so there is nothing to set up.
void prepareStandardStreams() {}

std::error_code writeStandardOutput(const std::string &text) {
  return writeAll(STDOUT_FILENO, text);
}

std::error_code writeInPlace(const std::string &path, const std::string &text) {
  // No O_CREAT or O_TRUNC, so only an existing path is written, as it stands. O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return lastError();
  }
  std::error_code ec = writeAll(fd, text);
  // errno is cleared so that a failing close is read by its own errno. A write error takes
  // precedence, and a close cut short by a signal is not reported.
  errno = 0;
  if (::close(fd) != 0 && !ec && errno != EINTR) {
    ec = lastError();
  }
  return ec;
}

InputFile::InputFile(const std::string &file) {
  if (file == "-") {
    handle_ = STDIN_FILENO;
    return;
  }
  // Cleared so that lastError's EIO fallback applies if open fails without setting errno.
  errno = 0;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    openError_ = lastError();
    return;
  }
  handle_ = fd;
  owned_ = true;
}

InputFile::~InputFile() {
  if (owned_) {
    ::close(static_cast<int>(handle_));
  }
}

std::error_code InputFile::read(char *buffer, std::size_t room, std::size_t &count, kv::InterruptHandle interrupt) {
  count = 0;
  const int in = static_cast<int>(handle_);
  for (;;) {
    // A terminal or a pipe may keep the read waiting; Ctrl-C must end it.
    pollfd p[2] = {{in, POLLIN, 0}, {interrupt, POLLIN, 0}};
    // Waits without a time limit. With no interrupt descriptor (negative), only the input is
    // polled.
    if (::poll(p, interrupt >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      return lastError();
    }
    // Checked before reading, so a pending Ctrl-C wins even when input is also ready. The signal
    // is not read from the signalfd here.
    if (interrupt >= 0 && (p[1].revents & POLLIN)) {
      return std::make_error_code(std::errc::interrupted);
    }
    const ssize_t n = ::read(in, buffer, room);
    // EAGAIN covers a non-blocking standard input that poll reported ready; the loop polls again.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    if (n < 0) {
      return lastError();
    }
    count = static_cast<std::size_t>(n);
    return {};
  }
}

// Exact comparison, so any codeset other than "UTF-8", or a locale that cannot be made, gives
// false.
bool terminalIsUtf8() {
  // The program itself runs in the "C" locale; only the environment's
  // character set is asked for, through a locale object of its own.
  locale_t env = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (env == static_cast<locale_t>(nullptr)) {
    return false;
  }
  const std::string codeset = nl_langinfo_l(CODESET, env);
  freelocale(env);
  return codeset == "UTF-8";
}

} // namespace kvcli
