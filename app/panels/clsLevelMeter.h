// One measurement meter: the only code that talks to a kvLevelMeter control.
// It lays the control out as one bar column with three level displays and
// three min/max texts (1 the minimum, 2 the present reading, 3 the maximum),
// sets the scale, and shows each reading with a single repaint, red and pinned
// to the end of the scale when the reading is out of range.
//
// The control library has a class of the same name for its bar columns
// (kv::clsLevelMeter); this wrapper lives in kv::panels so both keep their
// names.
#pragma once

#include <cstdint>
#include <string>

namespace kv {
class kvLevelMeter;
}

namespace kv::panels {

class clsLevelMeter {
public:
  // Stores the control and configures it; a null control is kept as none.
  void Init(kvLevelMeter *ctrlLevelMeter);
  // ScaleMin, ScaleMax, LogScale (false), MajorDivision and Units, in that
  // order. Nothing without a control.
  void SetScaleRange(double Minimum, double Maximum, double MajorDivision, const std::string &Units);
  // Shows or hides the minimum and maximum (texts and level displays 1 and 3).
  void setShowMinMax(bool IsShown);
  // Shows minimum, reading and maximum. An out-of-range reading (flag 2) is
  // pinned to the end of the scale, and the pinned value is written back.
  void SetReadings(double &CurrentReading, double MinimumReading, double MaximumReading,
                   std::int32_t MeasurementFlags, bool IsIncreasedDisplayResolution);

  kvLevelMeter *control() const { return ctrl_; }

private:
  kvLevelMeter *ctrl_ = nullptr;
  bool increasedResolution_ = false;
};

} // namespace kv::panels
