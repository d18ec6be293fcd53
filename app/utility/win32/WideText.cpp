/*
 * Turns bytes into UTF-16 for Win32 calls: first it asks for the needed length, then it converts
 * into a buffer of that size.
 */
#include "app/utility/win32/WideText.h"

#include <windows.h>

namespace kv {

std::wstring wideText(const std::string &utf8) {
  if (utf8.empty()) {
    return {};
  }
  const int size = static_cast<int>(utf8.size());
  // A null buffer and zero length make the call return the count of UTF-16 units needed, without
  // writing anything.
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  if (length <= 0) {
    // Not UTF-8: the bytes as the system's ANSI code page reads them.
    const int ansi = ::MultiByteToWideChar(CP_ACP, 0, utf8.data(), size, nullptr, 0);
    // A failed ANSI count gives an empty string.
    std::wstring out(static_cast<std::size_t>(ansi > 0 ? ansi : 0), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, utf8.data(), size, out.data(), ansi);
    return out;
  }
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), length);
  return out;
}

} // namespace kv
