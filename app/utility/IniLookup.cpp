#include "app/utility/IniLookup.h"

#include "app/utility/FileStamp.h"
#include "app/utility/FileText.h"
#include "app/utility/IniText.h"
#include "app/utility/cls_BigLib.h"

#include <chrono>
#include <memory>
#include <mutex>

namespace kv {

namespace {

// The file's text, read again only when the file has changed: a listing of
// the ports asks for twenty keys. A file's time has the clock's coarse steps
// (and whole seconds on some file systems), so a change made just after a
// read could keep time and size: a text read within a few seconds of the
// file's last change is not trusted, and is read again at the next call.
class CachedIniFile {
public:
  explicit CachedIniFile(std::string file) : file_(std::move(file)) {}

  std::string value(const std::string &section, const std::string &key) {
    const std::lock_guard<std::mutex> lock(mutex_);
    refresh();
    const std::optional<std::string> found = iniFindValue(text_, section, key);
    return cls_BigLib::Str_FileFromSafeMode(found ? std::string_view(*found) : std::string_view());
  }

private:
  void refresh() {
    FileStamp now;
    if (!readFileStamp(file_, now)) {
      stamp_ = FileStamp{};
      text_.clear();
      return;
    }
    if (settled_ && now == stamp_) {
      return;
    }
    std::string text;
    if (readFileText(file_, text)) {
      text.clear();
    }
    text_ = std::move(text);
    stamp_ = now;
    const auto readAt = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    settled_ = readAt - now.modifiedSeconds > kSettleSeconds;
  }

  static constexpr std::int64_t kSettleSeconds = 2;

  std::string file_;
  std::mutex mutex_;
  FileStamp stamp_;
  bool settled_ = false; // the text read is the file's, whatever the time steps
  std::string text_;
};

} // namespace

IniValueLookup makeIniLookup(std::string iniFileName) {
  auto file = std::make_shared<CachedIniFile>(std::move(iniFileName));
  return [file](const std::string &section, const std::string &key) { return file->value(section, key); };
}

} // namespace kv
