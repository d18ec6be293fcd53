// Saving a kvLevelMeter to its host's property store and reading it back.
#include "controls/common/cls_GDI.h"
#include "controls/levelmeter/kvLevelMeter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kv {

namespace {

std::int64_t colourValue(kvColour c) {
  // Colours are stored as 64-bit integers.
  return static_cast<std::int64_t>(c);
}
std::int64_t whole(std::int32_t v) {
  // Whole-number properties are widened to 64 bits, as colours are.
  return v;
}
// Same family and size as the default font set by initProperties.
const FontSpec kDefaultScaleFont{"Arial", 8};

// Upper limits on what stored properties may create: a damaged count must not
// make the control build millions of objects.
constexpr std::int32_t kMaxStoredColumns = 1000;
constexpr std::int32_t kMaxStoredLabels = 1000;

std::string columnPrefix(std::int32_t i) {
  // Example: column 3's keys start with "LevelMtr3:".
  return "LevelMtr" + std::to_string(i) + ":";
}
std::string labelPrefix(std::int32_t k) {
  // Example: label 2's keys start with "MinMax2:".
  return "MinMax" + std::to_string(k) + ":";
}

} // namespace

void kvLevelMeter::writeProperties(PropertyStore &store) const {
  // Each default passed matches the value initProperties sets and the fallback readProperties uses
  // for the same key.
  store.WriteProperty("ValueMax", scaleMax_, 10.0);
  store.WriteProperty("ValueMin", scaleMin_, -60.0);
  store.WriteProperty("LogScale", logScale_, false);
  store.WriteProperty("MajorDivision", majorDivision_, 10.0);
  store.WriteProperty("NumMinorDivisions", whole(numMinorDivisions_), whole(4));
  store.WriteProperty("MajorTickLength", whole(majorTickLength_), whole(6));
  store.WriteProperty("MinorTickLength", whole(minorTickLength_), whole(2));
  store.WriteProperty("ScaleFmt", scaleFormat_.toStdString(), std::string("0.0"));
  store.WriteProperty("ScaleFont", cls_GDI::ToFontSpec(scaleFont_), kDefaultScaleFont);
  store.WriteProperty("ShowScaleOn", whole(showScaleOn_), whole(ekv_scale_both));
  store.WriteProperty("ScaleLabelMargin", whole(scaleMargin_), whole(40));
  store.WriteProperty("TopBottomMargin", whole(topBottomMargin_), whole(20));
  store.WriteProperty("mUnits", units_.toStdString(), std::string());
  store.WriteProperty("UnitMargin", whole(unitMargin_), whole(0));
  store.WriteProperty("Colour_Background", colourValue(colourBackground_), colourValue(kvRGB(255, 0, 255)));
  store.WriteProperty("Colour_Mask", colourValue(colourMask_), colourValue(kvRGB(255, 255, 0)));
  store.WriteProperty("Colour_Scale", colourValue(colourScale_), colourValue(kvRGB(100, 100, 100)));
  store.WriteProperty("Colour_ScaleText", colourValue(colourScaleText_), colourValue(kvRGB(0, 0, 0)));
  store.WriteProperty("Colour_Border", colourValue(colourBorder_), colourValue(kvRGB(0, 0, 0)));
  store.WriteProperty("TransparentBackground", transparentBackground_, true);
  store.WriteProperty("MinMaxVisible", minMaxVisible_, true);
  store.WriteProperty("MinMaxMargin", whole(minMaxMargin_), whole(30));
  store.WriteProperty("MinMaxWidth", whole(minMaxWidth_), whole(5));
  store.WriteProperty("MinMaxHeight", whole(minMaxHeight_), whole(0));
  store.WriteProperty("MinMaxPivot", whole(minMaxPivot_), whole(1));
  store.WriteProperty("ArrowScale", arrowScale_, 1.0);

  // The count comes before the columns' own keys; readProperties reads it to know how many
  // prefixes to load.
  store.WriteProperty("NumLevelMeters", whole(mLevelMeters.ItemCount()), whole(0));
  for (std::int32_t i = 1; i <= mLevelMeters.ItemCount(); ++i) {
    LevelMeter(i)->writeProperties(store, columnPrefix(i));
  }
  // Written through WritePropertyAlways, unlike the other keys, which are passed a default.
  store.WritePropertyAlways("NumMinMax", whole(MinMax_Count()));
  for (std::int32_t k = 1; k <= MinMax_Count(); ++k) {
    MinMax(k)->writeProperties(store, labelPrefix(k));
  }
}

