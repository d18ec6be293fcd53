// The file a recording writes: the header, then one line at a time, each
// handed to the system as soon as it is written, so a crash of the program
// loses at most the line being written. A write that fails (disk full, file
// too large, device gone) closes the file after cutting off the part of the
// line that got in, so the file ends with the last whole line.
#pragma once

#include "app/utility/SystemFile.h"

#include <cstddef>
#include <string>
#include <system_error>

namespace kv {

class TrendRecorder {
public:
  TrendRecorder() = default;
  ~TrendRecorder();
  TrendRecorder(const TrendRecorder &) = delete;
  TrendRecorder &operator=(const TrendRecorder &) = delete;

  // Creates (or empties) the file and writes `header`. False with `error()`
  // set when the file cannot be created or the header not written.
  bool open(const std::string &path, const std::string &header);
  // Writes one line (CR LF is added). False, with the file closed and
  // `error()` set, when it cannot be written.
  bool writeLine(const std::string &line);
  // False, with `error()` set, when the system reports a late write failure
  // as the file closes.
  bool close();

  bool isOpen() const { return file_.isOpen(); }
  const std::string &path() const { return path_; }
  // Lines written after the header.
  std::size_t lines() const { return lines_; }
  // Why the last open or write failed; empty after a success.
  const std::string &error() const { return error_; }

private:
  bool writeAll(const std::string &text);
  void fail(const std::string &what, std::error_code code);

  SystemFile file_;
  std::string path_;
  std::size_t lines_ = 0;
  long long committed_ = 0; // bytes of whole lines in the file
  std::string error_;
};

} // namespace kv
