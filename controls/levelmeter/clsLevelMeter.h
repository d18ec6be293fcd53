// One bar column of a level meter: its background, its level displays and the
// rectangle the meter's layout gave it. Changes of the column and of its
// displays are reported by name to the meter; display reports carry the prefix
// "clsLevelDisp.".
#pragma once

#include "controls/common/cls_kvCollection.h"
#include "controls/common/kvColour.h"
#include "controls/common/kvGradDirection.h"
#include "controls/common/kvPropertyStore.h"
#include "controls/levelmeter/LevelMeterGeometry.h"
#include "controls/levelmeter/clsLevelDisp.h"
#include "controls/levelmeter/kvLevelMtrExport.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class KVLEVELMTR_EXPORT clsLevelMeter : public kvCollectionItem {
public:
  clsLevelMeter();
  ~clsLevelMeter() override;

  // Values <= 0 are ignored.
  std::int32_t Width() const { return width_; }
  void setWidth(std::int32_t width);
  kvColour Colour_Background1() const { return colourBackground1_; }
  void setColour_Background1(kvColour colour);
  kvColour Colour_Background2() const { return colourBackground2_; }
  void setColour_Background2(kvColour colour);
  std::int32_t Gradient() const { return gradient_; }
  void setGradient(std::int32_t direction);

  std::int32_t Left() const { return rect_.left; }
  std::int32_t Right() const { return rect_.right; }
  const PixelRect &Rect() const { return rect_; }
  void setLayoutRect(const PixelRect &rect) { rect_ = rect; }
  std::int32_t index() const { return CollectionLink().ListIndex(); }

  std::int32_t NumLevelDisplays() const { return mLevels.ItemCount(); }
  // Display by 1-based index; null outside 1..count.
  std::shared_ptr<clsLevelDisp> LevelDisplay(std::int32_t index) const;
  // A new display with the given style (an unknown style leaves "BarGraph").
  std::shared_ptr<clsLevelDisp> AddLevelDisplay(std::string_view style);
  std::shared_ptr<clsLevelDisp> InsertLevelDisplay(std::string_view style, std::int32_t afterIndex);
  bool RemoveLevelDisplay(std::int32_t index);
  void Clear();

  // Sets display i to levels[i] for i from 1 (element 0 is not used, as in the
  // meter's other 1-based lists), reporting "Paint" once instead of every level.
  void UpdateLevels(const std::vector<double> &levels);

  // Keys are prefix + "Width" and so on (prefix "LevelMtr1:").
  void writeProperties(PropertyStore &store, const std::string &prefix) const;
  void readProperties(const PropertyStore &store, const std::string &prefix);

  // Upper limit on displays created from stored properties.
  static constexpr std::int32_t kMaxStoredDisplays = 1000;

private:
  void report(std::string_view name) const { CollectionLink().ReportChange(name); }

  cls_kvCollection mLevels;
  bool inUpdateLevels_ = false;
  std::int32_t width_ = 60;
  kvColour colourBackground1_ = kvRGB(180, 180, 180);
  kvColour colourBackground2_ = kvRGB(240, 240, 240);
  std::int32_t gradient_ = 0;
  PixelRect rect_;
};

} // namespace kv
