/*
 * Configures one kvLevelMeter and feeds it readings. Init stores the control, lays it out as one
 * column with three displays and three min/max texts, shows only the reading and resets the
 * resolution flag. SetScaleRange sets a linear scale, and setShowMinMax toggles the parts numbered
 * 1 and 3. SetReadings colours the reading green, or red with the value pinned when out of range,
 * then pushes all levels in one update. Every method returns without effect until Init has stored
 * a non-null control.
 */
#include "app/panels/clsLevelMeter.h"

#include "app/registers/MeasureFlags.h"
#include "app/registers/MeasurementReadings.h"
#include "app/utility/ui/qtTextEncoding.h"
#include "controls/levelmeter/kvLevelMeter.h"

#include <vector>

namespace kv::panels {

namespace {

// Positions in both the column's displays and the min/max texts, which the control numbers from 1.
constexpr int kMinimum = 1;
constexpr int kReading = 2;
constexpr int kMaximum = 3;

// The shape every measurement meter has: one column holding a peak line for
// the minimum, a bar for the reading and a peak line for the maximum, three
// min/max texts beside it, and the scale labels on the left so the texts have
// the right-hand side to themselves.
void layOut(kvLevelMeter &m) {
  // Auto-update stays off while the layout changes and comes back on at the end, so the control
  // does not redraw after each step.
  m.setAutoUpdate(false);
  if (m.NumLevelMeters() < 1) {
    m.Add();
  }
  const auto column = m.LevelMeter(1);
  // Brings the column to exactly three displays whatever it held before: new ones start as bar
  // graphs, and surplus ones are removed from the last.
  while (column->NumLevelDisplays() < 3) {
    column->AddLevelDisplay("BarGraph");
  }
  while (column->NumLevelDisplays() > 3) {
    column->RemoveLevelDisplay(column->NumLevelDisplays());
  }
  while (m.MinMax_Count() < 3) {
    m.MinMax_Add();
  }
  m.setShowScaleOn(ekv_scale_left);
  m.setScaleMargin(46);
  m.setTopBottomMargin(12);
  m.setUnitMargin(4);
  m.setMinMaxMargin(16);
  m.setMinMaxWidth(44);
  column->setWidth(26);
  // Displays 1 and 3 become peak lines; display 2 becomes a bar at 64% width with no level text.
  for (int k : {kMinimum, kMaximum}) {
    const auto peak = column->LevelDisplay(k);
    peak->setStyle("PeakLine");
    peak->setBorderWidth(2);
    peak->setColour_Border(kvRGB(0, 64, 128));
  }
  const auto bar = column->LevelDisplay(kReading);
  bar->setStyle("BarGraph");
  bar->setWidthPercent(64);
  bar->setShowLevel(false);
  bar->setGradient(ekvgd_Left);
  for (int k = 1; k <= 3; ++k) {
    m.MinMax(k)->Font() = FontSpec{"Arial", 8};
  }
  m.setAutoUpdate(true);
}

} // namespace

void clsLevelMeter::Init(kvLevelMeter *ctrlLevelMeter) {
  ctrl_ = ctrlLevelMeter;
  if (ctrl_ == nullptr) {
    return;
  }
  kvLevelMeter &m = *ctrl_;
  // Hidden during setup and shown only once every setting is in place.
  m.setVisible(false);
  layOut(m);
  m.setColour_Background(kvRGB(255, 255, 255));
  m.setColour_Mask(kvRGB(255, 255, 0));
  for (int k = 1; k <= 3; ++k) {
    const auto text = m.MinMax(k);
    text->setSuffix(" ");
    text->setLevel(0);
    // Only the reading's text starts visible; the minimum and maximum wait for
    // setShowMinMax(true).
    text->setVisible(k == kReading);
    text->setLevelFormat("0.0");
  }
  for (int k : {kMinimum, kMaximum}) {
    m.MinMax(k)->setColour_Background(kvRGB(200, 200, 255));
    m.MinMax(k)->setColour_Border(kvRGB(0, 64, 128));
  }
  const auto column = m.LevelMeter(1);
  for (int k = 1; k <= 3; ++k) {
    column->LevelDisplay(k)->setVisible(k == kReading);
    column->LevelDisplay(k)->setLevel(0);
  }
  column->LevelDisplay(kReading)->setDrawnFromZero(true);
  m.setScaleFormat(QStringLiteral("0"));
  m.setTransparentBackground(true);
  m.setArrowScale(0.6);
  m.setVisible(true);
  // Matches the "0.0" format just set, so SetReadings reformats only when the flag changes.
  increasedResolution_ = false;
}

void clsLevelMeter::SetScaleRange(double Minimum, double Maximum, double MajorDivision, const std::string &Units) {
  if (ctrl_ == nullptr) {
    return;
  }
  ctrl_->setScaleMin(Minimum);
  ctrl_->setScaleMax(Maximum);
  // Always linear, whatever the scale was before.
  ctrl_->setLogScale(false);
  ctrl_->setMajorDivision(MajorDivision);
  ctrl_->setUnits(instrumentText(Units));
}

void clsLevelMeter::setShowMinMax(bool IsShown) {
  if (ctrl_ == nullptr) {
    return;
  }
  for (int k : {kMinimum, kMaximum}) {
    if (const auto text = ctrl_->MinMax(k)) {
      text->setVisible(IsShown);
    }
  }
  if (const auto column = ctrl_->LevelMeter(1)) {
    for (int k : {kMinimum, kMaximum}) {
      if (const auto display = column->LevelDisplay(k)) {
        display->setVisible(IsShown);
      }
    }
  }
}

void clsLevelMeter::SetReadings(double &CurrentReading, double MinimumReading, double MaximumReading,
                                std::int32_t MeasurementFlags, bool IsIncreasedDisplayResolution) {
  if (ctrl_ == nullptr) {
    return;
  }
  kvLevelMeter &m = *ctrl_;
  // The text formats change only when the flag flips: true gives three decimals and false gives
  // one.
  if (IsIncreasedDisplayResolution != increasedResolution_) {
    increasedResolution_ = IsIncreasedDisplayResolution;
    for (int k = 1; k <= 3; ++k) {
      if (const auto text = m.MinMax(k)) {
        text->setLevelFormat(IsIncreasedDisplayResolution ? "0.000" : "0.0");
      }
    }
  }

  const auto column = m.LevelMeter(1);
  const auto bar = column ? column->LevelDisplay(kReading) : nullptr;
  const auto text = m.MinMax(kReading);
  if (levelFlags(MeasurementFlags).outOfRange) {
    if (bar) {
      bar->setColour_Level1(kvRGB(255, 200, 200));
      bar->setColour_Level2(kvRGB(255, 0, 0));
    }
    // Pinned before the levels are built, so the bar, the text and the caller all get the same
    // pinned value.
    CurrentReading = measure::pinnedReading(CurrentReading, m.ScaleMin(), m.ScaleMax());
    if (text) {
      text->setColour_Background(kvRGB(255, 200, 200));
      text->setColour_Border(kvRGB(128, 0, 0));
    }
  } else {
    if (bar) {
      bar->setColour_Level1(kvRGB(200, 255, 200));
      bar->setColour_Level2(kvRGB(0, 255, 0));
    }
    if (text) {
      text->setColour_Background(kvRGB(200, 255, 200));
      text->setColour_Border(kvRGB(0, 128, 0));
    }
  }

  // Index 0 of both arrays is not used by the control.
  const std::vector<double> levels{0.0, MinimumReading, CurrentReading, MaximumReading};
  // Example: levels {0, 2, 5, 9} give the column minimum 2, reading 5 and maximum 9.
  const std::vector<std::vector<double>> levels2D{{}, levels};
  // Both updates happen while auto-update is off, so the control redraws once.
  m.setAutoUpdate(false);
  m.UpdateAllLevels(levels2D);
  m.UpdateMinMaxDisplays(levels);
  m.setAutoUpdate(true);
}

} // namespace kv::panels
