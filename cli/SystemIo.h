// What kv5220 asks of the operating system beyond the core's port and file
// layer: standard streams, writing into a file that is no regular one, and
// reading a whole input that Ctrl-C may cut short. One implementation per
// platform (posix/, win32/).
#pragma once

#include "app/transport/SerialDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace kvcli {

// Sets the standard streams up for byte-exact output (Windows would otherwise
// turn every LF into CR LF).
void prepareStandardStreams();
// Writes every byte to standard output.
std::error_code writeStandardOutput(const std::string &text);
// Writes into an existing file as it stands (a FIFO, a terminal, a device).
std::error_code writeInPlace(const std::string &path, const std::string &text);
// An input read piece by piece: a file, or standard input for "-".
class InputFile {
public:
  explicit InputFile(const std::string &file);
  ~InputFile();
  InputFile(const InputFile &) = delete;
  InputFile &operator=(const InputFile &) = delete;

  // Why the file could not be opened; empty when it is open.
  std::error_code openError() const { return openError_; }
  // Reads at most `room` bytes; `count` 0 at the end. Waits while a terminal
  // or a pipe has nothing yet, and ends with errc::interrupted as soon as
  // `interrupt` is pending.
  std::error_code read(char *buffer, std::size_t room, std::size_t &count, kv::InterruptHandle interrupt);

private:
  std::intptr_t handle_ = -1; // a descriptor (POSIX) or a HANDLE (Windows)
  bool owned_ = false;        // standard input is not closed
  std::error_code openError_;
};

} // namespace kvcli
