/*
 * Starts and stops ringing and loads sequencer text through the ring generator's register helpers.
 * LoadSequence first stops everything with SetState, writes the text in chunks, then reads back
 * how many characters the instrument holds and compares that with the text length.
 */
#include "app/registers/CadenceTransfer.h"

#include "app/registers/modApiRingGenerator.h"

#include <algorithm>

namespace kv {

namespace {

// Keeps the first nonzero code and ignores later ones, while the caller still runs every step.
void keepFirstFailure(std::int32_t &first, std::int32_t result) {
  if (first == 0) {
    first = result;
  }
}

} // namespace

std::int32_t SetState(ApiSystem &api, std::int32_t DeviceID, bool IsEnabled) {
  std::int32_t first = 0;
  keepFirstFailure(first, SequencerControl(api, DeviceID, kSequencerStop));
  keepFirstFailure(first, SetGeneratorState(api, DeviceID, 0));
  if (IsEnabled) {
    keepFirstFailure(first, SequencerControl(api, DeviceID, kSequencerRun));
  }
  return first;
}

SequenceTransfer LoadSequence(ApiSystem &api, std::int32_t DeviceID, const std::string &SequencerText) {
  SequenceTransfer t;
  SetState(api, DeviceID, false);
  // Chunk results are not checked one by one: the count check below catches a lost chunk.
  for (std::size_t at = 0; at < SequencerText.size(); at += kSequenceChunk) {
    // For example, 300 characters go out at offsets 0, 128 and 256 with lengths 128, 128 and 44.
    // Only the first has the append flag false.
    const std::size_t length = std::min(kSequenceChunk, SequencerText.size() - at);
    WriteSequencerText(api, DeviceID, at > 0, SequencerText.substr(at, length));
  }
  // The loop sends nothing for empty text, so a single write with the append flag false is sent
  // instead.
  if (SequencerText.empty()) {
    WriteSequencerText(api, DeviceID, false, SequencerText);
  }
  t.sent = static_cast<std::int32_t>(SequencerText.size());
  t.result = GetSequencerTextInfo(api, DeviceID, t.held, t.space);
  if (t.result != 0) {
    t.message = "Unable to read how much of the ringing cadence the instrument holds.";
    return t;
  }
  // Complete only when the count held equals the text length exactly.
  t.complete = t.held == t.sent;
  if (!t.complete) {
    t.message = "Unable to transfer the ringing cadence.  \n" + std::to_string(t.held) +
                " bytes sent, should be " + std::to_string(t.sent) + ".  Space for " +
                std::to_string(t.space) + " more characters.";
  }
  return t;
}

} // namespace kv
