/*
 * Holds the state and the update logic of a bar-graph level meter widget, with drawing and
 * persistence done in other files of the same class. Every property setter checks or clamps its
 * value and then calls changed(), which runs Update (layout, paint and an "update" signal) only
 * while AutoUpdate is true. Column changes come in through the collection's MemberChanged callback
 * and are passed on as LevelMeterChanged. Level and "Paint" reports then only repaint, and any
 * other report lays the control out again. UpdateAllLevels suspends painting and gathers those
 * reports, so a batch of level changes ends in one Update or one Paint.
 */
#include "controls/levelmeter/kvLevelMeter.h"

#include <cmath>

namespace kv {

namespace {

// The same family and size as kDefaultScaleFont in the persistence code, so a control that was
// never saved and one read back from defaults match.
QFont defaultScaleFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8);
  return font;
}

} // namespace

kvLevelMeter::kvLevelMeter(QWidget *parent) : QWidget(parent) {
  // The lambda captures this; the destructor clears it before clearing the collection, so removing
  // columns there does not call back into a widget being destroyed.
  mLevelMeters.MemberChanged = [this](kvCollectionItem &column, std::string_view name) {
    onColumnChanged(column, name);
  };
  // renderFrame fills every pixel of the frame, so Qt need not paint a system background first.
  setAttribute(Qt::WA_NoSystemBackground);
  // Builds the default column and settles the first layout; the scale image and frame come later,
  // once the widget is shown.
  initProperties();
}

kvLevelMeter::~kvLevelMeter() {
  // Each min/max label's level link is dropped before the columns go away.
  for (auto &label : minMax_) {
    label->setLevelLink(nullptr);
  }
  // Cleared first so Clear below raises no onColumnChanged, which would emit signals and lay out
  // during destruction.
  mLevelMeters.MemberChanged = nullptr;
  mLevelMeters.Clear();
}

// With AutoUpdate false a property change shows only at the next Update, for example when
// setAutoUpdate(true) is called.
void kvLevelMeter::changed() {
  if (autoUpdate_) {
    Update();
  }
}

void kvLevelMeter::onColumnChanged(kvCollectionItem &column, std::string_view name) {
  // A string_view need not end in a terminator, so its size is passed explicitly.
  const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  // Emitted even while AutoUpdate is false, so hosts always hear of column changes.
  emit LevelMeterChanged(column.CollectionLink().ListIndex(), text);
  if (!autoUpdate_) {
    return;
  }
  // Level displays and the batched "Paint" change nothing the layout depends
  // on, so they only repaint: the scale image stays as it is.
  const bool repaintOnly = name == "Paint" || name.starts_with("clsLevelDisp.");
  // While UpdateAllLevels runs, nothing is drawn; the flag only records whether any report needed
  // a layout, and the batch's end then picks Update or Paint.
  if (paintSuspended_) {
    // OR keeps a true value once set: reports "clsLevelDisp.Level" then "Width" leave it true, and
    // the same two in the other order do too.
    updatePending_ = updatePending_ || !repaintOnly;
    return;
  }
  if (repaintOnly) {
    Paint();
  } else {
    Update();
  }
}

// ---- Properties ---------------------------------------------------------------

void kvLevelMeter::setScaleMax(double value) {
  if (value == scaleMax_) {
    return;
  }
  scaleMax_ = value;
  changed();
}

void kvLevelMeter::setScaleMin(double value) {
  if (value == scaleMin_) {
    return;
  }
  scaleMin_ = value;
  changed();
}

void kvLevelMeter::setLogScale(bool value) {
  if (value == logScale_) {
    return;
  }
  logScale_ = value;
  changed();
}

void kvLevelMeter::setMajorDivision(double value) {
  // Zero, negative, NaN and infinite values are dropped without a repaint, so the old division
  // stays.
  if (value > 0 && std::isfinite(value)) {
    majorDivision_ = value;
    changed();
  }
}

void kvLevelMeter::setNumMinorDivisions(std::int32_t value) {
  // Stored unchecked; the tick functions receive it as it is.
  numMinorDivisions_ = value;
  changed();
}

void kvLevelMeter::setMajorTickLength(std::int32_t value) {
  // Kept within a sane range so the tick arithmetic cannot overflow.
  majorTickLength_ = std::clamp(value, -100000, 100000);
  changed();
}

void kvLevelMeter::setMinorTickLength(std::int32_t value) {
  minorTickLength_ = std::clamp(value, -100000, 100000);
  changed();
}

void kvLevelMeter::setScaleFormat(const QString &format) {
  scaleFormat_ = format;
  changed();
}

void kvLevelMeter::setScaleFont(const QFont &font) {
  scaleFont_ = font;
  changed();
}

void kvLevelMeter::setShowScaleOn(std::int32_t side) {
  showScaleOn_ = side;
  changed();
}

void kvLevelMeter::setScaleMargin(std::int32_t value) {
  // Negative margins become 0; a value of 200000 becomes 100000.
  scaleMargin_ = std::clamp(value, 0, 100000);
  changed();
}

