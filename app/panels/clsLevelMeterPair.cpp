/*
 * Routes dc and ac readings to two clsLevelMeter slots. For a slot that keeps its own minimum and
 * maximum, each reading first goes into its tracker, and the tracker's values replace the ones the
 * caller passed.
 */
#include "app/panels/clsLevelMeterPair.h"

namespace kv::panels {

namespace {
// SetScale and SetReadings drop any other index; the meter accessors do not check it.
bool validSlot(int index) { return index == 0 || index == 1; }
} // namespace

void clsLevelMeterPair::Init(kvLevelMeter *ctrlLevelMeter_A, kvLevelMeter *ctrlLevelMeter_B, bool UseLocalMinMax_A,
                             bool UseLocalMinMax_B) {
  slots_[0].meter.Init(ctrlLevelMeter_A);
  slots_[1].meter.Init(ctrlLevelMeter_B);
  slots_[0].UseLocalMinMax = UseLocalMinMax_A;
  slots_[1].UseLocalMinMax = UseLocalMinMax_B;
  // Both trackers restart, so the local minimum and maximum begin from the next reading.
  ClearMinMax();
}

void clsLevelMeterPair::SetScale(int Index, double MinValue, double MaxValue, double MajorDivision,
                                 const std::string &Units) {
  if (validSlot(Index)) {
    slots_[static_cast<std::size_t>(Index)].meter.SetScaleRange(MinValue, MaxValue, MajorDivision, Units);
  }
}

void clsLevelMeterPair::SetReadings(int Index, double &CurrentReading, double MinimumReading, double MaximumReading,
                                    std::int32_t MeasurementFlags, bool IsIncreasedDisplayResolution) {
  if (!validSlot(Index)) {
    return;
  }
  Slot &slot = slots_[static_cast<std::size_t>(Index)];
  if (slot.UseLocalMinMax) {
    // Tracked before the meter pins the reading, so the local minimum and maximum hold the raw
    // value rather than the pinned one.
    slot.local.track(CurrentReading);
    MinimumReading = slot.local.minimum;
    MaximumReading = slot.local.maximum;
  }
  slot.meter.SetReadings(CurrentReading, MinimumReading, MaximumReading, MeasurementFlags,
                         IsIncreasedDisplayResolution);
}

void clsLevelMeterPair::ClearMinMax() {
  for (Slot &slot : slots_) {
    slot.local.reset();
  }
}

void clsLevelMeterPair::setShowMinMax(bool IsShown) {
  for (Slot &slot : slots_) {
    slot.meter.setShowMinMax(IsShown);
  }
}

} // namespace kv::panels
