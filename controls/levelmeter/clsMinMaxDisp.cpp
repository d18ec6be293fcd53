/*
 * Implements the min/max label's level lookup, display text and persistence. The level comes from
 * the linked level display whenever one is set, so the label follows that display; the label's own
 * level is used only when unlinked.
 */
#include "controls/levelmeter/clsMinMaxDisp.h"

#include "controls/common/kvNumberFormat.h"

namespace kv {

double clsMinMaxDisp::Level() const {
  return levelLink_ ? levelLink_->Level() : level_;
}

std::string clsMinMaxDisp::DisplayText(char decimalSeparator) const {
  // With no format the text is the suffix alone, so an empty suffix as well gives an empty string.
  if (levelFormat_.empty()) {
    return suffix_;
  }
  // The suffix follows the formatted level with no space between.
  return formatNumberPattern(Level(), levelFormat_, decimalSeparator) + suffix_;
}

void clsMinMaxDisp::writeProperties(PropertyStore &store, const std::string &prefix) const {
  // Writes Level(), so a linked label stores the linked display's level; the link itself is not
  // stored.
  store.WriteProperty(prefix + "Level", Level(), 0.0);
  store.WriteProperty(prefix + "Format", levelFormat_, std::string("0.00"));
  store.WriteProperty(prefix + "Suffix", suffix_, std::string());
  store.WriteProperty(prefix + "Font", font_, DefaultFont());
  store.WriteProperty(prefix + "Colour_Background", static_cast<std::int64_t>(colourBackground_),
                      static_cast<std::int64_t>(kvRGB(240, 240, 240)));
  store.WriteProperty(prefix + "Colour_Border", static_cast<std::int64_t>(colourBorder_),
                      static_cast<std::int64_t>(kvRGB(0, 0, 0)));
  store.WriteProperty(prefix + "Colour_Text", static_cast<std::int64_t>(colourText_),
                      static_cast<std::int64_t>(kvRGB(0, 0, 0)));
  store.WriteProperty(prefix + "Alignment", std::int64_t{alignment_}, std::int64_t{0});
  store.WriteProperty(prefix + "Visible", visible_, true);
}

void clsMinMaxDisp::readProperties(const PropertyStore &store, const std::string &prefix) {
  // The read level goes into level_, and a link already set still takes precedence over it in
  // Level().
  level_ = store.ReadDouble(prefix + "Level", 0.0);
  levelFormat_ = store.ReadString(prefix + "Format", "0.00");
  suffix_ = store.ReadString(prefix + "Suffix", "");
  font_ = store.ReadFont(prefix + "Font", DefaultFont());
  colourBackground_ = store.ReadColour(prefix + "Colour_Background", kvRGB(240, 240, 240));
  colourBorder_ = store.ReadColour(prefix + "Colour_Border", kvRGB(0, 0, 0));
  colourText_ = store.ReadColour(prefix + "Colour_Text", kvRGB(0, 0, 0));
  alignment_ = store.ReadInt(prefix + "Alignment", 0);
  visible_ = store.ReadBool(prefix + "Visible", true);
}

} // namespace kv
