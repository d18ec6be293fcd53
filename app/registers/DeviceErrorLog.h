// The instrument's internal-error log as the refresh loop lists it: a walk
// from the first entry along each entry's "next index" until it is negative.
// The walk trusts nothing the instrument says about the chain: it ends at an
// index it has already read and after as many entries as the instrument
// counted (never more than kMaxDeviceErrorLogEntries), and then reports the
// log as cut, so a looping or endless chain can neither freeze the window nor
// fill the Errors box.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv {

class ApiSystem;

inline constexpr std::int32_t kMaxDeviceErrorLogEntries = 256;

struct DeviceErrorLogEntry {
  std::int32_t Class = 0;
  std::int32_t Flags = 0;
  std::int32_t Code = 0;
  std::int32_t Count = 0;
  std::int32_t TimeMs = 0;
  std::string Message;
};

struct DeviceErrorLogWalk {
  std::vector<DeviceErrorLogEntry> Entries; // the entries with a class of 0 or more, in log order
  std::int32_t Reads = 0;                   // entries read, listed or not
  bool Cut = false;                         // the chain still pointed on when the walk ended
  std::int32_t RepeatedIndex = -1;          // the index that came round again, or -1
};

// Reads the entry at `index` (-1: the first) into `entry` and its successor
// into `next`; a result other than 0 ends the walk where it is.
using DeviceErrorEntryReader =
    std::function<std::int32_t(std::int32_t index, DeviceErrorLogEntry &entry, std::int32_t &next)>;

// The walk over any reader; `reportedCount` is the entry count the instrument
// gave before it (the bound of the walk, capped at kMaxDeviceErrorLogEntries).
DeviceErrorLogWalk WalkDeviceErrorLog(std::int32_t reportedCount, const DeviceErrorEntryReader &read);

// The walk over ReadDeviceErrorEntry on the connection.
DeviceErrorLogWalk ReadDeviceErrorLog(ApiSystem &api, std::int32_t DeviceID, std::int32_t reportedCount);

// The Errors box's detail line of a cut walk: why it ended and how far it got.
std::string DeviceErrorLogCutDetail(const DeviceErrorLogWalk &walk, std::int32_t reportedCount);

} // namespace kv
