// The bar-graph meter control: a value scale (linear or logarithmic) with ticks
// and labels, bar columns with level displays, and min/max labels with leader
// lines. Every property setter corrects or ignores bad values and, while
// AutoUpdate is true, shows the change at once; hosts that change many levels
// set AutoUpdate false, change them, and set it true again (one layout and one
// paint). Each frame is painted into one image and then shown, so the control
// never flickers.
#pragma once

#include "controls/common/cls_kvCollection.h"
#include "controls/common/kvColour.h"
#include "controls/common/kvPropertyStore.h"
#include "controls/levelmeter/LevelMeterGeometry.h"
#include "controls/levelmeter/clsLevelMeter.h"
#include "controls/levelmeter/clsMinMaxDisp.h"
#include "controls/levelmeter/kvLevelMtrExport.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace kv {

class cls_GDI;

class KVLEVELMTR_EXPORT kvLevelMeter : public QWidget {
  Q_OBJECT

public:
  explicit kvLevelMeter(QWidget *parent = nullptr);
  ~kvLevelMeter() override;

  // ---- Scale ----
  double ScaleMax() const { return scaleMax_; }
  void setScaleMax(double value);
  double ScaleMin() const { return scaleMin_; }
  void setScaleMin(double value);
  bool LogScale() const { return logScale_; }
  void setLogScale(bool value);
  // Values <= 0 are ignored.
  double MajorDivision() const { return majorDivision_; }
  void setMajorDivision(double value);
  std::int32_t NumMinorDivisions() const { return numMinorDivisions_; }
  void setNumMinorDivisions(std::int32_t value);
  // <= 0 draws no major ticks; the absolute value still spaces the labels.
  std::int32_t MajorTickLength() const { return majorTickLength_; }
  void setMajorTickLength(std::int32_t value);
  std::int32_t MinorTickLength() const { return minorTickLength_; }
  void setMinorTickLength(std::int32_t value);
  QString ScaleFormat() const { return scaleFormat_; }
  void setScaleFormat(const QString &format);
  const QFont &ScaleFont() const { return scaleFont_; }
  void setScaleFont(const QFont &font);
  std::int32_t ShowScaleOn() const { return showScaleOn_; }
  void setShowScaleOn(std::int32_t side);
  // Negative values become 0.
  std::int32_t ScaleMargin() const { return scaleMargin_; }
  void setScaleMargin(std::int32_t value);
  // Negative values are ignored.
  std::int32_t TopBottomMargin() const { return topBottomMargin_; }
  void setTopBottomMargin(std::int32_t value);
  QString Units() const { return units_; }
  void setUnits(const QString &units);
  // Values <= 0 become 0.
  std::int32_t UnitMargin() const { return unitMargin_; }
  void setUnitMargin(std::int32_t value);

  // ---- Colours (24-bit values; system colours have the top bit set) ----
  kvColour Colour_Background() const { return colourBackground_; }
  void setColour_Background(kvColour colour);
  kvColour Colour_Mask() const { return colourMask_; }
  void setColour_Mask(kvColour colour);
  kvColour Colour_Scale() const { return colourScale_; }
  void setColour_Scale(kvColour colour);
  kvColour Colour_ScaleText() const { return colourScaleText_; }
  void setColour_ScaleText(kvColour colour);
  kvColour Colour_Border() const { return colourBorder_; }
  void setColour_Border(kvColour colour);
  // Areas left in Colour_Background show what lies behind the control.
  bool TransparentBackground() const { return transparentBackground_; }
  void setTransparentBackground(bool value);

  // ---- Min/max labels ----
  bool MinMaxVisible() const { return minMaxVisible_; }
  void setMinMaxVisible(bool value);
  std::int32_t MinMaxMargin() const { return minMaxMargin_; }
  void setMinMaxMargin(std::int32_t value);
  std::int32_t MinMaxWidth() const { return minMaxWidth_; }
  void setMinMaxWidth(std::int32_t value);
  std::int32_t MinMaxHeight() const { return minMaxHeight_; }
  void setMinMaxHeight(std::int32_t value);
  std::int32_t MinMaxPivot() const { return minMaxPivot_; }
  void setMinMaxPivot(std::int32_t value);
  // Values <= 0 become 0; only repaints.
  double ArrowScale() const { return arrowScale_; }
  void setArrowScale(double value);

  // ---- Updating ----
  bool AutoUpdate() const { return autoUpdate_; }
  // True runs Update; false only stops the automatic repaints.
  void setAutoUpdate(bool value);
  // Copies the font's attributes into the drawing font; null is ignored.
  void setCurrentFont(const QFont *font);