void kvLevelMeter::readProperties(const PropertyStore &store) {
  const bool keep = autoUpdate_;
  autoUpdate_ = false;
  // Removes existing columns and labels, so the loaded ones replace them rather than being added
  // after them.
  Clear();
  scaleMax_ = store.ReadDouble("ValueMax", 10.0);
  scaleMin_ = store.ReadDouble("ValueMin", -60.0);
  logScale_ = store.ReadBool("LogScale", false);
  const double division = store.ReadDouble("MajorDivision", 10.0);
  // An invalid stored division falls back to 10, where setMajorDivision would keep the old value.
  majorDivision_ = (division > 0 && std::isfinite(division)) ? division : 10.0;
  numMinorDivisions_ = store.ReadInt("NumMinorDivisions", 4);
  majorTickLength_ = std::clamp(store.ReadInt("MajorTickLength", 6), -100000, 100000);
  minorTickLength_ = std::clamp(store.ReadInt("MinorTickLength", 2), -100000, 100000);
  scaleFormat_ = QString::fromStdString(store.ReadString("ScaleFmt", "0.0"));
  scaleFont_ = cls_GDI::ToQFont(store.ReadFont("ScaleFont", kDefaultScaleFont));
  drawingFont_ = scaleFont_;
  showScaleOn_ = store.ReadInt("ShowScaleOn", ekv_scale_both);
  scaleMargin_ = std::clamp(store.ReadInt("ScaleLabelMargin", 40), 0, 100000);
  const std::int32_t topBottom = store.ReadInt("TopBottomMargin", 20);
  // A negative stored margin becomes the default 20, where the setter would leave the margin
  // unchanged.
  topBottomMargin_ = topBottom >= 0 ? std::min(topBottom, 100000) : 20;
  units_ = QString::fromStdString(store.ReadString("mUnits", ""));
  unitMargin_ = std::clamp(store.ReadInt("UnitMargin", 0), 0, 100000);
  colourBackground_ = store.ReadColour("Colour_Background", kvRGB(255, 0, 255));
  colourMask_ = store.ReadColour("Colour_Mask", kvRGB(255, 255, 0));
  colourScale_ = store.ReadColour("Colour_Scale", kvRGB(100, 100, 100));
  colourScaleText_ = store.ReadColour("Colour_ScaleText", kvRGB(0, 0, 0));
  colourBorder_ = store.ReadColour("Colour_Border", kvRGB(0, 0, 0));
  transparentBackground_ = store.ReadBool("TransparentBackground", true);
  // Kept in step with the flag, as setTransparentBackground does.
  setAttribute(Qt::WA_OpaquePaintEvent, !transparentBackground_);
  minMaxVisible_ = store.ReadBool("MinMaxVisible", true);
  minMaxMargin_ = std::clamp(store.ReadInt("MinMaxMargin", 30), -100000, 100000);
  minMaxWidth_ = std::clamp(store.ReadInt("MinMaxWidth", 5), -100000, 100000);
  minMaxHeight_ = std::clamp(store.ReadInt("MinMaxHeight", 0), -100000, 100000);
  minMaxPivot_ = store.ReadInt("MinMaxPivot", 1);
  const double arrow = store.ReadDouble("ArrowScale", 1.0);
  // Same rule as setArrowScale: invalid values become 0 and large ones 100.
  arrowScale_ = (arrow > 0 && std::isfinite(arrow)) ? std::min(arrow, 100.0) : 0.0;

  // A damaged count of 5000 loads 1000 columns, and a negative count loads none.
  const std::int32_t columns = std::clamp(store.ReadInt("NumLevelMeters", 0), 0, kMaxStoredColumns);
  for (std::int32_t i = 1; i <= columns; ++i) {
    auto column = std::make_shared<clsLevelMeter>();
    column->readProperties(store, columnPrefix(i));
    // Added straight to the collection, not through Insert, so no changed() runs per column.
    mLevelMeters.Add(column);
  }
  const std::int32_t labels = std::clamp(store.ReadInt("NumMinMax", 0), 0, kMaxStoredLabels);
  for (std::int32_t k = 1; k <= labels; ++k) {
    MinMax_Add()->readProperties(store, labelPrefix(k));
  }
  // AutoUpdate comes back only after every column and label is loaded, followed by one layout.
  autoUpdate_ = keep;
  LayoutMeters();
  Paint(); // nothing unless the control is already shown
}

} // namespace kv
