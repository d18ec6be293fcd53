// One manual of the help catalogue: its file, its display title and group
// from the document index, the instrument models it applies to, and its
// topics with their pages from the topic index.
#pragma once

#include "app/help/HelpIndexFiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// A failure while reading: number and description of the cause, and where it
// happened ("cls_KvHelpDoc.m_ScanTopicIndexFile").
struct HelpError {
  std::int32_t Number = 0;
  std::string Description;
  std::string Source;
};

class cls_KvHelpDoc {
public:
  static constexpr const char *kUndefined = "<undefined>";
  // Index and topic files larger than this are not read (a manual's index is
  // a few kilobytes; a huge file is a mistake, and reading it would stall the
  // program's start).
  static constexpr std::uintmax_t kMaxIndexFileBytes = 4 * 1024 * 1024;

  const std::string &FullPathName() const { return fullPathName_; }
  const std::string &Title() const { return title_; }
  const std::string &Group() const { return group_; }
  std::int32_t DeviceCount() const { return static_cast<std::int32_t>(deviceModels_.size()); }
  // 0 outside 0 .. DeviceCount() - 1.
  std::int32_t DeviceModel(std::int32_t index) const;
  const std::vector<HelpTopic> &Topics() const { return topics_; }
  bool LogTrappedErrors = false;

  // Takes the document at `fullPathName`: its title from the file name, then
  // the document index `docIndexFile` (when it exists) and its topic index
  // (the path with ".csv", when it exists). Returns false with each failure
  // appended to `errors`; a file that cannot be read is skipped and whatever
  // else could be read is kept.
  bool A_ReadDocument(const std::string &fullPathName, const std::string &docIndexFile,
                      std::vector<HelpError> &errors);

  // Lookups of the catalogue: the page of the first topic whose key (or
  // name) equals the text without regard to case; false when none.
  bool FindTopicByKey(const std::string &key, std::int32_t &page) const;
  bool FindTopicByName(const std::string &name, std::int32_t &page) const;

private:
  bool m_ScanDocIndexFile(const std::string &docIndexFile, HelpError &error);
  bool m_ScanTopicIndexFile(const std::string &topicIndexFile, HelpError &error);

  std::string fullPathName_ = kUndefined;
  std::string title_ = kUndefined;
  std::string group_;
  std::vector<std::int32_t> deviceModels_;
  std::vector<HelpTopic> topics_;
};

} // namespace kv
