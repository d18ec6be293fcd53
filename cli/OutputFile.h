// Writing a command's output file the way a user expects of "--out FILE":
// "-" is standard output; a path that exists and is no regular file (a FIFO,
// a terminal, a device) or names a descriptor (/dev/stdout) is written in place; a regular file is replaced
// whole or not at all through the project's atomic writer (a fresh exclusive
// name beside it, renamed when complete), following a symbolic link to the
// file it names; a directory is refused. Every write error is reported.
#pragma once

#include <string>

namespace kvcli {

// Refuses, before any work is done, a target that can never take the output
// (a directory). False with a message naming the path.
bool checkOutputTarget(const std::string &path, std::string &error);

// Writes `text` to the target; false with a message naming the path and the cause.
bool writeOutputFile(const std::string &path, const std::string &text, std::string &error);

} // namespace kvcli
