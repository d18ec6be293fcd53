// The file rules of the help folder: manuals whose names carry a revision
// suffix ("User Manual(r3).pdf"), the document index "Index.csv" that gives
// each manual its title, group and instrument models, and the per-manual topic
// index (the manual's path with ".csv") that maps topics to pages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr std::string_view kHelpIndexFileName = "Index.csv";

// A file name split at the revision delimiter: when it splits into exactly two
// parts, the base is the first part plus the delimiter and the revision text
// is the second part ("Manual(r" and "3).pdf"); otherwise the whole name is the
// base and the revision text is empty.
struct RevisionSplit {
  std::string Base;
  std::string Revision;
};
RevisionSplit SplitRevision(std::string_view fileName, std::string_view delimiter);

// The revision's number: the leading number of the revision text (0 if none).
double RevisionNumber(std::string_view revisionText);

// One base per document, in the order first seen, each with its highest
// revision (a later file replaces the kept one only with a greater number).
std::vector<RevisionSplit> KeepNewestRevisions(const std::vector<std::string> &fileNames,
                                               std::string_view delimiter);

// The title a manual has before its index is read: the file name without
// folder and extension, cut before its first "(" unless that is its first
// character.
std::string HelpTitleFromPath(std::string_view path);

// The path with its extension (from the last "." of the file name) replaced.
std::string ReplaceExtension(std::string_view path, std::string_view newExtension);

// Fields of one comma-separated line. A field in double quotes may hold commas
// and doubled quotes; blanks outside the quotes are dropped. Unquoted fields
// are taken as they stand.
std::vector<std::string> SplitCsvLine(std::string_view line);

// Lines of a text ending in LF or CR LF.
std::vector<std::string_view> SplitTextLines(std::string_view text);

struct DocIndexEntry {
  std::string Title; // empty when the line gives none: keep the file's title
  std::string Group;
  std::vector<std::int32_t> DeviceModels;
};

// The first line of the document index (after its header line) whose first
// field matches the base title without regard to letter case or surrounding
// blanks. Field 2 is the title, 3 the group, 4 the models separated by "-"
// (each a whole number, 0 when not); fields 2 to 4 are trimmed.
std::optional<DocIndexEntry> FindDocIndexEntry(std::string_view indexText, std::string_view baseTitle);

struct HelpTopic {
  std::string Key;
  std::string Name;
  std::int32_t Page = 0;
};

// The topics of a topic index: the header line is skipped, lines with fewer
// than three fields are ignored; key (trimmed), name, page (its leading
// number, 0 when none). Further fields are ignored.
std::vector<HelpTopic> ParseTopicIndex(std::string_view text);

// "file://" + path, then "#page=" + page when page > 0.
std::string HelpDocumentUrl(std::string_view fullPath, std::int32_t page);

// The viewer templates: "%URL%", "%PAGE%" and "%FILE%" replaced.
std::string ExpandViewerTemplate(std::string_view text, std::string_view url, std::int32_t page,
                                 std::string_view file);

// ASCII letters compared without regard to case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

} // namespace kv
