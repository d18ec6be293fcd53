#include "app/utility/FileStamp.h"

#include "app/utility/win32/WideText.h"

#include <windows.h>

namespace kv {

bool readFileStamp(const std::string &path, FileStamp &stamp) {
  // Only the attributes are read, and every kind of sharing is allowed, so
  // that a look never stands in the way of a writer.
  const HANDLE h = ::CreateFileW(wideText(path).c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
  ::CloseHandle(h);
  if (!ok) {
    return false;
  }
  // FILETIME counts 100 ns steps since 1601-01-01.
  constexpr std::int64_t kFrom1601To1970 = 116444736000000000LL;
  const std::int64_t ticks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                info.ftLastWriteTime.dwLowDateTime) -
      kFrom1601To1970;
  stamp = FileStamp{info.dwVolumeSerialNumber,
                    (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                    static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                              info.nFileSizeLow),
                    ticks / 10000000, (ticks % 10000000) * 100};
  return true;
}

} // namespace kv
