#include "cli/ScriptFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kvcli {

bool readScript(const std::string &file, std::string &text, std::string &error) {
  text.clear();
  const bool fromStdin = file == "-";
  std::FILE *in = fromStdin ? stdin : std::fopen(file.c_str(), "rb");
  if (in == nullptr) {
    error = "cannot read '" + file + "': " + std::strerror(errno);
    return false;
  }
  char buffer[8192];
  bool tooLong = false;
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, in);
    if (n == 0) {
      break;
    }
    if (text.size() + n > kMaxScriptBytes) {
      tooLong = true;
      break;
    }
    text.append(buffer, n);
  }
  const bool failed = std::ferror(in) != 0;
  const int err = errno;
  if (!fromStdin) {
    std::fclose(in);
  }
  if (tooLong) {
    error =
        "'" + file + "' is longer than " + std::to_string(kMaxScriptBytes) + " bytes; no cadence script is";
    return false;
  }
  if (failed) {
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
