/*
 * Builds three level meters side by side and animates them with synthetic readings each time step
 * is called. Two are set up like the measurements panel and one is logarithmic. meters_ and
 * readings_ share indices (dc, ac, log), and each Reading keeps the running minimum and maximum.
 * step derives new values from the tick count and pushes them into the meters with auto-update
 * off.
 */
#include "controls/gallery/LevelMeterPage.h"

#include "controls/levelmeter/kvLevelMeter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace kv {

namespace {

// The configuration the measurements panel gives each of its meters.
void configureLikeThePanel(kvLevelMeter &m, double min, double max, double division, const QString &units) {
  // Auto-update stays off until the last line, so all the setters below are applied together.
  m.setAutoUpdate(false);
  m.setColour_Background(kvRGB(255, 255, 255));
  m.setColour_Mask(kvRGB(255, 255, 0));
  // Three min/max labels are created: the first and third get coloured backgrounds and borders,
  // and the second keeps its defaults.
  for (int k = 1; k <= 3; ++k) {
    auto label = m.MinMax_Add();
    label->setSuffix(" ");
    label->setLevel(0);
    label->setLevelFormat("0.0");
    if (k != 2) {
      label->setColour_Background(kvRGB(200, 200, 255));
      label->setColour_Border(kvRGB(0, 64, 128));
    }
  }
  auto column = m.LevelMeter(1);
  column->AddLevelDisplay("BarGraph");
  column->AddLevelDisplay("BarGraph");
  // Of the column's three displays, 1 and 3 are hidden, and 2 draws from zero without its value
  // text.
  column->LevelDisplay(1)->setVisible(false);
  column->LevelDisplay(3)->setVisible(false);
  column->LevelDisplay(2)->setDrawnFromZero(true);
  column->LevelDisplay(2)->setShowLevel(false);
  m.setScaleFormat("0");
  m.setTransparentBackground(true);
  m.setArrowScale(0.6);
  m.setScaleMin(min);
  m.setScaleMax(max);
  m.setMajorDivision(division);
  m.setUnits(units);
  m.setUnitMargin(4);
  m.setAutoUpdate(true);
}

QWidget *captioned(kvLevelMeter *meter, const QString &caption) {
  auto *box = new QWidget;
  auto *layout = new QVBoxLayout(box);
  layout->addWidget(new QLabel(caption));
  layout->addWidget(meter, 1);
  return box;
}

} // namespace

// The first value seeds min and max, so the initial zeros never count as extremes; e.g. a first
// value of -48 gives min = max = -48, and a later 60 raises max to 60.
void LevelMeterPage::Reading::track(double v) {
  value = v;
  if (reset) {
    min = max = v;
    reset = false;
  }
  min = std::min(min, v);
  max = std::max(max, v);
}

LevelMeterPage::LevelMeterPage(QWidget *parent) : QWidget(parent) {
  auto *row = new QHBoxLayout(this);

  auto *dc = new kvLevelMeter;
  dc->setMinimumSize(190, 320);
  configureLikeThePanel(*dc, -300, 300, 50, QStringLiteral("V(dc)"));

  auto *ac = new kvLevelMeter;
  ac->setMinimumSize(190, 320);
  configureLikeThePanel(*ac, 0, 160, 20, QStringLiteral("V(rms)"));
  // The present reading as a peak line beside the bar, with its value shown.
  ac->LevelMeter(1)->LevelDisplay(2)->setShowLevel(true);

  auto *log = new kvLevelMeter;
  log->setMinimumSize(240, 320);
  log->setAutoUpdate(false);
  log->setColour_Background(kvRGB(255, 255, 255));
  log->setLogScale(true);
  log->setScaleMin(1);
  log->setScaleMax(1e6);
  log->setScaleFormat("0");
  log->setUnits(QStringLiteral("Ohm"));
  log->setUnitMargin(4);
  auto column = log->LevelMeter(1);
  column->setGradient(ekvgd_Right);
  auto bar = column->LevelDisplay(1);
  bar->setColour_Level1(kvRGB(255, 220, 160));
  bar->setColour_Level2(kvRGB(230, 120, 0));
  bar->setColour_Border(kvRGB(160, 80, 0));
  bar->setFixedGradient(true);
  bar->setGradient(ekvgd_Bottom);
  bar->setShowLevel(false);
  auto peak = column->AddLevelDisplay("PeakLine");
  peak->setBorderWidth(2);
  peak->setColour_Border(kvRGB(200, 0, 0));
  auto label = log->MinMax_Add();
  label->setLevelLink(bar);
  label->setLevelFormat("0");
  label->setSuffix(" Ohm");
  log->setAutoUpdate(true);

  // The order here is the one readings_ and step rely on.
  meters_ = {dc, ac, log};
  row->addWidget(captioned(dc, QStringLiteral("Line voltage, dc")));
  row->addWidget(captioned(ac, QStringLiteral("Line voltage, ac")));
  row->addWidget(captioned(log, QStringLiteral("Load impedance (log scale)")));
  row->addStretch(1);
}

void LevelMeterPage::showReading(kvLevelMeter &meter, const Reading &r) {
  // As the panel does it: one layout and one paint per reading.
  meter.setAutoUpdate(false);
  meter.UpdateAllLevels({{}, {0, r.min, r.value, r.max}});
  meter.UpdateMinMaxDisplays({0, r.min, r.value, r.max});
  meter.setAutoUpdate(true);
}

void LevelMeterPage::step() {
  ++tick_;
  // t advances 0.05 per tick, so under the gallery's 50 ms tick it tracks elapsed seconds.
  const double t = tick_ * 0.05;
  // A ringing burst on a -48 V line: dc swinging, ac rms rising and falling.
  readings_[0].track(-48 + 180 * std::sin(2 * std::numbers::pi * 0.3 * t) + 20 * std::sin(7 * t));
  // 75 ± 70 at 0.2 Hz stays within 5..145, inside the 0..160 scale.
  readings_[1].track(std::max(0.0, 75 + 70 * std::sin(2 * std::numbers::pi * 0.2 * t)));
  showReading(*meters_[0], readings_[0]);
  showReading(*meters_[1], readings_[1]);

  // 10^(3.5 ± 2) spans about 31.6 Ohm to 316 kOhm, inside the 1..1e6 log scale.
  const double ohms = std::pow(10.0, 3.5 + 2.0 * std::sin(2 * std::numbers::pi * 0.1 * t));
  readings_[2].track(ohms);
  meters_[2]->setAutoUpdate(false);
  // Only the present value and the running maximum are sent; the log meter's label was linked to
  // the bar in the constructor, so no UpdateMinMaxDisplays call is made.
  meters_[2]->UpdateAllLevels({{}, {0, ohms, readings_[2].max}});
  meters_[2]->setAutoUpdate(true);
}

} // namespace kv
