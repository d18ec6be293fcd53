/*
 * Writes a log of frames and notes to a file, one line each, stamped with the UTC time to the
 * microsecond. open writes a first note at once, so a file that takes nothing fails the open.
 * Every later line goes through writeLine, which writes and flushes under the mutex. On the first
 * failure it keeps the cause in error_ and drops every later line. error() reads that cause under
 * the same mutex, so another thread can poll it while the serving thread writes.
 */
#include "sim/Transcript.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace kvsim {

Transcript::~Transcript() {
  if (file_)
    std::fclose(file_);
}

bool Transcript::open(const std::string &path, std::string *error) {
  // An empty path succeeds with file_ left null, so record and note return at once and nothing is
  // written.
  if (path.empty())
    return true;
  path_ = path;
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    if (error)
      *error = "Can not write the transcript file '" + path + "': " + std::strerror(errno);
    return false;
  }
  // Written at once, so that a file that takes nothing (a full disk, /dev/full) fails the start.
  note("transcript of kv5220-sim");
  // note went through writeLine, which stored any failure in error_; reading it back turns a
  // failed first line into a failed open and closes the file.
  if (const std::string why = this->error(); !why.empty()) {
    if (error)
      *error = why;
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

std::string Transcript::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

void Transcript::writeLine(const std::string &line) {
  std::lock_guard lock(mutex_);
  if (!file_ || !error_.empty())
    return;
  // errno is cleared first, so a failure that sets no errno is reported as EIO rather than as a
  // stale code.
  errno = 0;
  const bool ok = std::fputs(line.c_str(), file_) >= 0 && std::fflush(file_) == 0;
  if (!ok)
    error_ = "Can not write the transcript file '" + path_ + "': " + std::strerror(errno != 0 ? errno : EIO);
}

std::string Transcript::escape(std::string_view bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    // '<' is escaped as well, so a literal '<' can't be read as the start of an escape: CR (13)
    // becomes "<0D>" and '<' (60) becomes "<3C>".
    if (c >= 32 && c < 127 && c != '<') {
      out += ch;
    } else {
      out += '<';
      out += digits[c >> 4];
      out += digits[c & 15];
      out += '>';
    }
  }
  return out;
}

static std::string utcStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  // Only the fraction of the current second is kept, since secs already carries the whole seconds;
  // it is printed as six digits.
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%06lldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<long long>(micros));
  return buf;
}

void Transcript::record(const char *direction, std::string_view bytes) {
  if (!file_)
    return;
  writeLine(utcStamp() + " " + direction + " " + escape(bytes) + "\n");
}

void Transcript::note(std::string_view text) {
  if (!file_)
    return;
  writeLine(utcStamp() + " -- " + std::string(text) + "\n");
}

} // namespace kvsim
