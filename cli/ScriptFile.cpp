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
  return true;
}

} // namespace kvcli
