/*
 * Sends a command's output text to the path the user named. checkOutputTarget only refuses a
 * directory early, before the command does any work. writeOutputFile chooses one of three routes:
 * "-" goes to standard output; an existing path that is not a regular file, or that starts with
 * /dev/ or /proc/, is written in place with writeInPlace; anything else is resolved through
 * kv::symlinkTarget and replaced by kv::replaceFileText.
 */
#include "cli/OutputFile.h"

#include "app/utility/FileText.h"
#include "cli/SystemIo.h"

#include <filesystem>

namespace kvcli {

namespace {

namespace fs = std::filesystem;

std::string cannotWrite(const std::string &path, const std::string &cause) {
  return "cannot write '" + path + "': " + cause;
}

} // namespace

bool checkOutputTarget(const std::string &path, std::string &error) {
  std::error_code ec;
  // The error code is ignored here, so a path whose status cannot be read passes this check and is
  // refused later by writeOutputFile.
  if (path != "-" && fs::is_directory(path, ec)) {
    error = "--out: '" + path + "' is a directory; name a file";
    return false;
  }
  return true;
}

bool writeOutputFile(const std::string &path, const std::string &text, std::string &error) {
  if (path == "-") {
    if (const std::error_code ec = writeStandardOutput(text)) {
      error = cannotWrite("standard output", ec.message());
      return false;
    }
    return true;
  }
  // /dev/stdout, /dev/fd/N and the like name an open descriptor, whatever it leads to.
  const bool namesDescriptor = path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status)) {
    if (fs::is_directory(status)) {
      error = cannotWrite(path, "it is a directory");
      return false;
    }
    // Under /dev/ or /proc/, even a path that reports as a regular file is written in place,
    // because replacing it by renaming would not reach the descriptor it names.
    if (!fs::is_regular_file(status) || namesDescriptor) {
      if (const std::error_code written = writeInPlace(path, text)) {
        error = cannotWrite(path, written.message());
        return false;
      }
      return true;
    }
  } else if (ec && status.type() != fs::file_type::not_found) {
    error = cannotWrite(path, ec.message());
    return false;
  }
  // A regular file or none yet: replaced whole, where a link points rather than over the link.
  const fs::path target = kv::symlinkTarget(path);
  // symlinkTarget gives an empty path only in the looping case named in the message. A link chain
  // that ends at a missing file still yields a target to create.
  if (target.empty()) {
    error = cannotWrite(path, "its symbolic links go round in a loop");
    return false;
  }
  if (const std::error_code replaced = kv::replaceFileText(target.string(), text)) {
    // The failing file is named only when the link led somewhere other than the path as given.
    // Otherwise the cause follows the path directly.
    error = cannotWrite(path,
                        (target == fs::path(path) ? "" : "the file it links to, " + target.string() + ": ") +
                            replaced.message());
    return false;
  }
  return true;
}

} // namespace kvcli
