// Whole-file text input and output for the utility library: failures come back
// as error codes with the cause, never as exceptions.
#pragma once

#include <string>
#include <system_error>

namespace kv {

// Reads the whole file as bytes.
std::error_code readFileText(const std::string &path, std::string &text);

// Appends bytes to the file, creating it when missing.
std::error_code appendFileText(const std::string &path, const std::string &text);

// The file a chain of symbolic links ends at, existing or not; the path itself
// when it is no link. Empty when the chain loops or a link cannot be read.
std::string symlinkTarget(const std::string &path);

// Replaces the file's content with `text` so that it is either wholly old or
// wholly new: the text goes to a new file in the same folder, which is then
// renamed over the old one (keeping the old file's permissions). A path that
// is a symbolic link keeps its link: the file it ends at is the one replaced,
// as an editor would save it. On failure the old file is untouched and the
// temporary file removed.
std::error_code replaceFileText(const std::string &path, const std::string &text);

} // namespace kv
