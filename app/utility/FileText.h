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

// Replaces the file's content with `text` so that it is either wholly old or
// wholly new: the text goes to a new file in the same folder, which is then
// renamed over the old one (keeping the old file's permissions). On failure the
// old file is untouched and the temporary file removed.
std::error_code replaceFileText(const std::string &path, const std::string &text);

} // namespace kv
