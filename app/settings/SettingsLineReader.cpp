/*
 * Reads a stream one byte at a time and splits it into lines. get counts each byte against the
 * limit and throws when the limit is passed or the stream goes bad. next builds each line from get
 * and counts lines so that errors can name them.
 */
#include "app/settings/SettingsLineReader.h"

#include "app/settings/SettingsFile.h"

#include <utility>

namespace kv {

SettingsLineReader::SettingsLineReader(std::istream &in, std::uintmax_t maxBytes, std::string fileName)
    : in_(in), fileName_(std::move(fileName)), maxBytes_(maxBytes) {}

int SettingsLineReader::get() {
  const int c = in_.get();
  if (c == std::char_traits<char>::eof()) {
    if (in_.bad()) {
      throw SettingsFileError(fileName_ + " could not be read beyond line " + std::to_string(lineNumber_) + ".");
    }
    return c;
  }
  // Line ends count toward the limit too. The message names the line being read, one past the last
  // one finished.
  if (++bytes_ > maxBytes_) {
    throw SettingsFileError(fileName_ + ", line " + std::to_string(lineNumber_ + 1) +
                            ": the file is larger than a settings file can be (at most " + std::to_string(maxBytes_) +
                            " bytes).");
  }
  return c;
}

bool SettingsLineReader::next(std::string &line) {
  line.clear();
  int c = get();
  if (c == std::char_traits<char>::eof()) {
    return false;
  }
  // The count rises only when a line has a byte, so a final line end followed by end of file adds
  // no empty line.
  ++lineNumber_;
  while (c != std::char_traits<char>::eof()) {
    if (c == '\n') {
      break;
    }
    if (c == '\r') {
      // A carriage return followed by a line feed ends one line; a carriage return alone also ends
      // it.
      if (in_.peek() == '\n') {
        get();
      }
      break;
    }
    line += static_cast<char>(c);
    c = get();
  }
  return true;
}

} // namespace kv
