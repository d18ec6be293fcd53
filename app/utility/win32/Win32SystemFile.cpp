/*
 * SystemFile and replaceFile on Win32. The HANDLE is kept as an integer in handle_, with kNone for
 * closed, and errors become std::errc values where errorOf knows one. open closes any earlier
 * handle first, so one object can be reused; the destructor closes too.
 */
#include "app/utility/SystemFile.h"

#include "app/utility/win32/WideText.h"

#include <algorithm>
#include <windows.h>

namespace kv {

namespace {

// The system's error as the portable condition where one fits, so that
// callers compare with std::errc on every platform.
std::error_code errorOf(DWORD code) {
  // Codes not listed keep their Win32 number under system_category, so they match only the
  // system's own codes.
  switch (code) {
  case ERROR_FILE_EXISTS:
  case ERROR_ALREADY_EXISTS:
    return std::make_error_code(std::errc::file_exists);
  case ERROR_FILE_NOT_FOUND:
  case ERROR_PATH_NOT_FOUND:
    return std::make_error_code(std::errc::no_such_file_or_directory);
  case ERROR_ACCESS_DENIED:
  case ERROR_SHARING_VIOLATION:
    return std::make_error_code(std::errc::permission_denied);
  case ERROR_DISK_FULL:
  case ERROR_HANDLE_DISK_FULL:
    return std::make_error_code(std::errc::no_space_on_device);
  default:
    return {static_cast<int>(code), std::system_category()};
  }
}

std::error_code lastError() {
  return errorOf(::GetLastError());
}

HANDLE handleOf(std::intptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}

} // namespace

SystemFile::~SystemFile() {
  close();
}

std::error_code SystemFile::open(const std::string &path, Mode mode) {
  close();
  // Write-only, and other processes may read but not write or delete while it is open. CREATE_NEW
  // fails with file_exists when the path is taken; CREATE_ALWAYS empties an existing file.
  const HANDLE file = ::CreateFileW(wideText(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    mode == Mode::CreateNew ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return lastError();
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return {};
}

std::error_code SystemFile::write(const char *data, std::size_t size, std::size_t &written) {
  written = 0;
  while (written < size) {
    // WriteFile takes a 32-bit count, so a large buffer goes in pieces of at most 1u << 30 bytes:
    // 3 GiB takes three calls.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - written, 1u << 30));
    DWORD n = 0;
    if (!::WriteFile(handleOf(handle_), data + written, chunk, &n, nullptr)) {
      return lastError();
    }
    // A success with no bytes would loop forever, so it ends as io_error.
    if (n == 0) {
      return std::make_error_code(std::errc::io_error);
    }
    written += n;
  }
  return {};
}

std::error_code SystemFile::truncate(std::uint64_t size) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  // SetEndOfFile cuts at the file pointer, so the pointer moves to `size` first and stays there
  // for later writes.
  if (!::SetFilePointerEx(handleOf(handle_), at, nullptr, FILE_BEGIN) || !::SetEndOfFile(handleOf(handle_))) {
    return lastError();
  }
  return {};
}

std::error_code SystemFile::flushToDisk() {
  return ::FlushFileBuffers(handleOf(handle_)) ? std::error_code{} : lastError();
}

std::error_code SystemFile::close() {
  if (handle_ == kNone) {
    return {};
  }
  const HANDLE file = handleOf(handle_);
  // Cleared before CloseHandle, so a failed close is not tried again by the destructor.
  handle_ = kNone;
  return ::CloseHandle(file) ? std::error_code{} : lastError();
}

std::error_code replaceFile(const std::string &from, const std::string &to) {
  const std::wstring source = wideText(from);
  const std::wstring target = wideText(to);
  // ReplaceFileW keeps the replaced file's attributes and security; it needs
  // a file to replace, and a new name goes through MoveFileExW.
  if (::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES &&
      ::ReplaceFileW(target.c_str(), source.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    return {};
  }
  // WRITE_THROUGH returns only once the move is on disk; this path also runs when ReplaceFileW
  // refused an existing target.
  if (!::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return lastError();
  }
  return {};
}

} // namespace kv
