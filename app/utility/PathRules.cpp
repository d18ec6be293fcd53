/*
 * Pure string rules for paths in either style. Only nativeSeparator depends on the platform being
 * built for. splitPathForCheck takes a path apart into a root and its non-empty levels, using
 * isPathSeparator, so the Windows style also accepts "/". Nothing here touches the file system.
 */
#include "app/utility/PathRules.h"

namespace kv {

bool isPathSeparator(char c, PathStyle style) {
  return c == '/' || (style == PathStyle::Windows && c == '\\');
}

char nativeSeparator() {
  return kNativePathStyle == PathStyle::Windows ? '\\' : '/';
}

bool hasDrivePrefix(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

PathSplit splitPathForCheck(std::string_view path, PathStyle style) {
  PathSplit split;
  std::size_t start = 0;
  const auto sep = [style](char c) { return isPathSeparator(c, style); };
  if (style == PathStyle::Windows && path.size() >= 2 && sep(path[0]) && sep(path[1])) {
    // \\server\share: both parts must be there.
    std::size_t i = 2;
    const std::size_t serverEnd = [&] {
      while (i < path.size() && !sep(path[i])) {
        ++i;
      }
      return i;
    }();
    // "\\\\" followed directly by a separator, or a server name with nothing after it such as
    // "\\\\srv", is incomplete.
    if (serverEnd == 2 || serverEnd >= path.size()) {
      split.incompleteNetworkPath = true;
      return split;
    }
    i = serverEnd + 1;
    while (i < path.size() && !sep(path[i])) {
      ++i;
    }
    // "\\\\srv\\" has an empty share name, so it is incomplete too.
    if (i == serverEnd + 1) {
      split.incompleteNetworkPath = true;
      return split;
    }
    split.root = std::string(path.substr(0, i));
    start = i;
  } else if (style == PathStyle::Windows) {
    split.root = std::string(path.substr(0, 2));
    start = split.root.size();
  } else if (!path.empty() && sep(path[0])) {
    split.root.assign(1, '/');
    start = 1;
  }
  std::string level;
  // The loop runs one past the end to flush the last level. Repeated separators add no empty
  // levels, so "a//b/" gives "a" and "b".
  for (std::size_t i = start; i <= path.size(); ++i) {
    if (i == path.size() || sep(path[i])) {
      if (!level.empty()) {
        split.levels.push_back(level);
      }
      level.clear();
    } else {
      level += path[i];
    }
  }
  return split;
}

} // namespace kv
