#include "app/utility/FileText.h"

#include "app/utility/SystemFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

namespace kv {
namespace {

namespace fs = std::filesystem;

std::error_code lastError(int fallback = EIO) {
  return {errno != 0 ? errno : fallback, std::generic_category()};
}

// Writes all of `text` and closes the stream; the first failure wins.
std::error_code writeAndClose(std::FILE *f, const std::string &text) {
  std::error_code ec;
  errno = 0;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
    ec = lastError();
  }
  errno = 0;
  if (std::fflush(f) != 0 && !ec) {
    ec = lastError();
  }
  errno = 0;
  if (std::fclose(f) != 0 && !ec) {
    ec = lastError();
  }
  return ec;
}

// Writes all of `text` to the new file, on the disk before the close reports
// success, so a rename that follows never publishes a file whose blocks were
// still pending; the first failure wins.
std::error_code writeDurably(SystemFile &file, const std::string &text) {
  std::size_t written = 0;
  std::error_code ec = file.write(text.data(), text.size(), written);
  if (!ec) {
    ec = file.flushToDisk();
  }
  const std::error_code closed = file.close();
  return ec ? ec : closed;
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

std::string symlinkTarget(const std::string &path) {
  fs::path p = path;
  // As many hops as the system itself follows before it calls it a loop.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) {
      return p.string();
    }
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) {
      return {};
    }
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return {};
}

std::error_code replaceFileText(const std::string &linkOrFile, const std::string &text) {
  // The rename replaces whatever has the name: renamed over a link, it would
  // leave the file the link names untouched while the save reports success.
  const std::string path = symlinkTarget(linkOrFile);
  if (path.empty()) {
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
  }
  // A fresh name beside the target: same folder, so the rename cannot cross
  // file systems; CreateNew refuses to reuse anything already there.
  std::random_device seed;
  std::mt19937 rng(seed());
  std::string temp;
  SystemFile file;
  std::error_code ec;
  for (int attempt = 0; attempt < 16 && !file.isOpen(); ++attempt) {
    temp = path + ".tmp" + std::to_string(rng() % 1000000);
    ec = file.open(temp, SystemFile::Mode::CreateNew);
    if (ec && ec != std::errc::file_exists) {
      return ec;
    }
  }
  if (!file.isOpen()) {
    return std::make_error_code(std::errc::file_exists);
  }
  ec = writeDurably(file, text);
  if (!ec) {
    std::error_code ignored;
    const auto status = fs::status(path, ignored);
    if (fs::exists(status)) {
      fs::permissions(temp, status.permissions(), fs::perm_options::replace, ignored);
    }
    ec = replaceFile(temp, path);
  }
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
  }
  return ec;
}

} // namespace kv
