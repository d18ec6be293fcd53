// The communication log: a fixed ring of the last entries on the instrument
// link (errors, port open/close, frames sent, bytes received), read by the
// debug window. Nothing goes to disk. Safe to write and read from
// different threads.
#pragma once

#include "app/utility/kvClock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace kv {

enum class CommLogKind : std::int32_t { Error = 1, Comm = 2, FrameTX = 3, FrameRX = 4 };

struct RgbColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const RgbColour &, const RgbColour &) = default;
};

// The variant value of a log entry, tagged with the platform's variant type code.
class CommLogValue {
public:
  enum TypeCode : std::int32_t {
    Int16 = 2,
    Int32 = 3,
    Single = 4,
    Double = 5,
    Currency = 6, // fixed point, 4 decimals
    Text = 8,
    Boolean = 11,
    Byte = 17,
    ByteArray = 8209,
  };

  CommLogValue() = default;
  static CommLogValue int16(std::int16_t v) { return {Int16, std::int64_t{v}}; }
  static CommLogValue int32(std::int32_t v) { return {Int32, std::int64_t{v}}; }
  static CommLogValue single(float v) { return {Single, double{v}}; }
  static CommLogValue real(double v) { return {Double, v}; }
  // `units` is the value times 10000.
  static CommLogValue currency(std::int64_t units) { return {Currency, units}; }
  static CommLogValue text(std::string v) { return {Text, std::move(v)}; }
  static CommLogValue boolean(bool v) { return {Boolean, std::int64_t{v ? -1 : 0}}; }
  static CommLogValue byte(std::uint8_t v) { return {Byte, std::int64_t{v}}; }
  static CommLogValue bytes(std::vector<std::uint8_t> v) { return {ByteArray, std::move(v)}; }
  static CommLogValue bytes(const std::uint8_t *data, std::size_t count) {
    return {ByteArray, std::vector<std::uint8_t>(data, data + count)};
  }
  // A value of a type the log does not know how to show.
  static CommLogValue unknown(std::int32_t typeCode) { return {typeCode, std::monostate{}}; }

  std::int32_t typeCode() const { return type_; }
  // The value as the log line shows it.
  std::string toText() const;

  const auto &storage() const { return value_; }

private:
  using Storage = std::variant<std::monostate, std::int64_t, double, std::string, std::vector<std::uint8_t>>;
  CommLogValue(std::int32_t type, Storage v) : type_(type), value_(std::move(v)) {}

  std::int32_t type_ = 0;
  Storage value_;
};

struct CommLogEntry {
  std::int32_t Kind = 0;
  UtcTime Time;
  std::int32_t ValueType = 0;
  CommLogValue Value;
};

// The name of a kind and its colour; "(???)" in black for unknown kinds.
std::string CommLogKindName(std::int32_t kind, RgbColour &colour);

// One entry as the log shows it: "h14m05s23.456 :    Error: (8) DeviceID=1, …".
std::string FormatCommLogLine(const CommLogEntry &entry, RgbColour &colour);

class CommLog {
public:
  static constexpr int kCapacity = 500;
  // Called with every entry as it is added, before the ring may drop it.
  using EntrySink = std::function<void(const CommLogEntry &entry)>;

  explicit CommLog(const Clock &clock = SystemClock::instance());

  void InitCommLog();
  void AddCommLogEntry(CommLogValue value, std::int32_t kind);
  void AddCommLogEntry(CommLogValue value, CommLogKind kind) {
    AddCommLogEntry(std::move(value), static_cast<std::int32_t>(kind));
  }
  bool ReadCommLogEntry(CommLogValue &value, std::int32_t &valueType, std::int32_t &kind, UtcTime &time);
  bool FormatCommLogEntry(std::string &text, std::int32_t &kind, RgbColour &colour);

  // A reader that must see every entry (a log copied to a file or a terminal
  // during a long exchange) takes them here as they come; the ring keeps only
  // the newest 499 unread ones. An empty sink stops the copy.
  void setEntrySink(EntrySink sink);
  // Unread entries the full ring has overwritten since InitCommLog.
  std::int64_t droppedCount() const;

private:
  const Clock &clock_;
  std::array<CommLogEntry, kCapacity> ring_{};
  int writeIndex_ = 0;
  int readIndex_ = 0;
  std::int64_t dropped_ = 0;
  EntrySink sink_;
  // The instrument session writes the log while the debug window reads it.
  mutable std::mutex mutex_;
};

} // namespace kv
