#include "app/transport/WaitInterrupt.h"

#include <windows.h>

namespace kv {

// Manual-reset: a raise stays set for every wait that looks until clear(),
// as the pipe stays readable until it is read empty.
WaitInterrupt::WaitInterrupt() {
  handle_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  raiseEnd_ = handle_;
}

WaitInterrupt::~WaitInterrupt() {
  if (handle_ != nullptr) {
    ::CloseHandle(handle_);
  }
}

void WaitInterrupt::raise() {
  if (handle_ != nullptr) {
    ::SetEvent(handle_);
  }
}

void WaitInterrupt::clear() {
  if (handle_ != nullptr) {
    ::ResetEvent(handle_);
  }
}

} // namespace kv
