// One refresh tick as the window posts it to the instrument session and gets
// it back: what the window knew when it asked, and everything read.
#pragma once

#include "app/registers/PanelSnapshots.h"
#include "app/registers/RefreshRead.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kv {

struct TickRequest {
  std::int32_t deviceId = 0;
  int slot = 0;              // the panels' turn in the one-second cycle
  bool readDeviceErrors = false;
  bool wasConnected = false; // the window showed a connection after the last tick
  MeasurementsReadInput measurements;
  bool needFeedList = false;
  bool expandResolution = false;
  double generatorFreq = 0;
  bool sineWave = false;
  // Jobs the session had been given when the tick was posted, the tick
  // included: anything posted later may change settings the tick read.
  std::uint64_t jobsPosted = 0;
  std::uint64_t operationsStarted = 0;
};

struct PanelReads {
  MeasurementsSnapshot measurements;
  LineStateSnapshot lineState;
  GeneratorSnapshot generator;
  DigitalIoSnapshot digitalIO;
  TerminalsSnapshot terminals;
  std::optional<CaptureSnapshot> capture; // only in a tick with turns
};

struct TickRead {
  ConnectionStatusRead status;
  // Read while connected (with the panels' turns), or once, reading only,
  // right after the link was lost.
  std::optional<PanelReads> panels;
  std::vector<AsyncResponseRead> async;
};

// The tick's commands, in the documented order.
TickRead ReadTick(ApiSystem &api, const TickRequest &request);

} // namespace kv
