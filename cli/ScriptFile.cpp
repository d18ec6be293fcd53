#include "cli/ScriptFile.h"

#include "cli/SystemIo.h"

namespace kvcli {

bool readScript(const std::string &file, std::string &text, std::string &error, kv::InterruptHandle interrupt,
                bool *interrupted) {
  if (interrupted != nullptr) {
    *interrupted = false;
  }
  text.clear();
  InputFile in(file);
  std::error_code ec = in.openError();
  bool tooLong = false;
  char buffer[8192];
  std::size_t count = 0;
  while (!ec && !(ec = in.read(buffer, sizeof buffer, count, interrupt)) && count > 0) {
    // The size is capped, so that a device node or a huge file given by mistake is refused.
    if (text.size() + count > kMaxScriptBytes) {
      tooLong = true;
      break;
    }
    text.append(buffer, count);
  }
  if (tooLong) {
    text.clear();
    error =
        "'" + file + "' is longer than " + std::to_string(kMaxScriptBytes) + " bytes; no cadence script is";
    return false;
  }
  if (ec == std::errc::interrupted) {
    text.clear();
    if (interrupted != nullptr) {
      *interrupted = true;
    }
    error = "interrupted while reading '" + file + "'";
    return false;
  }
  if (ec) {
    text.clear();
    error = "cannot read '" + file + "': " + ec.message();
    return false;
  }
  // Editors on Windows start UTF-8 files with a byte-order mark; it is no part of the script.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
    text.erase(0, 3);
  }
  return true;
}

} // namespace kvcli
