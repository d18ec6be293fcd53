/*
 * Windows system input and output over Win32 handles. Standard streams are switched to binary
 * mode, and writes loop on WriteFile until every byte is out. InputFile reads with ReadFile and
 * checks the console-control event before each read, and again after a read that returns nothing
 * or is aborted. That lets Ctrl-C end a wait on the console with errc::interrupted.
 */
#include "cli/SystemIo.h"

#include "app/utility/win32/WideText.h"
#include "cli/CliText.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace kvcli {

namespace {

// Not-found and access-denied map to portable errc values, so callers can compare them the same
// way as on POSIX. Any other code keeps its Windows value in the system category.
std::error_code lastError() {
  const DWORD code = ::GetLastError();
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
    return std::make_error_code(std::errc::no_such_file_or_directory);
  }
  if (code == ERROR_ACCESS_DENIED) {
    return std::make_error_code(std::errc::permission_denied);
  }
  return {static_cast<int>(code), std::system_category()};
}

std::error_code writeAll(HANDLE out, const std::string &text) {
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD n = 0;
    if (!::WriteFile(out, text.data() + done, static_cast<DWORD>(text.size() - done), &n, nullptr)) {
      return lastError();
    }
    // A zero-byte write of a non-empty remainder becomes io_error instead of an endless loop.
    if (n == 0) {
      return std::make_error_code(std::errc::io_error);
    }
    done += n;
  }
  return {};
}

} // namespace

void prepareStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

std::error_code writeStandardOutput(const std::string &text) {
  // Anything still buffered in stdout goes out before this text, which bypasses stdio.
  std::fflush(stdout); // what emitLine wrote goes first
  return writeAll(::GetStdHandle(STD_OUTPUT_HANDLE), text);
}

std::error_code writeInPlace(const std::string &path, const std::string &text) {
  // OPEN_EXISTING never creates the file. Sharing read and write does not lock others out of a
  // device or pipe. The CloseHandle result is not checked, so only a write error is returned.
  const HANDLE out = ::CreateFileW(kv::wideText(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    return lastError();
  }
  const std::error_code ec = writeAll(out, text);
  ::CloseHandle(out);
  return ec;
}

InputFile::InputFile(const std::string &file) {
  if (file == "-") {
    // Standard input is borrowed, so owned_ stays false and the destructor leaves it open.
    handle_ = reinterpret_cast<std::intptr_t>(::GetStdHandle(STD_INPUT_HANDLE));
    return;
  }
  // FILE_SHARE_READ only: opening fails while another process holds the file open for writing.
  const HANDLE in = ::CreateFileW(kv::wideText(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) {
    openError_ = lastError();
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(in);
  owned_ = true;
}

InputFile::~InputFile() {
  if (owned_) {
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  }
}

std::error_code InputFile::read(char *buffer, std::size_t room, std::size_t &count, kv::InterruptHandle interrupt) {
  count = 0;
  for (;;) {
    // Ctrl-C ends a console read that waits for a line; the event says why.
    if (kv::interruptPending(interrupt)) {
      return std::make_error_code(std::errc::interrupted);
    }
    DWORD n = 0;
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, static_cast<DWORD>(room), &n, nullptr)) {
      const DWORD code = ::GetLastError();
      // A closed pipe or end of file returns success with count 0, which callers read as the end.
      if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) {
        return {}; // the writer of the pipe is done
      }
      // Aborted while the event is set: looping makes the check at the top return interrupted.
      if (code == ERROR_OPERATION_ABORTED && kv::interruptPending(interrupt)) {
        continue;
      }
      return lastError();
    }
    // End of the input; a console read that Ctrl-C cut short looks the same,
    // and the event tells them apart.
    if (n == 0 && kv::interruptPending(interrupt)) {
      continue;
    }
    count = n;
    return {};
  }
}

// Exact match on code page 65001 (CP_UTF8); any other console code page gives false.
bool terminalIsUtf8() {
  return ::GetConsoleOutputCP() == CP_UTF8;
}

} // namespace kvcli
