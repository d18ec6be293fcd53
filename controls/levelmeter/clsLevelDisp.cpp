/*
 * Implements the property accessors and persistence of a level display. Every setter goes through
 * change, which assigns only a differing value and then reports the property name through the
 * item's collection link, so the holding column hears of each real change once. Setters with
 * ranged values drop out-of-range input without a report. readProperties assigns fields directly,
 * so a load reports nothing.
 */
#include "controls/levelmeter/clsLevelDisp.h"

#include "controls/common/kvDrawMath.h"

#include <cmath>

namespace kv {

namespace {

// Strips only spaces and tabs from both ends; any other whitespace stays and makes the text fail
// the style match.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

// Compares case-insensitively for ASCII only: just A to Z are lowered, so "peakline" matches
// "PeakLine", and texts of different length are unequal at once.
bool sameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

// Turns a colour into the 64-bit integer form in which writeProperties stores colours.
std::int64_t colourValue(kvColour c) {
  return static_cast<std::int64_t>(c);
}

} // namespace

// Returns early on an equal value, so setting the present value neither assigns nor reports; the
// report goes out after the assignment, so a listener reading the display sees the new value.
template <class T> void clsLevelDisp::change(T &field, const T &value, std::string_view reportName) {
  if (field == value) {
    return;
  }
  field = value;
  if (!reportName.empty()) {
    CollectionLink().ReportChange(reportName);
  }
}

std::string clsLevelDisp::Style() const {
  return style_ == StyleKind::PeakLine ? "PeakLine" : "BarGraph";
}

// Trims first, so " peakline " selects PeakLine; a text matching neither style leaves the style as
// it was and reports nothing.
void clsLevelDisp::setStyle(std::string_view style) {
  style = trim(style);
  if (sameNoCase(style, "BarGraph")) {
    change(style_, StyleKind::BarGraph, "Style");
  } else if (sameNoCase(style, "PeakLine")) {
    change(style_, StyleKind::PeakLine, "Style");
  }
}

void clsLevelDisp::setLevel(double level) {
  // NaN never equals itself; treat a repeated NaN as no change.
  if (std::isnan(level) && std::isnan(level_)) {
    return;
  }
  // Every other case goes through change, so a NaN replacing a number, or a number replacing NaN,
  // is reported as a change.
  change(level_, level, "Level");
}

void clsLevelDisp::setVisible(bool visible) {
  change(visible_, visible, "Visible");
}
void clsLevelDisp::setDrawnFromZero(bool value) {
  change(drawnFromZero_, value, "DrawnFromZero");
}
void clsLevelDisp::setAlignment(std::int32_t alignment) {
  change(alignment_, alignment, "Alignment");
}

void clsLevelDisp::setWidthPercent(float percent) {
  // Zero and negatives are dropped while 100 is kept; NaN fails both comparisons and is dropped
  // too.
  if (percent > 0 && percent <= 100) {
    change(widthPercent_, percent, "WidthPercent");
  }
}

void clsLevelDisp::setWidthPixels(float pixels) {
  // The float is stored as the integer roundHalfEven returns, and change compares that integer, so
  // two inputs giving the same integer report only once.
  change(widthPixels_, roundHalfEven(pixels), "WidthPixels");
}

void clsLevelDisp::setOffsetPercent(float percent) {
  // Both ends, -100 and 100, are accepted; NaN is dropped.
  if (percent >= -100 && percent <= 100) {
    change(offsetPercent_, percent, "OffsetPercent");
  }
}

void clsLevelDisp::setOffsetPixels(std::int32_t pixels) {
  change(offsetPixels_, pixels, "OffsetPixels");
}
void clsLevelDisp::setColour_Level1(kvColour colour) {
  // Reported under "Colour_Bar1", as Colour_Level2 is under "Colour_Bar2"; these are the names a
  // listener on the column receives.
  change(colourLevel1_, colour, "Colour_Bar1");
}
void clsLevelDisp::setColour_Level2(kvColour colour) {
  change(colourLevel2_, colour, "Colour_Bar2");
}
void clsLevelDisp::setGradient(std::int32_t direction) {
  change(gradient_, direction, "Gradient");
}
void clsLevelDisp::setFixedGradient(bool fixed) {
  // The empty report name makes change assign without reporting.
  change(fixedGradient_, fixed, "");
}
void clsLevelDisp::setBorderWidth(std::int32_t width) {
  change(borderWidth_, width, "BorderWidth");
}
void clsLevelDisp::setColour_Border(kvColour colour) {
  change(colourBorder_, colour, "Colour_Border");
}
void clsLevelDisp::setShowLevel(bool show) {
  change(showLevel_, show, "ShowLevel");
}
void clsLevelDisp::setLevelFormat(const std::string &format) {
  change(levelFormat_, format, "LevelFormat");
}
void clsLevelDisp::setColour_LevelText(kvColour colour) {
  change(colourLevelText_, colour, "Colour_LevelText");
}

void clsLevelDisp::writeProperties(PropertyStore &store, const std::string &prefix) const {
  // Style is stored as its enum number: 0 for BarGraph, 1 for PeakLine.
  store.WriteProperty(prefix + ":Style", std::int64_t{static_cast<int>(style_)}, std::int64_t{0});
  store.WriteProperty(prefix + ":Level", level_, 0.0);
  store.WriteProperty(prefix + ":Visible", visible_, true);
  store.WriteProperty(prefix + ":DrawnFromZero", drawnFromZero_, false);
  store.WriteProperty(prefix + ":Alignment", std::int64_t{alignment_}, std::int64_t{0});
  store.WriteProperty(prefix + ":WidthPercent", static_cast<double>(widthPercent_), 50.0);
  store.WriteProperty(prefix + ":WidthPixels", std::int64_t{widthPixels_}, std::int64_t{-1});
  store.WriteProperty(prefix + ":OffsetPercent", static_cast<double>(offsetPercent_), 0.0);
  store.WriteProperty(prefix + ":OffsetPixels", std::int64_t{offsetPixels_}, std::int64_t{0});
  store.WriteProperty(prefix + ":Colour_Level1", colourValue(colourLevel1_),
                      colourValue(kvRGB(200, 255, 200)));
  store.WriteProperty(prefix + ":Colour_Level2", colourValue(colourLevel2_), colourValue(kvRGB(0, 255, 0)));
  store.WriteProperty(prefix + ":Gradient", std::int64_t{gradient_}, std::int64_t{2});
  store.WriteProperty(prefix + ":FixedGradient", fixedGradient_, false);
  store.WriteProperty(prefix + ":BorderWidth", std::int64_t{borderWidth_}, std::int64_t{0});
  store.WriteProperty(prefix + ":Colour_Border", colourValue(colourBorder_),
                      colourValue(kvRGB(150, 200, 150)));
  store.WriteProperty(prefix + ":ShowLevel", showLevel_, false);
  store.WriteProperty(prefix + ":LevelFormat", levelFormat_, std::string("0.0"));
  store.WriteProperty(prefix + ":LevelFont", levelFont_, DefaultFont());
  store.WriteProperty(prefix + ":Colour_LevelText", colourValue(colourLevelText_),
                      colourValue(kvRGB(0, 0, 0)));
}

// Assigns fields directly instead of through the setters, so loading reports no changes.
void clsLevelDisp::readProperties(const PropertyStore &store, const std::string &prefix) {
  // Only a stored 1 gives PeakLine; a missing key or any other number gives BarGraph.
  style_ = store.ReadInt(prefix + ":Style", 0) == 1 ? StyleKind::PeakLine : StyleKind::BarGraph;
  level_ = store.ReadDouble(prefix + ":Level", 0.0);
  visible_ = store.ReadBool(prefix + ":Visible", true);
  drawnFromZero_ = store.ReadBool(prefix + ":DrawnFromZero", false);
  alignment_ = store.ReadInt(prefix + ":Alignment", 0);
  // Stored values pass the same checks as the setters.
  const double widthPercent = store.ReadDouble(prefix + ":WidthPercent", 50.0);
  widthPercent_ = (widthPercent > 0 && widthPercent <= 100) ? static_cast<float>(widthPercent) : 50.0f;
  // WidthPixels, OffsetPixels, Alignment, Gradient, BorderWidth and the colours are taken as
  // stored, with no range check.
  widthPixels_ = store.ReadInt(prefix + ":WidthPixels", -1);
  const double offsetPercent = store.ReadDouble(prefix + ":OffsetPercent", 0.0);
  offsetPercent_ = (offsetPercent >= -100 && offsetPercent <= 100) ? static_cast<float>(offsetPercent) : 0.0f;
  offsetPixels_ = store.ReadInt(prefix + ":OffsetPixels", 0);
  colourLevel1_ = store.ReadColour(prefix + ":Colour_Level1", kvRGB(200, 255, 200));
  colourLevel2_ = store.ReadColour(prefix + ":Colour_Level2", kvRGB(0, 255, 0));
  gradient_ = store.ReadInt(prefix + ":Gradient", 2);
  fixedGradient_ = store.ReadBool(prefix + ":FixedGradient", false);
  borderWidth_ = store.ReadInt(prefix + ":BorderWidth", 0);
  colourBorder_ = store.ReadColour(prefix + ":Colour_Border", kvRGB(150, 200, 150));
  showLevel_ = store.ReadBool(prefix + ":ShowLevel", false);
  levelFormat_ = store.ReadString(prefix + ":LevelFormat", "0.0");
  levelFont_ = store.ReadFont(prefix + ":LevelFont", DefaultFont());
  colourLevelText_ = store.ReadColour(prefix + ":Colour_LevelText", kvRGB(0, 0, 0));
}

} // namespace kv
