/*
 * The communication log keeps recent entries in a fixed ring of kCapacity slots guarded by one
 * mutex. AddCommLogEntry stamps each entry with the clock's UTC time, passes it to the optional
 * sink and advances the write index, pushing the read index on when the ring is full.
 * ReadCommLogEntry moves the oldest unread value out. FormatCommLogEntry reads one entry and
 * builds its line through FormatCommLogLine, which takes text from CommLogValue::toText and colour
 * from CommLogKindName.
 */
#include "app/diagnostics/modLogger.h"

#include "app/utility/NumberText.h"

#include <cstdio>

namespace kv {

std::string CommLogValue::toText() const {
  switch (type_) {
  case Int16:
  case Int32:
  case Byte:
    // The factories store all three integer types as int64, so this get matches the storage.
    return std::to_string(std::get<std::int64_t>(value_));
  case Boolean:
    // Booleans are stored as -1 or 0; any nonzero value shows as "True".
    return std::get<std::int64_t>(value_) != 0 ? "True" : "False";
  case Single:
  case Double:
    return invariantNumberText(std::get<double>(value_));
  case Currency:
    // Stored units are the value times 10000, so 12345 units stand for 1.2345.
    return invariantNumberText(static_cast<double>(std::get<std::int64_t>(value_)) / 10000.0);
  case Text:
    return std::get<std::string>(value_);
  case ByteArray: {
    const auto &b = std::get<std::vector<std::uint8_t>>(value_);
    // Bytes are shown as raw characters, not as hex.
    return std::string(b.begin(), b.end());
  }
  default:
    // Values made by unknown() carry no data and land here.
    return "(unconvertable)";
  }
}

std::string CommLogKindName(std::int32_t kind, RgbColour &colour) {
  switch (static_cast<CommLogKind>(kind)) {
  case CommLogKind::Error:
    colour = {128, 0, 0};
    return "Error";
  case CommLogKind::Comm:
    colour = {128, 128, 0};
    return "Comm";
  case CommLogKind::FrameTX:
    colour = {0, 0, 128};
    return "FrameTX";
  case CommLogKind::FrameRX:
    colour = {0, 128, 0};
    return "FrameRX";
  }
  colour = {0, 0, 0};
  return "(?\?\?)";
}

CommLog::CommLog(const Clock &clock) : clock_(clock) {}

void CommLog::InitCommLog() {
  std::lock_guard lock(mutex_);
  ring_ = {};
  writeIndex_ = 0;
  readIndex_ = 0;
  dropped_ = 0;
}

void CommLog::AddCommLogEntry(CommLogValue value, std::int32_t kind) {
  std::lock_guard lock(mutex_);
  CommLogEntry &slot = ring_[static_cast<std::size_t>(writeIndex_)];
  slot.Kind = kind;
  slot.Time = clock_.utcNow();
  slot.ValueType = value.typeCode();
  slot.Value = std::move(value);
  if (sink_) {
    // The sink runs while the mutex is held, and std::mutex is not recursive, so a sink must not
    // call back into this log.
    sink_(slot);
  }
  writeIndex_ = (writeIndex_ + 1) % kCapacity;
  // Equal indices mean empty, so one slot always stays unused: at most kCapacity − 1 unread
  // entries, and the oldest unread one is skipped when a write would close the gap.
  if (writeIndex_ == readIndex_) {
    readIndex_ = (readIndex_ + 1) % kCapacity; // full: the oldest unread entry is lost
    dropped_ += 1;
  }
}

bool CommLog::ReadCommLogEntry(CommLogValue &value, std::int32_t &valueType, std::int32_t &kind,
                               UtcTime &time) {
  std::lock_guard lock(mutex_);
  if (readIndex_ == writeIndex_) {
    return false;
  }
  CommLogEntry &slot = ring_[static_cast<std::size_t>(readIndex_)];
  value = std::move(slot.Value);
  // Clears the slot so its string or byte vector is not kept alive until the slot is overwritten.
  slot.Value = {};
  valueType = slot.ValueType;
  kind = slot.Kind;
  time = slot.Time;
  readIndex_ = (readIndex_ + 1) % kCapacity;
  return true;
}

std::string FormatCommLogLine(const CommLogEntry &entry, RgbColour &colour) {
  const UtcTime &t = entry.Time;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "h%02um%02us%02u.%03u : ", unsigned{t.hour}, unsigned{t.minute},
                unsigned{t.second}, unsigned{t.millisecond});
  std::string name = CommLogKindName(entry.Kind, colour);
  // Kind names are right-aligned to 8 characters, e.g. "Error" becomes "   Error".
  if (name.size() < 8) {
    name.insert(0, 8 - name.size(), ' ');
  }
  std::string text = stamp;
  text += name;
  text += ": (";
  text += std::to_string(entry.ValueType);
  text += ") ";
  text += entry.Value.toText();
  return text;
}

bool CommLog::FormatCommLogEntry(std::string &text, std::int32_t &kind, RgbColour &colour) {
  CommLogEntry entry;
  text.clear();
  // ReadCommLogEntry takes the lock itself, so this method holds none while formatting.
  if (!ReadCommLogEntry(entry.Value, entry.ValueType, entry.Kind, entry.Time)) {
    // On an empty log the caller gets empty text, kind 0 and black.
    kind = 0;
    colour = {};
    return false;
  }
  kind = entry.Kind;
  text = FormatCommLogLine(entry, colour);
  return true;
}

} // namespace kv

namespace kv {

void CommLog::setEntrySink(EntrySink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

std::int64_t CommLog::droppedCount() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

} // namespace kv
