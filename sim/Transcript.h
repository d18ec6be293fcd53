#pragma once
// A time-stamped record of every frame received and sent, one line each:
// "<UTC time> RX|TX <bytes>", with bytes outside printable ASCII written as
// "<HH>" (CR as "<0D>"). A transcript that cannot be written is an error: the
// first line is written when it is opened, and the first failed write after
// that is kept for the program to report (written from the serving thread,
// read from any).

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace kvsim {

class Transcript {
public:
  Transcript() = default;
  ~Transcript();
  Transcript(const Transcript &) = delete;
  Transcript &operator=(const Transcript &) = delete;

  // An empty path leaves the transcript off. Returns false when the file can
  // not be opened or its first line not written.
  bool open(const std::string &path, std::string *error);
  bool isOpen() const { return file_ != nullptr; }
  void record(const char *direction, std::string_view bytes);
  void note(std::string_view text);
  // Why the transcript stopped being written; empty while it is fine.
  std::string error() const;

  static std::string escape(std::string_view bytes);

private:
  // Writes one line and flushes it; on the first failure keeps the cause and stops writing.
  void writeLine(const std::string &line);

  std::FILE *file_ = nullptr;
  std::string path_;
  mutable std::mutex mutex_;
  std::string error_;
};

} // namespace kvsim
