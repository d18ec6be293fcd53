// The arithmetic of the level meter: layout of the columns, the value-to-row
// mapping, the linear and logarithmic scale steps and ticks, scale label text,
// the shapes of level displays and the placement of the min/max labels. Font
// metrics come in as numbers, so all of it runs without a display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// left, top, right, bottom; right and bottom exclusive.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const PixelRect &) const = default;
  bool empty() const { return top >= bottom || left >= right; }
};

struct PixelPos {
  int x = 0;
  int y = 0;
  bool operator==(const PixelPos &) const = default;
};

// ---- Layout ---------------------------------------------------------------

struct MeterLayout {
  int top = 0;        // scale top (first row of the scale)
  int bottom = 0;     // scale bottom; the scale minimum sits on row bottom - 1
  int scaleLeft = 0;  // ScaleMargin
  int scaleRight = 0; // right boundary of the last column
  std::vector<PixelRect> columns;
};

// unitsTextHeight is only used when hasUnits. Margins arrive already corrected.
MeterLayout LayoutMeters(int clientHeight, int scaleMargin, int topBottomMargin, bool hasUnits,
                         double unitsTextHeight, int unitMargin, const std::vector<int> &columnWidths);

// Where the units text goes under the scale.
PixelRect UnitsTextRect(const MeterLayout &layout, int unitMargin, int textWidth, int textHeight);

// ---- Scale ------------------------------------------------------------------

struct ScaleSettings {
  double scaleMax = 10;
  double scaleMin = -60;
  bool logScale = false;
  double majorDivision = 10;
  std::int32_t numMinorDivisions = 4;
};

// The working values of one built scale.
struct ScaleGeometry {
  int top = 0;
  int bottom = 0;
  int H = 0; // pixel height: bottom - top - 1
  bool logScale = false;
  double scaleMax = 0;
  double scaleMin = 0;
  double range = 0;         // units, or decades on a logarithmic scale; 0 = no usable scale
  double pixelsPerUnit = 0; // per decade on a logarithmic scale
  double major = 0;
  double minorStep = 0;
  std::int32_t minorCount = 0;
  double labelRatio = 0;   // logarithmic: a label every labelRatio-fold step
  double minorDivisor = 0; // logarithmic: minor ticks at v - k * v / divisor
};

// A scale with no usable range (ValueToY gives -1 everywhere).
ScaleGeometry NoScale(int top, int bottom);

// The row of a value; -1 when the scale has no height or no usable range.
int ValueToY(const ScaleGeometry &g, double v);

// labelHeight: height of the label text of ScaleMax (with SI suffix when logarithmic).
ScaleGeometry ComputeLinearScale(int top, int bottom, const ScaleSettings &s, double labelHeight);
ScaleGeometry ComputeLogScale(int top, int bottom, const ScaleSettings &s, double labelHeight);

// A scale value as its label: in the number pattern, and on a logarithmic scale
// with an SI suffix ("100k", "1m").
std::string FormatScaleValue(double v, std::string_view format, bool logarithmic,
                             char decimalSeparator = '.');

struct ScaleTick {
  int y = 0;
  bool major = false;
  double value = 0;
};

// The ticks inside the scale area (top <= y <= bottom), top to bottom, as
// DrawLinearScale and DrawLogScale draw them; empty when nothing is drawn.
std::vector<ScaleTick> LinearScaleTicks(const ScaleGeometry &g);
std::vector<ScaleTick> LogScaleTicks(const ScaleGeometry &g);

// A horizontal tick piece: a line from x1 up to but not including x2 on row y.
struct TickSegment {
  int x1 = 0;
  int x2 = 0;
  int y = 0;
  bool operator==(const TickSegment &) const = default;
};

// Tick lines of half-length L on row y: on the scale's left edge and on every
// column's right boundary, each 2L + 1 pixels long.
std::vector<TickSegment> TickSegments(int y, int L, int scaleLeft, const std::vector<PixelRect> &columns);

