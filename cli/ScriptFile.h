// Reading a cadence script: a file, or standard input for "-". The size is
// capped, so that a device node or a huge file given by mistake is refused
// instead of read for ever, and a read from a terminal ends on Ctrl-C.
#pragma once

#include "app/transport/SerialDevice.h"

#include <cstddef>
#include <string>

namespace kvcli {

inline constexpr std::size_t kMaxScriptBytes = 1 << 20;

// The bytes of the script, without a UTF-8 byte-order mark at its start;
// false with a message naming the file. `interrupt` (see
// openInterruptDescriptor) ends a wait for more input; `interrupted` then
// says so.
bool readScript(const std::string &file, std::string &text, std::string &error,
                kv::InterruptHandle interrupt = kv::kNoInterrupt, bool *interrupted = nullptr);

} // namespace kvcli
