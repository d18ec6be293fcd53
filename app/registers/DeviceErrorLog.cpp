/*
 * Walks the instrument's error log through a reader passed in by the caller, so the bounding rules
 * can run against a made-up chain. ReadDeviceErrorLog plugs in the real entry read, and
 * DeviceErrorLogCutDetail words a walk that ended early.
 */
#include "app/registers/DeviceErrorLog.h"

#include "app/registers/modApiRingGenerator.h"

#include <algorithm>
#include <unordered_set>

namespace kv {

DeviceErrorLogWalk WalkDeviceErrorLog(std::int32_t reportedCount, const DeviceErrorEntryReader &read) {
  DeviceErrorLogWalk walk;
  const std::int32_t bound = std::clamp(reportedCount, 0, kMaxDeviceErrorLogEntries);
  std::unordered_set<std::int32_t> seen;
  std::int32_t index = -1;
  // Reads also counts entries with a negative class, so skipped entries still use up the bound.
  while (walk.Reads < bound) {
    DeviceErrorLogEntry entry;
    std::int32_t next = -1;
    // A failed read returns what was gathered so far, with Cut left false.
    if (read(index, entry, next) != 0) {
      return walk;
    }
    ++walk.Reads;
    // The starting index -1 enters the set too, but a negative next ends the walk before the set
    // is checked.
    seen.insert(index);
    if (entry.Class >= 0) {
      walk.Entries.push_back(std::move(entry));
    }
    if (next < 0) {
      return walk;
    }
    if (seen.count(next) != 0) {
      walk.Cut = true;
      walk.RepeatedIndex = next;
      return walk;
    }
    index = next;
  }
  // The count is used up while the chain still points on (a count of 0 or
  // less reads nothing at all, as before).
  walk.Cut = walk.Reads > 0;
  return walk;
}

DeviceErrorLogWalk ReadDeviceErrorLog(ApiSystem &api, std::int32_t DeviceID, std::int32_t reportedCount) {
  return WalkDeviceErrorLog(reportedCount,
                            [&api, DeviceID](std::int32_t index, DeviceErrorLogEntry &e, std::int32_t &next) {
                              // Class is set to the requested index before the call, which passes
                              // it in the class slot.
                              e.Class = index;
                              return ReadDeviceErrorEntry(api, DeviceID, e.Class, e.Flags, e.Code, e.Count,
                                                          e.TimeMs, next, e.Message);
                            });
}

std::string DeviceErrorLogCutDetail(const DeviceErrorLogWalk &walk, std::int32_t reportedCount) {
  std::string why;
  // A repeated index is named first. Otherwise a count above the cap is named. Otherwise the chain
  // simply outran the count, as when 3 entries were counted and a fourth link still pointed on.
  if (walk.RepeatedIndex >= 0) {
    why = "the instrument gave entry index " + std::to_string(walk.RepeatedIndex) + " a second time";
  } else if (reportedCount > kMaxDeviceErrorLogEntries) {
    why = "the instrument counted " + std::to_string(reportedCount) + " entries; at most " +
          std::to_string(kMaxDeviceErrorLogEntries) + " are read";
  } else {
    why = "the entries went on past the " + std::to_string(reportedCount) + " the instrument counted";
  }
  return "The log was cut after " + std::to_string(walk.Reads) + " entries: " + why +
         ". The log is cleared all the same.";
}

} // namespace kv
