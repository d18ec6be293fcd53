// Lines of a settings file as they are read: a line ends at a carriage
// return, a carriage return and line feed, or a line feed alone (a file
// saved by a Linux editor), and the whole file may be at most a given size.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

namespace kv {

class SettingsLineReader {
public:
  // `fileName` names the file in messages.
  SettingsLineReader(std::istream &in, std::uintmax_t maxBytes, std::string fileName);

  // The next line without its line end; false at the end of the file.
  // Throws SettingsFileError when the file grows beyond the size limit or
  // cannot be read.
  bool next(std::string &line);

  // 1-based number of the line `next` gave last.
  std::int64_t lineNumber() const { return lineNumber_; }

private:
  int get();

  std::istream &in_;
  std::string fileName_;
  std::uintmax_t maxBytes_;
  std::uintmax_t bytes_ = 0;
  std::int64_t lineNumber_ = 0;
};

} // namespace kv
