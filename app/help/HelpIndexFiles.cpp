/*
 * Splits and reads the help folder's file names and index texts. Manual names are split at a
 * revision delimiter so that only each document's highest revision is kept, and titles and
 * topic-index paths are derived from a manual's path. The two CSV indexes are read line by line
 * through SplitTextLines and SplitCsvLine, always skipping the header line. HelpDocumentUrl and
 * ExpandViewerTemplate then build the text that opens a manual at a page. None of the functions
 * keeps state between calls.
 */
#include "app/help/HelpIndexFiles.h"

#include "app/utility/NumberParse.h"
#include "app/utility/PathRules.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace kv {
namespace {

// Blanks here are only spaces and tabs; an empty or all-blank text gives an empty view.
std::string_view trimBlanks(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) {
    return {};
  }
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Scans back to the last separator of the native path style; a path without one is all file name,
// and a path ending in a separator gives an empty name.
std::string_view fileNameOf(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (isPathSeparator(path[i - 1], kNativePathStyle)) {
      return path.substr(i);
    }
  }
  return path;
}

// A whole number in the range of int32, else 0.
std::int32_t wholeNumberOrZero(std::string_view text) {
  text = trimBlanks(text);
  std::int32_t value = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole trimmed text must be the number: "12x", "1.5", an empty text and values past int32
  // (which from_chars reports as out of range) all give 0.
  if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size()) {
    return 0;
  }
  return value;
}

std::int32_t pageNumber(std::string_view text) {
  const double v = leadingNumberParse(text);
  // Written as !(v > 0) so that NaN gives page 0, just as zero and negatives do.
  if (!(v > 0)) {
    return 0;
  }
  // Clamped before converting so the cast to int32 cannot overflow; smaller values round to
  // nearest with halves away from zero, so 2.5 becomes page 3.
  if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(std::lround(v));
}

} // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

RevisionSplit SplitRevision(std::string_view fileName, std::string_view delimiter) {
  RevisionSplit out;
  // An empty delimiter never splits. With "(r", the name "Manual(r3).pdf" has one match at 6,
  // giving base "Manual(r" and revision "3).pdf"; a second match after the first leaves the whole
  // name as the base.
  const std::size_t at = delimiter.empty() ? std::string_view::npos : fileName.find(delimiter);
  if (at == std::string_view::npos ||
      fileName.find(delimiter, at + delimiter.size()) != std::string_view::npos) {
    out.Base = std::string(fileName);
    return out;
  }
  out.Base = std::string(fileName.substr(0, at + delimiter.size()));
  out.Revision = std::string(fileName.substr(at + delimiter.size()));
  return out;
}

double RevisionNumber(std::string_view revisionText) {
  return leadingNumberParse(revisionText);
}

std::vector<RevisionSplit> KeepNewestRevisions(const std::vector<std::string> &fileNames,
                                               std::string_view delimiter) {
  std::vector<RevisionSplit> kept;
  for (const std::string &name : fileNames) {
    RevisionSplit split = SplitRevision(name, delimiter);
    bool seen = false;
    // Linear search over the kept bases, so the cost grows with the square of the file count; on
    // equal revision numbers the earlier file's revision stays.
    for (RevisionSplit &k : kept) {
      if (k.Base == split.Base) {
        seen = true;
        if (RevisionNumber(split.Revision) > RevisionNumber(k.Revision)) {
          k.Revision = std::move(split.Revision);
        }
        break;
      }
    }
    if (!seen) {
      kept.push_back(std::move(split));
    }
  }
  return kept;
}

std::string HelpTitleFromPath(std::string_view path) {
  std::string_view name = fileNameOf(path);
  // The extension is cut first, then the revision part: "Manual(r3).pdf" gives "Manual(r3)" and
  // then "Manual". A name starting with "(" keeps it, and a name without a dot keeps everything
  // after the folder.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    name = name.substr(0, dot);
  }
  const std::size_t paren = name.find('(');
  if (paren != std::string_view::npos && paren > 0) {
    name = name.substr(0, paren);
  }
  return std::string(name);
}

std::string ReplaceExtension(std::string_view path, std::string_view newExtension) {
  const std::string_view name = fileNameOf(path);
  const std::size_t dot = name.rfind('.');
  // Folder length plus the name up to its last dot: "docs/A.pdf" with ".csv" keeps 10 - 5 + 1 = 6
  // characters, giving "docs/A.csv". A dot in a folder name is never taken, and a name without a
  // dot simply gets the extension appended.
  const std::size_t keep = path.size() - name.size() + (dot == std::string_view::npos ? name.size() : dot);
  return std::string(path.substr(0, keep)) + std::string(newExtension);
}

