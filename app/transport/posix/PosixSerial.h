// The POSIX side of a serial port: a terminal device node opened with
// open(), configured with termios, waited on with poll().
#pragma once

#include "app/transport/SerialDevice.h"

#include <memory>
#include <string>

namespace kv {

// The terminal settings a device had before this program configured it; they
// are put back when the port is closed.
struct SavedTerminal;
struct SavedTerminalDeleter {
  void operator()(SavedTerminal *saved) const;
};
using SavedTerminalPtr = std::unique_ptr<SavedTerminal, SavedTerminalDeleter>;

// Opens and configures a serial device node the way every port is used here:
// raw 8N1 at 115200, non-blocking, exclusive, no hang-up on close while it is
// ours. Returns the descriptor, or -1 with errno set; `why`, when given,
// receives a plain-words cause for refusals the system has no errno text for
// (the terminal this program runs in). `saved`, when given, receives the
// settings from before, for closeSerialDevice. Opening a tty on Linux raises
// DTR and RTS whatever is asked, as any program's open does.
int openSerialDevice(const std::string &path, SavedTerminalPtr *saved = nullptr, std::string *why = nullptr);
// Puts the saved settings back (when there are any) and closes the descriptor.
void closeSerialDevice(int fd, const SavedTerminal *saved);
// Whether the device can be opened as a port now: opened and closed again
// without changing any of its settings.
bool probeSerialDevice(const std::string &path);

} // namespace kv
