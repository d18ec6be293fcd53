// How the file members read a path: which characters separate folders, and how
// a path splits into the part that is taken as given (drive, network share,
// root) and the folder levels below it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class PathStyle { Windows, Posix };

#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::Posix;
#endif

// "\" and "/" on Windows, "/" elsewhere (a "\" is an ordinary character in a
// POSIX file name).
bool isPathSeparator(char c, PathStyle style);

// The native separator put between folders built by the library.
char nativeSeparator();

// A drive-like prefix: a letter and ":" at the very start ("C:").
bool hasDrivePrefix(std::string_view path);

struct PathSplit {
  std::string root;                // taken as given: "C:", "\\server\share", "/", or empty
  std::vector<std::string> levels; // folder names below the root, left to right
  bool incompleteNetworkPath = false;
};

// A path starting with two separators names a network share (Windows): server
// and share are both required and the levels start below the share. Otherwise
// the first two characters (the drive) are the root on Windows, and a leading
// separator is the root on POSIX. Empty levels (doubled or trailing
// separators) are skipped.
PathSplit splitPathForCheck(std::string_view path, PathStyle style);

} // namespace kv
