// Transferring a compiled cadence and starting and stopping ringing, the way
// the generator panel of Kv5220Ctl does it, so that the bench and the desktop
// leave the instrument in the same state.
#pragma once

#include "app/protocol/modApiSystem.h"

#include <cstdint>
#include <string>

namespace kvcli {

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
// then compares the count the instrument holds with the count sent.
SequenceTransfer LoadSequence(kv::ApiSystem &api, std::int32_t DeviceID, const std::string &SequencerText);

// Stops the sequencer and the generator, then runs the sequencer when
// IsEnabled. Every step is sent; the result is the first failing code, 0 when
// all succeeded.
std::int32_t SetState(kv::ApiSystem &api, std::int32_t DeviceID, bool IsEnabled);

} // namespace kvcli
