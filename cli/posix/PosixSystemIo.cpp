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
    if (n <= 0) {
      return n < 0 ? lastError() : std::error_code(EIO, std::generic_category());
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

} // namespace

void prepareStandardStreams() {}

std::error_code writeStandardOutput(const std::string &text) {
  return writeAll(STDOUT_FILENO, text);
}

std::error_code writeInPlace(const std::string &path, const std::string &text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return lastError();
  }
  std::error_code ec = writeAll(fd, text);
  errno = 0;
  if (::close(fd) != 0 && !ec && errno != EINTR) {
    ec = lastError();
  }
  return ec;
}

std::error_code readWholeInput(const std::string &file, std::string &text, std::size_t limit,
                               kv::InterruptHandle interrupt, bool &tooLong) {
  text.clear();
  tooLong = false;
  const bool fromStdin = file == "-";
  const int in = fromStdin ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    return lastError();
  }
  char buffer[8192];
  std::error_code ec;
  for (;;) {
    // A terminal or a pipe may keep the read waiting; Ctrl-C must end it.
    pollfd p[2] = {{in, POLLIN, 0}, {interrupt, POLLIN, 0}};
    if (::poll(p, interrupt >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      ec = lastError();
      break;
    }
    if (interrupt >= 0 && (p[1].revents & POLLIN)) {
      ec = std::make_error_code(std::errc::interrupted);
      break;
    }
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    if (n < 0) {
      ec = lastError();
      break;
    }
    if (n == 0) {
      break;
    }
    if (text.size() + static_cast<std::size_t>(n) > limit) {
      tooLong = true;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  if (!fromStdin) {
    ::close(in);
  }
  return ec;
}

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
