#include "cli/Interrupts.h"

#include <windows.h>

namespace kvcli {

namespace {

// The console calls its control handler on a thread of its own and passes it
// nothing of ours, so the event it sets has to be where the handler finds it.
HANDLE interruptEvent = nullptr;

BOOL WINAPI onConsoleControl(DWORD type) {
  if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT) {
    ::SetEvent(interruptEvent);
    return TRUE; // taken: the program ends its waits and cleans up itself
  }
  return FALSE;
}

} // namespace

void blockInterrupts() {
  if (interruptEvent == nullptr) {
    interruptEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (interruptEvent != nullptr) {
      ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
    }
  }
}

kv::InterruptHandle openInterruptDescriptor() {
  return interruptEvent;
}

void closeInterruptDescriptor(kv::InterruptHandle) {
  // The event lives as long as the handler that may still set it.
}

bool waitOrInterrupt(long ms) {
  if (interruptEvent == nullptr) {
    ::Sleep(static_cast<DWORD>(ms < 0 ? 0 : ms));
    return false;
  }
  if (::WaitForSingleObject(interruptEvent, static_cast<DWORD>(ms < 0 ? 0 : ms)) != WAIT_OBJECT_0) {
    return false;
  }
  // Ctrl-C and Ctrl-Break together are one interrupt: none may stay pending
  // and cut short the steps that stop the instrument.
  ::ResetEvent(interruptEvent);
  return true;
}

bool interrupted() {
  return waitOrInterrupt(0);
}

} // namespace kvcli
