// A min/max label: a small text box beside the meter pointing at a value. Its
// setters report nothing; changes show at the next paint.
#pragma once

#include "controls/common/kvColour.h"
#include "controls/common/kvPropertyStore.h"
#include "controls/levelmeter/LevelMeterGeometry.h"
#include "controls/levelmeter/clsLevelDisp.h"
#include "controls/levelmeter/kvLevelMtrExport.h"

#include <memory>
#include <string>

namespace kv {

class KVLEVELMTR_EXPORT clsMinMaxDisp {
public:
  // The linked display's level while LevelLink is set, else the label's own.
  double Level() const;
  void setLevel(double level) { level_ = level; }
  const std::shared_ptr<clsLevelDisp> &LevelLink() const { return levelLink_; }
  void setLevelLink(std::shared_ptr<clsLevelDisp> display) { levelLink_ = std::move(display); }

  // Empty shows the suffix alone.
  std::string LevelFormat() const { return levelFormat_; }
  void setLevelFormat(const std::string &format) { levelFormat_ = format; }
  std::string Suffix() const { return suffix_; }
  void setSuffix(const std::string &suffix) { suffix_ = suffix; }
  // Level in LevelFormat followed by Suffix.
  std::string DisplayText(char decimalSeparator = '.') const;

  FontSpec &Font() { return font_; }
  const FontSpec &Font() const { return font_; }
  kvColour Colour_Background() const { return colourBackground_; }
  void setColour_Background(kvColour c) { colourBackground_ = c; }
  kvColour Colour_Border() const { return colourBorder_; }
  void setColour_Border(kvColour c) { colourBorder_ = c; }
  kvColour Colour_Text() const { return colourText_; }
  void setColour_Text(kvColour c) { colourText_ = c; }
  std::int32_t Alignment() const { return alignment_; }
  void setAlignment(std::int32_t alignment) { alignment_ = alignment; }
  bool Visible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }

  static FontSpec DefaultFont() { return FontSpec{"Arial", 10}; }

  // Keys are prefix + "Level" and so on (prefix "MinMax1:").
  void writeProperties(PropertyStore &store, const std::string &prefix) const;
  void readProperties(const PropertyStore &store, const std::string &prefix);

  // Placement during the paint in progress.
  PixelRect rect;
  int pointerRow = 0;
  int listPosition = 0;

private:
  double level_ = 0;
  std::shared_ptr<clsLevelDisp> levelLink_;
  std::string levelFormat_ = "0.00";
  std::string suffix_;
  FontSpec font_ = DefaultFont();
  kvColour colourBackground_ = kvRGB(250, 250, 255);
  kvColour colourBorder_ = kvRGB(0, 0, 0);
  kvColour colourText_ = kvRGB(0, 0, 0);
  std::int32_t alignment_ = ekv_level_Centered;
  bool visible_ = true;
};

} // namespace kv