std::vector<std::string_view> SplitTextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // A final LF ends the text without adding an empty line, and an empty text gives no lines; "a",
  // LF, LF, "b" gives "a", "" and "b".
  while (start < text.size()) {
    std::size_t lf = text.find('\n', start);
    std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(start, end - start);
    // Only a CR at the end of a line is removed; a CR inside a line stays.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    if (lf == std::string_view::npos) {
      break;
    }
    start = lf + 1;
  }
  return lines;
}

std::vector<std::string> SplitCsvLine(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  // Each pass takes one field. An empty line still yields one empty field, so callers may read the
  // first field of any line.
  for (;;) {
    std::size_t j = i;
    // Leading blanks are skipped only to see whether the field is quoted; an unquoted field is
    // taken from i and keeps them.
    while (j < line.size() && (line[j] == ' ' || line[j] == '\t')) {
      ++j;
    }
    std::string field;
    if (j < line.size() && line[j] == '"') {
      // Quoted: up to the closing quote; "" stands for one quote. A missing
      // closing quote takes the rest of the line.
      ++j;
      while (j < line.size()) {
        if (line[j] == '"') {
          if (j + 1 < line.size() && line[j + 1] == '"') {
            field += '"';
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        field += line[j++];
      }
      // Whatever stands between the closing quote and the next comma is kept,
      // so nothing the file says is lost.
      const std::size_t comma = line.find(',', j);
      // For example, the text ` "a,b" x ,c` yields "a,bx" and "c".
      const std::string_view rest =
          trimBlanks(line.substr(j, comma == std::string_view::npos ? std::string_view::npos : comma - j));
      field += rest;
      fields.push_back(std::move(field));
      if (comma == std::string_view::npos) {
        return fields;
      }
      i = comma + 1;
    } else {
      const std::size_t comma = line.find(',', i);
      fields.emplace_back(
          line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i));
      if (comma == std::string_view::npos) {
        return fields;
      }
      i = comma + 1;
    }
  }
}

std::optional<DocIndexEntry> FindDocIndexEntry(std::string_view indexText, std::string_view baseTitle) {
  const std::vector<std::string_view> lines = SplitTextLines(indexText);
  const std::string_view wanted = trimBlanks(baseTitle);
  // Starts at 1 to skip the header line; the first matching line wins.
  for (std::size_t n = 1; n < lines.size(); ++n) {
    const std::vector<std::string> f = SplitCsvLine(lines[n]);
    if (!EqualsIgnoringCase(trimBlanks(f[0]), wanted)) {
      continue;
    }
    DocIndexEntry entry;
    if (f.size() > 1) {
      entry.Title = std::string(trimBlanks(f[1]));
    }
    if (f.size() > 2) {
      entry.Group = std::string(trimBlanks(f[2]));
    }
    if (f.size() > 3) {
      const std::string_view models = trimBlanks(f[3]);
      std::size_t start = 0;
      // Models are split at each "-": "3-7" gives 3 and 7, "3--7" gives 3, 0 and 7, and a trailing
      // dash adds a 0; an empty field adds none.
      while (!models.empty()) {
        const std::size_t dash = models.find('-', start);
        entry.DeviceModels.push_back(wholeNumberOrZero(
            models.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start)));
        if (dash == std::string_view::npos) {
          break;
        }
        start = dash + 1;
      }
    }
    return entry;
  }
  return std::nullopt;
}

std::vector<HelpTopic> ParseTopicIndex(std::string_view text) {
  std::vector<HelpTopic> topics;
  const std::vector<std::string_view> lines = SplitTextLines(text);
  for (std::size_t n = 1; n < lines.size(); ++n) {
    const std::vector<std::string> f = SplitCsvLine(lines[n]);
    if (f.size() < 3) {
      continue;
    }
    // Only the key is trimmed; the name keeps any blanks an unquoted field had.
    topics.push_back({std::string(trimBlanks(f[0])), f[1], pageNumber(f[2])});
  }
  return topics;
}

std::string HelpDocumentUrl(std::string_view fullPath, std::int32_t page) {
  std::string url = "file://" + std::string(fullPath);
  if (page > 0) {
    url += "#page=" + std::to_string(page);
  }
  return url;
}

std::string ExpandViewerTemplate(std::string_view text, std::string_view url, std::int32_t page,
                                 std::string_view file) {
  // One pass over the template: text put in is never searched again, so a
  // path that happens to hold a marker stays as it is.
  const std::string pageText = std::to_string(page);
  const std::pair<std::string_view, std::string_view> markers[] = {
      {"%URL%", url}, {"%PAGE%", pageText}, {"%FILE%", file}};
  std::string out;
  std::size_t i = 0;
  // At each position the markers are tried in turn. A "%" that starts none of them is copied as a
  // plain character, so unknown markers pass through unchanged.
  while (i < text.size()) {
    bool replaced = false;
    for (const auto &[marker, value] : markers) {
      if (text.compare(i, marker.size(), marker) == 0) {
        out += value;
        i += marker.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      out += text[i++];
    }
  }
  return out;
}

} // namespace kv
