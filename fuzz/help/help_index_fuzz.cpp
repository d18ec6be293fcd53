// Index and topic files of the help folder, and listings of its file names:
// reading never fails, one document per base, and quoted CSV fields read back
// exactly what was written.
#include "app/help/HelpIndexFiles.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const std::vector<std::string_view> lines = kv::SplitTextLines(text);
  const std::string title = lines.empty() ? std::string() : std::string(lines[0]);

  (void)kv::FindDocIndexEntry(text, title);
  if (kv::ParseTopicIndex(text).size() + 1 > std::max<std::size_t>(lines.size(), 1)) {
    std::abort();
  }

  std::vector<std::string> names(lines.begin(), lines.end());
  const auto kept = kv::KeepNewestRevisions(names, "(r");
  std::set<std::string> bases;
  for (const kv::RevisionSplit &k : kept) {
    if (!bases.insert(k.Base).second) {
      std::abort();
    }
    const std::string path = "/help/" + k.Base + k.Revision;
    (void)kv::HelpTitleFromPath(path);
    (void)kv::ReplaceExtension(path, ".csv");
    (void)kv::ExpandViewerTemplate(k.Base, k.Revision, 3, title);
  }

  // Every line's fields, written back quoted, read back unchanged.
  for (std::string_view line : lines) {
    const std::vector<std::string> fields = kv::SplitCsvLine(line);
    std::string written;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) {
        written += ',';
      }
      written += '"';
      for (char c : fields[i]) {
        written += c;
        if (c == '"') {
          written += '"';
        }
      }
      written += '"';
    }
    if (kv::SplitCsvLine(written) != fields) {
      std::abort();
    }
  }
  return 0;
}
