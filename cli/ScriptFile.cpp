#include "cli/ScriptFile.h"

#include "cli/SystemIo.h"

namespace kvcli {

bool readScript(const std::string &file, std::string &text, std::string &error, kv::InterruptHandle interrupt,
                bool *interrupted) {
  if (interrupted != nullptr) {
    *interrupted = false;
  }
  bool tooLong = false;
  const std::error_code ec = readWholeInput(file, text, kMaxScriptBytes, interrupt, tooLong);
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
