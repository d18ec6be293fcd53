/*
 * Applies the INI rules to text held in memory. splitIniLines cuts the text at CR LF, LF or CR
 * into views that point into the caller's text, so that text must outlive them. iniFindValue and
 * iniReplaceValue both walk those lines in order. The lookup first searches for the group header
 * and then for the first key line before the next header. The rewrite copies each non-empty line
 * back with CR LF, swapping in or inserting the key line as it passes through its group.
 */
#include "app/utility/IniText.h"

namespace kv {
namespace {

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) {
      return false;
    }
  }
  return true;
}

bool isGroupHeader(std::string_view line, std::string_view group) {
  // The header must be exactly "[group]" with no blanks inside or around the brackets, so "[ Ports
  // ]" never matches "Ports"; only letter case is ignored.
  return line.size() == group.size() + 2 && line.front() == '[' && line.back() == ']' &&
         equalsNoCase(line.substr(1, group.size()), group);
}

// A key line: an "=" that is not the first character; its key matches exactly
// (untrimmed), ignoring case.
bool isKeyLine(std::string_view line, std::string_view key) {
  const auto eq = line.find('=');
  return eq != std::string_view::npos && eq > 0 && equalsNoCase(line.substr(0, eq), key);
}

std::string_view trimBlanks(std::string_view s) {
  // Only spaces are trimmed; tabs around a value stay part of it.
  const auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) {
    return {};
  }
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

} // namespace

std::vector<std::string_view> splitIniLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(text.substr(start, i - start));
      // CR LF counts as one break, so "a\r\n\r\nb" gives "a", "" and "b".
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  // A last line without a break is kept; text ending in a break adds no empty line after it.
  if (start < text.size()) {
    lines.push_back(text.substr(start));
  }
  return lines;
}

std::optional<std::string> iniFindValue(std::string_view text, std::string_view group, std::string_view key) {
  bool inGroup = false;
  for (std::string_view line : splitIniLines(text)) {
    if (!inGroup) {
      inGroup = isGroupHeader(line, group);
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) {
      // Only a "[" line without an "=" after the first character ends the group; a line such as
      // "[x=y" is still tested as a key line.
      if (!line.empty() && line.front() == '[') {
        return std::nullopt; // the next group: the key is not in ours
      }
      continue;
    }
    if (isKeyLine(line, key)) {
      return std::string(trimBlanks(line.substr(eq + 1)));
    }
  }
  return std::nullopt;
}

std::string iniReplaceValue(std::string_view text, std::string_view group, std::string_view key,
                            std::string_view safeValue) {
  enum class State { BeforeGroup, InGroup, Written };
  State state = State::BeforeGroup;
  std::string keyLine(key);
  keyLine += '=';
  keyLine += safeValue;
  keyLine += "\r\n";

  std::string out;
  out.reserve(text.size() + keyLine.size() + group.size() + 8);
  for (std::string_view line : splitIniLines(text)) {
    if (line.empty()) {
      continue;
    }
    if (state == State::InGroup) {
      // Once the group is found, the key line goes in just before the next header, which keeps the
      // added key inside its own group.
      const bool nextGroup = line.front() == '[' && line.find('=', 1) == std::string_view::npos;
      if (nextGroup) {
        out += keyLine;
        state = State::Written;
      } else if (isKeyLine(line, key)) {
        out += keyLine;
        state = State::Written;
        // The old line is skipped. Later duplicates of the key stay as they are, because the state
        // is now Written.
        continue;
      }
    } else if (state == State::BeforeGroup && isGroupHeader(line, group)) {
      state = State::InGroup;
    }
    out += line;
    out += "\r\n";
  }
  // The group was never found, so it is appended with the key. If the group is still open at the
  // end, it was the last group and the key closes it.
  if (state == State::BeforeGroup) {
    out += '[';
    out += group;
    out += "]\r\n";
    out += keyLine;
  } else if (state == State::InGroup) {
    out += keyLine;
  }
  // The extra CR LF gives the file a final empty line. The next rewrite drops empty lines, so
  // these never pile up.
  out += "\r\n";
  return out;
}

} // namespace kv
