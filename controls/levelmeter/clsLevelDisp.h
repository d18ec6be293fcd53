// One level display inside a meter column: a filled bar or a peak line at a
// value. Every change of a property is reported by name to the column that
// holds it (setting the present value again reports nothing).
#pragma once

#include "controls/common/cls_kvCollection.h"
#include "controls/common/kvColour.h"
#include "controls/common/kvPropertyStore.h"
#include "controls/levelmeter/LevelMeterGeometry.h"
#include "controls/levelmeter/kvLevelMtrExport.h"

#include <string>
#include <string_view>

namespace kv {

class KVLEVELMTR_EXPORT clsLevelDisp : public kvCollectionItem {
public:
  enum class StyleKind { BarGraph = 0, PeakLine = 1 };

  clsLevelDisp() = default;

  // "BarGraph" or "PeakLine"; other texts (after trimming, any case) are ignored.
  std::string Style() const;
  void setStyle(std::string_view style);
  StyleKind StyleValue() const { return style_; }
  static std::string Styles() { return "BarGraph,PeakLine"; }

  double Level() const { return level_; }
  void setLevel(double level);
  bool Visible() const { return visible_; }
  void setVisible(bool visible);
  bool DrawnFromZero() const { return drawnFromZero_; }
  void setDrawnFromZero(bool value);
  std::int32_t Alignment() const { return alignment_; }
  void setAlignment(std::int32_t alignment);
  // Accepted only above 0 and up to 100.
  float WidthPercent() const { return widthPercent_; }
  void setWidthPercent(float percent);
  // Kept rounded; <= 0 means WidthPercent is used.
  float WidthPixels() const { return static_cast<float>(widthPixels_); }
  void setWidthPixels(float pixels);
  // Accepted only from -100 to 100.
  float OffsetPercent() const { return offsetPercent_; }
  void setOffsetPercent(float percent);
  // 0 means OffsetPercent is used.
  std::int32_t OffsetPixels() const { return offsetPixels_; }
  void setOffsetPixels(std::int32_t pixels);
  kvColour Colour_Level1() const { return colourLevel1_; }
  void setColour_Level1(kvColour colour);
  kvColour Colour_Level2() const { return colourLevel2_; }
  void setColour_Level2(kvColour colour);
  std::int32_t Gradient() const { return gradient_; }
  void setGradient(std::int32_t direction);
  bool FixedGradient() const { return fixedGradient_; }
  void setFixedGradient(bool fixed);
  std::int32_t BorderWidth() const { return borderWidth_; }
  void setBorderWidth(std::int32_t width);
  kvColour Colour_Border() const { return colourBorder_; }
  void setColour_Border(kvColour colour);
  bool ShowLevel() const { return showLevel_; }
  void setShowLevel(bool show);
  std::string LevelFormat() const { return levelFormat_; }
  void setLevelFormat(const std::string &format);
  // The font object itself: changes to it show at the next paint.
  FontSpec &LevelFont() { return levelFont_; }
  const FontSpec &LevelFont() const { return levelFont_; }
  kvColour Colour_LevelText() const { return colourLevelText_; }
  void setColour_LevelText(kvColour colour);

  // Position in the column, 1-based.
  std::int32_t index() const { return CollectionLink().ListIndex(); }

  static FontSpec DefaultFont() { return FontSpec{"Arial", 8}; }

  // Keys are prefix + ":Style" and so on.
  void writeProperties(PropertyStore &store, const std::string &prefix) const;
  void readProperties(const PropertyStore &store, const std::string &prefix);

private:
  template <class T> void change(T &field, const T &value, std::string_view reportName);

  StyleKind style_ = StyleKind::BarGraph;
  double level_ = 0;
  bool visible_ = true;
  bool drawnFromZero_ = false;
  std::int32_t alignment_ = ekv_level_Centered;
  float widthPercent_ = 50;
  std::int32_t widthPixels_ = -1;
  float offsetPercent_ = 0;
  std::int32_t offsetPixels_ = 0;
  kvColour colourLevel1_ = kvRGB(200, 255, 200);
  kvColour colourLevel2_ = kvRGB(0, 255, 0);
  std::int32_t gradient_ = 1; // top
  bool fixedGradient_ = false;
  std::int32_t borderWidth_ = 1;
  kvColour colourBorder_ = kvRGB(150, 200, 150);
  bool showLevel_ = true;
  std::string levelFormat_ = "0.0";
  FontSpec levelFont_ = DefaultFont();
  kvColour colourLevelText_ = kvRGB(0, 0, 0);
};

} // namespace kv
