/*
 * Loads one help manual's details: A_ReadDocument resets the document, takes its title from the
 * file name, then reads the document index (title, group, models) and the topic index beside the
 * manual. Both reads go through readIndexFile, where a missing file counts as success but a
 * non-regular, oversized or unreadable one fills a HelpError. A failure in one index does not stop
 * the other from being read. Topic lookups scan in file order and the first case-insensitive match
 * wins.
 */
#include "app/shell/cls_KvHelpDoc.h"

#include "app/utility/FileText.h"

#include <filesystem>
#include <system_error>

namespace kv {
namespace {

// Reads a whole index file. Missing is not an error (exists comes back false);
// a file that cannot be read, or is far too large for an index, is.
bool readIndexFile(const std::string &path, const char *source, bool &exists, std::string &text,
                   HelpError &error) {
  text.clear();
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // A status error counts as a missing file, so such a file is skipped without any error.
  exists = !ec && std::filesystem::exists(status);
  if (!exists) {
    return true;
  }
  error.Source = std::string("cls_KvHelpDoc.") + source;
  if (!std::filesystem::is_regular_file(status)) {
    error.Number = static_cast<std::int32_t>(std::errc::is_a_directory);
    error.Description = "Not a file: '" + path + "'";
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // If the size cannot be read, this check is skipped and readFileText decides.
  if (!ec && size > cls_KvHelpDoc::kMaxIndexFileBytes) {
    error.Number = static_cast<std::int32_t>(std::errc::file_too_large);
    error.Description = "Index file too large (" + std::to_string(size) + " bytes): '" + path + "'";
    return false;
  }
  if (const std::error_code rc = readFileText(path, text)) {
    error.Number = rc.value();
    error.Description = rc.message() + ": '" + path + "'";
    // Clearing the text keeps a partly read file from being parsed.
    text.clear();
    return false;
  }
  return true;
}

} // namespace

std::int32_t cls_KvHelpDoc::DeviceModel(std::int32_t index) const {
  if (index < 0 || index >= DeviceCount()) {
    return 0;
  }
  return deviceModels_[static_cast<std::size_t>(index)];
}

bool cls_KvHelpDoc::A_ReadDocument(const std::string &fullPathName, const std::string &docIndexFile,
                                   std::vector<HelpError> &errors) {
  fullPathName_ = fullPathName;
  title_ = HelpTitleFromPath(fullPathName);
  group_.clear();
  deviceModels_.clear();
  topics_.clear();
  bool ok = true;
  HelpError error;
  if (!m_ScanDocIndexFile(docIndexFile, error)) {
    errors.push_back(error);
    ok = false;
  }
  // The topic index is read even when the document index failed, so whatever can be read is kept.
  if (!m_ScanTopicIndexFile(ReplaceExtension(fullPathName, ".csv"), error)) {
    errors.push_back(error);
    ok = false;
  }
  return ok;
}

bool cls_KvHelpDoc::m_ScanDocIndexFile(const std::string &docIndexFile, HelpError &error) {
  bool exists = false;
  std::string text;
  if (!readIndexFile(docIndexFile, "m_ScanDocIndexFile", exists, text, error)) {
    return false;
  }
  if (!exists) {
    return true;
  }
  // The entry is looked up by the title taken from the file name at the start of A_ReadDocument.
  if (const auto entry = FindDocIndexEntry(text, title_)) {
    // An index entry with an empty title keeps the title taken from the file name.
    if (!entry->Title.empty()) {
      title_ = entry->Title;
    }
    group_ = entry->Group;
    deviceModels_ = entry->DeviceModels;
  }
  return true;
}

bool cls_KvHelpDoc::m_ScanTopicIndexFile(const std::string &topicIndexFile, HelpError &error) {
  bool exists = false;
  std::string text;
  if (!readIndexFile(topicIndexFile, "m_ScanTopicIndexFile", exists, text, error)) {
    return false;
  }
  // A missing topic file leaves no topics, because A_ReadDocument cleared them first.
  if (exists) {
    topics_ = ParseTopicIndex(text);
  }
  return true;
}

bool cls_KvHelpDoc::FindTopicByKey(const std::string &key, std::int32_t &page) const {
  for (const HelpTopic &t : topics_) {
    if (EqualsIgnoringCase(t.Key, key)) {
      page = t.Page;
      return true;
    }
  }
  return false;
}

bool cls_KvHelpDoc::FindTopicByName(const std::string &name, std::int32_t &page) const {
  for (const HelpTopic &t : topics_) {
    if (EqualsIgnoringCase(t.Name, name)) {
      page = t.Page;
      return true;
    }
  }
  return false;
}

} // namespace kv
