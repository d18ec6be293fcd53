#include "app/utility/IniLookup.h"

#include "app/utility/FileText.h"
#include "app/utility/IniText.h"
#include "app/utility/cls_BigLib.h"

#include <sys/stat.h>
#include <time.h>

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
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    bool operator==(const Stamp &o) const {
      return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
             modified.tv_nsec == o.modified.tv_nsec;
    }
  };

  void refresh() {
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0) {
      stamp_ = Stamp{};
      text_.clear();
      return;
    }
    const Stamp now{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    if (settled_ && now == stamp_) {
      return;
    }
    std::string text;
    if (readFileText(file_, text)) {
      text.clear();
    }
    text_ = std::move(text);
    stamp_ = now;
    timespec readAt{};
    ::clock_gettime(CLOCK_REALTIME, &readAt);
    settled_ = readAt.tv_sec - now.modified.tv_sec > kSettleSeconds;
  }

  static constexpr long kSettleSeconds = 2;

  std::string file_;
  std::mutex mutex_;
  Stamp stamp_;
  bool settled_ = false; // the text read is the file's, whatever the time steps
  std::string text_;
};

} // namespace

IniValueLookup makeIniLookup(std::string iniFileName) {
  auto file = std::make_shared<CachedIniFile>(std::move(iniFileName));
  return [file](const std::string &section, const std::string &key) { return file->value(section, key); };
}

} // namespace kv