void kvLevelMeter::setTopBottomMargin(std::int32_t value) {
  // A negative value leaves the margin unchanged but still reaches changed().
  if (value >= 0) {
    topBottomMargin_ = std::min(value, 100000);
  }
  changed();
}

void kvLevelMeter::setUnits(const QString &units) {
  if (units == units_) {
    return;
  }
  units_ = units;
  changed();
}

void kvLevelMeter::setUnitMargin(std::int32_t value) {
  // Clamped before the comparison, so -5 when the margin is already 0 compares equal and causes no
  // update.
  value = std::clamp(value, 0, 100000);
  if (value == unitMargin_) {
    return;
  }
  unitMargin_ = value;
  changed();
}

void kvLevelMeter::setColour_Background(kvColour colour) {
  colourBackground_ = colour;
  changed();
}

void kvLevelMeter::setColour_Mask(kvColour colour) {
  colourMask_ = colour;
  changed();
}

void kvLevelMeter::setColour_Scale(kvColour colour) {
  colourScale_ = colour;
  changed();
}

void kvLevelMeter::setColour_ScaleText(kvColour colour) {
  colourScaleText_ = colour;
  changed();
}

void kvLevelMeter::setColour_Border(kvColour colour) {
  colourBorder_ = colour;
  changed();
}

void kvLevelMeter::setTransparentBackground(bool value) {
  transparentBackground_ = value;
  // An opaque widget lets Qt skip painting what lies behind it; paintEvent then copies the frame
  // with Source composition instead of blending it.
  setAttribute(Qt::WA_OpaquePaintEvent, !value);
  changed();
}

void kvLevelMeter::setMinMaxVisible(bool value) {
  if (value == minMaxVisible_) {
    return;
  }
  minMaxVisible_ = value;
  changed();
}

void kvLevelMeter::setMinMaxMargin(std::int32_t value) {
  minMaxMargin_ = std::clamp(value, -100000, 100000);
  changed();
}

void kvLevelMeter::setMinMaxWidth(std::int32_t value) {
  minMaxWidth_ = std::clamp(value, -100000, 100000);
  changed();
}

void kvLevelMeter::setMinMaxHeight(std::int32_t value) {
  minMaxHeight_ = std::clamp(value, -100000, 100000);
  changed();
}

void kvLevelMeter::setMinMaxPivot(std::int32_t value) {
  minMaxPivot_ = value;
  changed();
}

void kvLevelMeter::setArrowScale(double value) {
  // Zero, negative and NaN become 0, and values above 100 become 100. Only Paint runs, because
  // arrow size changes neither the layout nor the scale image.
  arrowScale_ = (value > 0 && std::isfinite(value)) ? std::min(value, 100.0) : 0.0;
  if (autoUpdate_) {
    Paint();
  }
}

void kvLevelMeter::setAutoUpdate(bool value) {
  // Turning it off only stops later automatic updates; nothing is repainted here.
  autoUpdate_ = value;
  if (value) {
    Update();
  }
}

void kvLevelMeter::setCurrentFont(const QFont *font) {
  if (font != nullptr) {
    // Lasts only until the next BuildScaleImage with a valid range, which resets the drawing font
    // to ScaleFont.
    drawingFont_ = *font;
  }
}

// ---- Columns and labels -----------------------------------------------------------

std::shared_ptr<clsLevelMeter> kvLevelMeter::LevelMeter(std::int32_t index) const {
  // Indices run from 1, as every loop over the collection in this class counts them.
  return mLevelMeters.ItemAs<clsLevelMeter>(index);
}

