// One named ringing cadence: its script, and the sequencer text of its last
// compilation. A cadence is dirty while that text does not reflect the script.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace kv {

class clsCadence {
public:
  clsCadence() = default;

  // Slot number in the cadence library.
  std::int32_t IDnum() const { return idNum_; }
  // Links a list entry to its library slot: IDnum in decimal.
  std::string Tag() const { return std::to_string(idNum_); }

  const std::string &Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  const std::string &Source() const { return source_; }
  void SetSource(std::string source) {
    source_ = std::move(source);
    isDirty_ = true;
  }

  const std::string &SequencerText() const { return sequencerText_; }
  const std::string &ErrorMsg() const { return errorMsg_; }
  std::int32_t ErrorPos() const { return errorPos_; }
  bool IsDirty() const { return isDirty_; }

  // Every script begins with its own NAME line, so the name survives in the source.
  void Initialize(std::int32_t idNum, const std::string &name, const std::string &source);

  // Compiles Source; on success the cadence is clean and takes the name the
  // script gives itself.
  bool Compile();

private:
  std::int32_t idNum_ = 0;
  std::string name_ = "Cadence";
  std::string source_;
  std::string sequencerText_;
  std::string errorMsg_;
  std::int32_t errorPos_ = 0;
  bool isDirty_ = true;
};

} // namespace kv