enum ekv_ShowScaleOn : std::int32_t {
  ekv_scale_neither = -1,
  ekv_scale_left = 0,
  ekv_scale_right = 1,
  ekv_scale_both = 2,
};

// Label boxes of a major tick at row y, label width w and height t, L = |MajorTickLength|.
PixelRect ScaleLabelRectLeft(int y, int w, int t, int L, int scaleLeft);
PixelRect ScaleLabelRectRight(int y, int w, int t, int L, int scaleRight);

// ---- Level displays -------------------------------------------------------------

enum ekv_LevelMeterAlignment : std::int32_t {
  ekv_level_Centered = 0,
  ekv_level_LeftAligned = 1,
  ekv_level_RightAligned = 2,
};

struct LevelDisplayInput {
  bool peakLine = false;
  bool fromZero = false; // DrawnFromZero on a linear scale
  int y = 0;             // ValueToY(Level)
  int y0 = 0;            // ValueToY(0)
  double level = 0;
  std::int32_t alignment = ekv_level_Centered;
  double widthPercent = 50;
  int widthPixels = -1;
  double offsetPercent = 0;
  int offsetPixels = 0;
  int borderWidth = 1;
  bool showLevel = false;
  int textWidth = 0;
  int textHeight = 0;
};

struct LevelDisplayShape {
  enum class Kind { None, PeakLine, Bar, FlatBar } kind = Kind::None;
  PixelRect bar;        // Bar: the filled rectangle; FlatBar/PeakLine: the line's row in top
  PixelRect fixedArea;  // Bar with a fixed gradient: the area the gradient spans
  PixelRect fixedClip;  // ... and the part of it that is painted
  bool hasText = false; // the level text box
  PixelRect textBox;
};

LevelDisplayShape LevelDisplayGeometry(const PixelRect &column, const LevelDisplayInput &in);

// ---- Min/max labels -------------------------------------------------------------

struct MinMaxLabel {
  int listPosition = 0; // 1-based position in the control's label list
  double level = 0;
  int y = 0; // pointer row (after clamping to just outside the scale)
  int textWidth = 0;
  int textHeight = 0;
  PixelRect rect;
};

struct MinMaxParams {
  int scaleTop = 0;
  int scaleBottom = 0;
  int scaleRight = 0;
  int clientHeight = 0;
  int margin = 30;   // MinMaxMargin
  int minWidth = 5;  // MinMaxWidth
  int minHeight = 0; // MinMaxHeight
  int pivot = 1;     // MinMaxPivot
  double arrowScale = 1.0;
};

// Pointer row of a label from ValueToY: above the scale -> scaleTop - 2,
// below scale bottom - 1 -> scaleBottom + 2.
int ClampPointerRow(int y, int scaleTop, int scaleBottom);

// Highest level first, by selection (see the source for the tie rule).
void OrderMinMaxLabels(std::vector<MinMaxLabel> &labels);
void PushLabelsDown(std::vector<MinMaxLabel> &labels, std::size_t start, bool stopAtFirstUntouched);
void PushLabelsUp(std::vector<MinMaxLabel> &labels, std::size_t start, bool stopAtFirstUntouched);
double ElbowPosition(const std::vector<MinMaxLabel> &labels, std::size_t index, const MinMaxParams &p);

// Orders the labels and places their rectangles (pivot, pushes, client edges).
void LayoutMinMaxLabels(std::vector<MinMaxLabel> &labels, const MinMaxParams &p);

struct MinMaxLeader {
  bool arrow = false;
  PixelPos arrowCentre;
  int arrowRadius = 0;
  double arrowAngle = 0;
  std::vector<PixelPos> polyline; // consecutive points joined by lines
};

MinMaxLeader MinMaxLeaderGeometry(const std::vector<MinMaxLabel> &labels, std::size_t index,
                                  const MinMaxParams &p);

} // namespace kv
