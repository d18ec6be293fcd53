// The dc and ac meters of one measured quantity (slot 0 dc, slot 1 ac). A slot
// either shows the minimum and maximum its caller supplies or keeps its own,
// restarted by the first reading after ClearMinMax.
#pragma once

#include "app/panels/clsLevelMeter.h"
#include "app/registers/MeasurementReadings.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv::panels {

class clsLevelMeterPair {
public:
  void Init(kvLevelMeter *ctrlLevelMeter_A, kvLevelMeter *ctrlLevelMeter_B, bool UseLocalMinMax_A,
            bool UseLocalMinMax_B);
  // Index 0 dc slot, 1 ac slot; any other index is ignored.
  void SetScale(int Index, double MinValue, double MaxValue, double MajorDivision, const std::string &Units);
  // CurrentReading comes back pinned when the reading is out of range.
  void SetReadings(int Index, double &CurrentReading, double MinimumReading, double MaximumReading,
                   std::int32_t MeasurementFlags, bool IsIncreasedDisplayResolution);
  void ClearMinMax();
  void setShowMinMax(bool IsShown);

  // For tests and the panel: one slot's meter and its own minimum/maximum.
  const clsLevelMeter &meter(int Index) const { return slots_[static_cast<std::size_t>(Index)].meter; }
  const measure::MinMaxTracker &localMinMax(int Index) const {
    return slots_[static_cast<std::size_t>(Index)].local;
  }

private:
  struct Slot {
    clsLevelMeter meter;
    bool UseLocalMinMax = false;
    measure::MinMaxTracker local; // reset pending until the first reading
  };
  std::array<Slot, 2> slots_;
};

} // namespace kv::panels
