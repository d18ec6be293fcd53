// What kv5220 asks of the operating system beyond the core's port and file
// layer: standard streams, writing into a file that is no regular one, and
// reading a whole input that Ctrl-C may cut short. One implementation per
// platform (posix/, win32/).
#pragma once

#include "app/transport/SerialDevice.h"

#include <cstddef>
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
// Reads `file` ("-": standard input) whole. Stops with `tooLong` set past
// `limit` bytes, and with errc::interrupted as soon as `interrupt` is
// pending, also while a terminal or a pipe keeps the read waiting.
std::error_code readWholeInput(const std::string &file, std::string &text, std::size_t limit,
                               kv::InterruptHandle interrupt, bool &tooLong);

} // namespace kvcli
