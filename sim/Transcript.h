#pragma once
// A time-stamped record of every frame received and sent, one line each:
// "<UTC time> RX|TX <bytes>", with bytes outside printable ASCII written as
// "<HH>" (CR as "<0D>").

#include <cstdio>
#include <string>
#include <string_view>

namespace kvsim {

class Transcript {
public:
  Transcript() = default;
  ~Transcript();
  Transcript(const Transcript &) = delete;
  Transcript &operator=(const Transcript &) = delete;

  // An empty path leaves the transcript off. Returns false when the file can not be opened.
  bool open(const std::string &path, std::string *error);
  bool isOpen() const { return file_ != nullptr; }
  void record(const char *direction, std::string_view bytes);
  void note(std::string_view text);

  static std::string escape(std::string_view bytes);

private:
  std::FILE *file_ = nullptr;
};

} // namespace kvsim