std::shared_ptr<clsMinMaxDisp> kvLevelMeter::MinMax(std::int32_t index) const {
  // Positions run from 1 to MinMax_Count; anything else gives null.
  if (index < 1 || index > MinMax_Count()) {
    return nullptr;
  }
  return minMax_[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<clsLevelMeter> kvLevelMeter::Add() {
  // Inserting after the last index appends the column.
  return Insert(mLevelMeters.ItemCount());
}

std::shared_ptr<clsLevelMeter> kvLevelMeter::Insert(std::int32_t afterIndex) {
  auto column = std::make_shared<clsLevelMeter>();
  // If the collection refuses the index, no column is kept and nothing is updated.
  if (!mLevelMeters.Insert(column, afterIndex)) {
    return nullptr;
  }
  changed();
  return column;
}

bool kvLevelMeter::Remove(std::int32_t index) {
  if (!mLevelMeters.Remove(index)) {
    return false;
  }
  changed();
  return true;
}

void kvLevelMeter::Clear() {
  for (auto &label : minMax_) {
    label->setLevelLink(nullptr);
  }
  minMax_.clear();
  mLevelMeters.Clear();
  changed();
}

std::shared_ptr<clsMinMaxDisp> kvLevelMeter::MinMax_Add() {
  auto label = std::make_shared<clsMinMaxDisp>();
  // No changed() call: a new or removed label shows at the next Paint.
  minMax_.push_back(label);
  return label;
}

bool kvLevelMeter::MinMax_Remove(std::int32_t index) {
  if (index < 1 || index > MinMax_Count()) {
    return false;
  }
  minMax_.erase(minMax_.begin() + (index - 1));
  return true;
}

bool kvLevelMeter::UpdateAllLevels(const std::vector<std::vector<double>> &Levels2D) {
  bool ok = true;
  // Suspended so that each setLevel's change report reaches onColumnChanged only to be recorded.
  paintSuspended_ = true;
  updatePending_ = false;
  // Upper bounds as the array declares them: rows beyond the first, and the
  // longest row's last index.
  const std::int32_t upper1 = Levels2D.empty() ? 0 : static_cast<std::int32_t>(Levels2D.size() - 1);
  std::size_t longest = 0;
  for (const auto &row : Levels2D) {
    longest = std::max(longest, row.size());
  }
  const std::int32_t upper2 = longest == 0 ? 0 : static_cast<std::int32_t>(longest - 1);
  // Example: 3 rows whose longest has 5 elements gives upper1 = 2 and upper2 = 4; with 4 columns,
  // columns 1 and 2 are set, each up to min(4, its display count) displays.
  const std::int32_t columns = std::min(upper1, mLevelMeters.ItemCount());
  for (std::int32_t i = 1; i <= columns && ok; ++i) {
    const auto column = LevelMeter(i);
    const auto &row = Levels2D[static_cast<std::size_t>(i)];
    const std::int32_t displays = std::min(upper2, column->NumLevelDisplays());
    for (std::int32_t j = 1; j <= displays; ++j) {
      // A row shorter than the longest one stops this row, and the outer loop's ok test stops all
      // later columns; levels already set stay.
      if (static_cast<std::size_t>(j) >= row.size()) {
        ok = false;
        break;
      }
      column->LevelDisplay(j)->setLevel(row[static_cast<std::size_t>(j)]);
    }
  }
  // Painting is resumed first, because Paint returns at once while it is suspended.
  paintSuspended_ = false;
  if (autoUpdate_) {
    // Some report during the batch needed a layout, so a full Update runs; otherwise a repaint is
    // enough.
    if (updatePending_) {
      Update();
    } else {
      Paint();
    }
  }
  updatePending_ = false;
  return ok;
}

void kvLevelMeter::UpdateMinMaxDisplays(const std::vector<double> &Levels) {
  // Element 0 is skipped: 4 elements set labels 1 to 3, or fewer if there are fewer labels.
  const std::int32_t upper = Levels.empty() ? 0 : static_cast<std::int32_t>(Levels.size() - 1);
  const std::int32_t last = std::min(upper, MinMax_Count());
  for (std::int32_t i = 1; i <= last; ++i) {
    // Label levels do not pass through the column collection, so the repaint below is explicit.
    minMax_[static_cast<std::size_t>(i - 1)]->setLevel(Levels[static_cast<std::size_t>(i)]);
  }
  if (autoUpdate_) {
    Paint();
  }
}

void kvLevelMeter::Update() {
  // The layout comes first, so Paint draws with the new column rectangles and the rebuilt scale
  // image.
  LayoutMeters();
  Paint();
  emit PropertyChanged(QStringLiteral("update"));
}

void kvLevelMeter::initProperties() {
  // Off while resetting, so Clear and Add do not each run an Update; the saved value comes back
  // before the one final layout.
  const bool keep = autoUpdate_;
  autoUpdate_ = false;
  Clear();
  scaleMax_ = 10;
  scaleMin_ = -60;
  logScale_ = false;
  majorDivision_ = 10;
  numMinorDivisions_ = 4;
  majorTickLength_ = 6;
  minorTickLength_ = 2;
  scaleFormat_ = QStringLiteral("0.0");
  scaleFont_ = defaultScaleFont();
  drawingFont_ = scaleFont_;
  showScaleOn_ = ekv_scale_both;
  scaleMargin_ = 40;
  topBottomMargin_ = 20;
  units_.clear();
  unitMargin_ = 0;
  colourBackground_ = kvRGB(255, 0, 255);
  colourMask_ = kvRGB(255, 255, 0);
  colourScale_ = kvRGB(100, 100, 100);
  colourScaleText_ = kvRGB(0, 0, 0);
  colourBorder_ = kvRGB(0, 0, 0);
  transparentBackground_ = true;
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  minMaxVisible_ = true;
  minMaxMargin_ = 30;
  minMaxWidth_ = 5;
  minMaxHeight_ = 0;
  minMaxPivot_ = 1;
  arrowScale_ = 1.0;
  // Sets the one default column with a single "BarGraph" display.
  Add()->AddLevelDisplay("BarGraph");
  autoUpdate_ = keep;
  LayoutMeters();
  Paint(); // nothing unless the control is already shown
}

} // namespace kv