  // ---- Columns and labels ----
  std::int32_t NumLevelMeters() const { return mLevelMeters.ItemCount(); }
  std::shared_ptr<clsLevelMeter> LevelMeter(std::int32_t index) const;
  std::shared_ptr<clsMinMaxDisp> MinMax(std::int32_t index) const;
  std::int32_t MinMax_Count() const { return static_cast<std::int32_t>(minMax_.size()); }

  std::shared_ptr<clsLevelMeter> Add();
  std::shared_ptr<clsLevelMeter> Insert(std::int32_t afterIndex);
  bool Remove(std::int32_t index);
  // Removes every column and every min/max label.
  void Clear();
  std::shared_ptr<clsMinMaxDisp> MinMax_Add();
  bool MinMax_Remove(std::int32_t index);

  // Levels2D[column][display], both from 1 (index 0 of either dimension is not
  // used). False when a needed element is missing (a short row); the levels set
  // so far stay and the control still paints.
  bool UpdateAllLevels(const std::vector<std::vector<double>> &Levels2D);
  // Levels[label] from 1 (element 0 is not used).
  void UpdateMinMaxDisplays(const std::vector<double> &Levels);
  // Lays out, repaints and reports "update".
  void Update();

  // ---- Persistence ----
  void writeProperties(PropertyStore &store) const;
  void readProperties(const PropertyStore &store);
  // Defaults of a new control: one column holding one "BarGraph" display.
  void initProperties();

  // ---- Working values, for hosts and tests ----
  const ScaleGeometry &Scale() const { return scale_; }
  const MeterLayout &Layout() const { return layout_; }
  int ValueToY(double v) const { return kv::ValueToY(scale_, v); }
  // The last painted frame (what the control shows).
  const QImage &Frame() const { return frame_; }
  // Number of frames painted so far.
  std::uint64_t FramesPainted() const { return framesPainted_; }

signals:
  // A change the host may want to know of ("update" after every Update).
  void PropertyChanged(const QString &name);
  // A change reported by a column (display reports carry "clsLevelDisp.").
  void LevelMeterChanged(int columnIndex, const QString &name);

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void changed(); // after a property change: Update when AutoUpdate
  void onColumnChanged(kvCollectionItem &column, std::string_view name);
  void LayoutMeters();
  void BuildScaleImage();
  void DrawScale(cls_GDI &gdi);
  void DrawTick(cls_GDI &gdi, const ScaleTick &tick);
  void Paint();
  void renderFrame();
  void DrawMeter(cls_GDI &gdi, const clsLevelMeter &column);
  void DrawLevelDisplay(cls_GDI &gdi, const clsLevelDisp &display, const PixelRect &column);
  void DrawMinMaxDisplays(cls_GDI &gdi);
  char decimalSeparator() const;

  cls_kvCollection mLevelMeters;
  std::vector<std::shared_ptr<clsMinMaxDisp>> minMax_;

  double scaleMax_ = 10;
  double scaleMin_ = -60;
  bool logScale_ = false;
  double majorDivision_ = 10;
  std::int32_t numMinorDivisions_ = 4;
  std::int32_t majorTickLength_ = 6;
  std::int32_t minorTickLength_ = 2;
  QString scaleFormat_ = QStringLiteral("0.0");
  QFont scaleFont_;
  std::int32_t showScaleOn_ = ekv_scale_both;
  std::int32_t scaleMargin_ = 40;
  std::int32_t topBottomMargin_ = 20;
  QString units_;
  std::int32_t unitMargin_ = 0;
  kvColour colourBackground_ = kvRGB(255, 0, 255);
  kvColour colourMask_ = kvRGB(255, 255, 0);
  kvColour colourScale_ = kvRGB(100, 100, 100);
  kvColour colourScaleText_ = kvRGB(0, 0, 0);
  kvColour colourBorder_ = kvRGB(0, 0, 0);
  bool transparentBackground_ = true;
  bool minMaxVisible_ = true;
  std::int32_t minMaxMargin_ = 30;
  std::int32_t minMaxWidth_ = 5;
  std::int32_t minMaxHeight_ = 0;
  std::int32_t minMaxPivot_ = 1;
  double arrowScale_ = 1.0;
  bool autoUpdate_ = true;
  QFont drawingFont_;

  MeterLayout layout_;
  ScaleGeometry scale_;
  QImage scaleImage_; // scale ticks, labels and units; transparent elsewhere
  QImage frame_;
  bool shown_ = false;
  bool paintSuspended_ = false;
  bool updatePending_ = false;
  std::uint64_t framesPainted_ = 0;
};

} // namespace kv
