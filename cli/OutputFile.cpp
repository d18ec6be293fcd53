#include "cli/OutputFile.h"

#include "app/utility/FileText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kvcli {

namespace {

namespace fs = std::filesystem;

std::string cannotWrite(const std::string &path, const std::string &cause) {
  return "cannot write '" + path + "': " + cause;
}

// Writes everything to an open descriptor; 0 or the errno of the first failure.
int writeAll(int fd, const std::string &text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return n < 0 ? errno : EIO;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// A FIFO, a terminal, a device: the output goes into it as it stands.
bool writeInPlace(const std::string &path, const std::string &text, std::string &error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = cannotWrite(path, std::strerror(errno));
    return false;
  }
  int err = writeAll(fd, text);
  if (::close(fd) != 0 && err == 0 && errno != EINTR) {
    err = errno;
  }
  if (err != 0) {
    error = cannotWrite(path, std::strerror(err));
    return false;
  }
  return true;
}

// The file a chain of symbolic links ends at, existing or not; the path itself
// when it is no link. Empty when the chain loops.
fs::path linkTarget(const fs::path &path) {
  fs::path p = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) {
      return p;
    }
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) {
      return {};
    }
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return {};
}

} // namespace

bool checkOutputTarget(const std::string &path, std::string &error) {
  struct stat st {};
  if (path != "-" && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = "--out: '" + path + "' is a directory; name a file";
    return false;
  }
  return true;
}

bool writeOutputFile(const std::string &path, const std::string &text, std::string &error) {
  if (path == "-") {
    const int err = writeAll(STDOUT_FILENO, text);
    if (err != 0) {
      error = cannotWrite("standard output", std::strerror(err));
      return false;
    }
    return true;
  }
  // /dev/stdout, /dev/fd/N and the like name an open descriptor, whatever it leads to.
  const bool namesDescriptor = path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error = cannotWrite(path, "it is a directory");
      return false;
    }
    if (!S_ISREG(st.st_mode) || namesDescriptor) {
      return writeInPlace(path, text, error);
    }
  } else if (errno != ENOENT) {
    error = cannotWrite(path, std::strerror(errno));
    return false;
  }
  // A regular file or none yet: replaced whole, where a link points rather than over the link.
  const fs::path target = linkTarget(path);
  if (target.empty()) {
    error = cannotWrite(path, "its symbolic links go round in a loop");
    return false;
  }
  if (const std::error_code ec = kv::replaceFileText(target.string(), text)) {
    error = cannotWrite(path,
                        (target == fs::path(path) ? "" : "the file it links to, " + target.string() + ": ") +
                            ec.message());
    return false;
  }
  return true;
}

} // namespace kvcli
