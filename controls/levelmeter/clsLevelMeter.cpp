/*
 * Implements a meter column: its own properties, the collection of its level displays and their
 * persistence. The constructor hooks the collection so each display's report is relayed with the
 * prefix "clsLevelDisp.", except while UpdateLevels batches many level changes into one "Paint"
 * report. Adding, inserting, removing and clearing report "NumLevelDisplays" only when the
 * collection changed.
 */
#include "controls/levelmeter/clsLevelMeter.h"

#include <algorithm>

namespace kv {

clsLevelMeter::clsLevelMeter() {
  mLevels.MemberChanged = [this](kvCollectionItem &, std::string_view name) {
    if (!inUpdateLevels_) {
      // A display's "Level" report reaches the meter as "clsLevelDisp.Level".
      report(std::string("clsLevelDisp.").append(name));
    }
  };
}

clsLevelMeter::~clsLevelMeter() {
  mLevels.Clear();
}

void clsLevelMeter::setWidth(std::int32_t width) {
  // Zero and negative widths are dropped silently, as is the present width.
  if (width > 0 && width != width_) {
    width_ = width;
    report("Width");
  }
}

void clsLevelMeter::setColour_Background1(kvColour colour) {
  if (colour != colourBackground1_) {
    colourBackground1_ = colour;
    report("Colour_Background1");
  }
}

void clsLevelMeter::setColour_Background2(kvColour colour) {
  if (colour != colourBackground2_) {
    colourBackground2_ = colour;
    report("Colour_Background2");
  }
}

void clsLevelMeter::setGradient(std::int32_t direction) {
  if (direction != gradient_) {
    gradient_ = direction;
    report("Gradient");
  }
}

std::shared_ptr<clsLevelDisp> clsLevelMeter::LevelDisplay(std::int32_t index) const {
  return mLevels.ItemAs<clsLevelDisp>(index);
}

std::shared_ptr<clsLevelDisp> clsLevelMeter::AddLevelDisplay(std::string_view style) {
  return InsertLevelDisplay(style, mLevels.ItemCount());
}

std::shared_ptr<clsLevelDisp> clsLevelMeter::InsertLevelDisplay(std::string_view style,
                                                                std::int32_t afterIndex) {
  auto display = std::make_shared<clsLevelDisp>();
  display->setStyle(style); // not linked yet: reports nothing
  // On a failed insert the new display is dropped and nothing is reported.
  if (!mLevels.Insert(display, afterIndex)) {
    return nullptr;
  }
  report("NumLevelDisplays");
  return display;
}

bool clsLevelMeter::RemoveLevelDisplay(std::int32_t index) {
  if (!mLevels.Remove(index)) {
    return false;
  }
  report("NumLevelDisplays");
  return true;
}

void clsLevelMeter::Clear() {
  if (mLevels.ItemCount() == 0) {
    return;
  }
  mLevels.Clear();
  report("NumLevelDisplays");
}

void clsLevelMeter::UpdateLevels(const std::vector<double> &levels) {
  // upper is the last usable index of levels, and last also stops at the display count: with 4
  // levels (indices 0 to 3) and 5 displays, last = min(3, 5) = 3, so displays 4 and 5 keep their
  // levels. An empty vector sets none but still reports Paint.
  const std::int32_t upper = levels.empty() ? 0 : static_cast<std::int32_t>(levels.size() - 1);
  const std::int32_t last = std::min(upper, mLevels.ItemCount());
  // While raised, the MemberChanged handler swallows each display's "Level" report; it is lowered
  // before the single Paint report.
  inUpdateLevels_ = true;
  for (std::int32_t i = 1; i <= last; ++i) {
    LevelDisplay(i)->setLevel(levels[static_cast<std::size_t>(i)]);
  }
  inUpdateLevels_ = false;
  report("Paint");
}

void clsLevelMeter::writeProperties(PropertyStore &store, const std::string &prefix) const {
  // Column keys are prefix plus name with no separator; display j gets prefix + "LevelDisp" + j +
  // ":", to which clsLevelDisp adds ":Style" and so on, as in "LevelMtr1:LevelDisp2::Style".
  store.WriteProperty(prefix + "Width", std::int64_t{width_}, std::int64_t{60});
  store.WriteProperty(prefix + "Colour_Background1", static_cast<std::int64_t>(colourBackground1_),
                      static_cast<std::int64_t>(kvRGB(180, 180, 180)));
  store.WriteProperty(prefix + "Colour_Background2", static_cast<std::int64_t>(colourBackground2_),
                      static_cast<std::int64_t>(kvRGB(240, 240, 240)));
  store.WriteProperty(prefix + "Gradient", std::int64_t{gradient_}, std::int64_t{0});
  store.WriteProperty(prefix + "NumLevels", std::int64_t{mLevels.ItemCount()}, std::int64_t{0});
  for (std::int32_t j = 1; j <= mLevels.ItemCount(); ++j) {
    LevelDisplay(j)->writeProperties(store, prefix + "LevelDisp" + std::to_string(j) + ":");
  }
}

void clsLevelMeter::readProperties(const PropertyStore &store, const std::string &prefix) {
  mLevels.Clear();
  const std::int32_t width = store.ReadInt(prefix + "Width", 60);
  // A stored width of 0 or less falls back to 60, the same rule setWidth keeps.
  width_ = width > 0 ? width : 60;
  colourBackground1_ = store.ReadColour(prefix + "Colour_Background1", kvRGB(180, 180, 180));
  colourBackground2_ = store.ReadColour(prefix + "Colour_Background2", kvRGB(240, 240, 240));
  gradient_ = store.ReadInt(prefix + "Gradient", 0);
  // A damaged count must not make the control build millions of displays.
  const std::int32_t count = std::clamp(store.ReadInt(prefix + "NumLevels", 0), 0, kMaxStoredDisplays);
  // Displays are read in order 1 to count, under the same numbering writeProperties used.
  for (std::int32_t j = 1; j <= count; ++j) {
    auto display = std::make_shared<clsLevelDisp>();
    display->readProperties(store, prefix + "LevelDisp" + std::to_string(j) + ":");
    mLevels.Add(display);
  }
}

} // namespace kv
