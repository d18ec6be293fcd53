// Transferring a compiled cadence to the sequencer, and starting and stopping
// ringing: one copy for the generator panel and kv5220, so that the desktop
// and the bench leave the instrument in the same state.
#pragma once

#include "app/protocol/modApiSystem.h"

#include <cstdint>
#include <string>

namespace kv {

// The sequencer text goes out in chunks of at most this many characters.
inline constexpr std::size_t kSequenceChunk = 128;

struct SequenceTransfer {
  bool complete = false;
  std::int32_t result = 0; // of the count read; 0 when it answered
  std::int32_t sent = 0;   // characters sent: the text length
  std::int32_t held = 0;   // characters the instrument holds
  std::int32_t space = 0;  // room left for more
  std::string message;     // why the transfer is not complete
};

// Stops the sequencer and the generator, sends the text in chunks of at most
// 128 characters (the first replaces the sequencer text, the others append),
// then compares the count the instrument holds with the count sent. A failed
// count read leaves the transfer incomplete with its result code (the error
// is queued on the device); `message` then says so, and a window that lists
// the queued errors may show it only when `result` is 0.
SequenceTransfer LoadSequence(ApiSystem &api, std::int32_t DeviceID, const std::string &SequencerText);

// Stops the sequencer and the generator, then runs the sequencer when
// IsEnabled. Every step is sent; the result is the first failing code, 0 when
// all succeeded.
std::int32_t SetState(ApiSystem &api, std::int32_t DeviceID, bool IsEnabled);

} // namespace kv
