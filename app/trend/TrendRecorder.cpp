#include "app/trend/TrendRecorder.h"

namespace kv {

TrendRecorder::~TrendRecorder() {
  close();
}

bool TrendRecorder::open(const std::string &path, const std::string &header) {
  close();
  path_ = path;
  lines_ = 0;
  committed_ = 0;
  error_.clear();
  if (const std::error_code ec = file_.open(path, SystemFile::Mode::Truncate)) {
    fail("cannot be created", ec);
    return false;
  }
  if (!writeAll(header + "\r\n")) {
    return false;
  }
  return true;
}

bool TrendRecorder::writeLine(const std::string &line) {
  if (!file_.isOpen()) {
    return false;
  }
  if (!writeAll(line + "\r\n")) {
    return false;
  }
  ++lines_;
  return true;
}

bool TrendRecorder::writeAll(const std::string &text) {
  std::size_t written = 0;
  if (const std::error_code ec = file_.write(text.data(), text.size(), written)) {
    // Whatever part of the line got in is cut off again (on a device that
    // cannot be cut, such as a pipe, this quietly does nothing).
    if (written > 0) {
      file_.truncate(static_cast<std::uint64_t>(committed_));
    }
    fail("could not be written", ec);
    return false;
  }
  committed_ += static_cast<long long>(text.size());
  return true;
}

void TrendRecorder::fail(const std::string &what, std::error_code code) {
  close();
  error_ = "The file \"" + path_ + "\" " + what + ": " + code.message() + ".";
}

bool TrendRecorder::close() {
  if (const std::error_code ec = file_.close()) {
    error_ = "The file \"" + path_ + "\" could not be written: " + ec.message() + ".";
    return false;
  }
  return true;
}

} // namespace kv
