#include "app/utility/FileText.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace kv {
namespace {

namespace fs = std::filesystem;

std::error_code lastError(int fallback = EIO) {
  return {errno != 0 ? errno : fallback, std::generic_category()};
}

// Writes all of `text` and closes the stream; the first failure wins. With
// `durable` the data reaches the disk before the close reports success, so a
// rename that follows never publishes a file whose blocks were still pending.
std::error_code writeAndClose(std::FILE *f, const std::string &text, bool durable = false) {
  std::error_code ec;
  errno = 0;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
    ec = lastError();
  }
  errno = 0;
  if (std::fflush(f) != 0 && !ec) {
    ec = lastError();
  }
#ifndef _WIN32
  errno = 0;
  if (durable && !ec && ::fsync(fileno(f)) != 0) {
    ec = lastError();
  }
#endif
  errno = 0;
  if (std::fclose(f) != 0 && !ec) {
    ec = lastError();
  }
  return ec;
}

} // namespace

std::error_code readFileText(const std::string &path, std::string &text) {
  text.clear();
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    return std::make_error_code(std::errc::is_a_directory);
  }
  errno = 0;
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    return lastError(ENOENT);
  }
  char buf[8192];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    text.append(buf, n);
  }
  ec = std::ferror(f) ? lastError() : std::error_code{};
  std::fclose(f);
  if (ec) {
    text.clear();
  }
  return ec;
}

std::error_code appendFileText(const std::string &path, const std::string &text) {
  errno = 0;
  std::FILE *f = std::fopen(path.c_str(), "ab");
  if (f == nullptr) {
    return lastError(EACCES);
  }
  return writeAndClose(f, text);
}

std::error_code replaceFileText(const std::string &path, const std::string &text) {
  // A fresh name beside the target: same folder, so the rename cannot cross
  // file systems; "x" refuses to reuse anything already there.
  std::random_device seed;
  std::mt19937 rng(seed());
  std::string temp;
  std::FILE *f = nullptr;
  std::error_code ec;
  for (int attempt = 0; attempt < 16 && f == nullptr; ++attempt) {
    temp = path + ".tmp" + std::to_string(rng() % 1000000);
    errno = 0;
    f = std::fopen(temp.c_str(), "wbx");
    if (f == nullptr && errno != EEXIST) {
      return lastError(EACCES);
    }
  }
  if (f == nullptr) {
    return std::make_error_code(std::errc::file_exists);
  }
  ec = writeAndClose(f, text, true);
  if (!ec) {
    std::error_code ignored;
    const auto status = fs::status(path, ignored);
    if (fs::exists(status)) {
      fs::permissions(temp, status.permissions(), fs::perm_options::replace, ignored);
    }
    fs::rename(temp, path, ec);
  }
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
  }
  return ec;
}

} // namespace kv
