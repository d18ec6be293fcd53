// The records of the graph engine: axis formats, ranges, drawing styles of the
// graph elements, the view port and the data array the engine paints from.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kv {

// A colour as RGB() builds it: red in the low byte, then green, then blue.
using GraphColour = std::uint32_t;

constexpr GraphColour graphRGB(int r, int g, int b) {
  return static_cast<GraphColour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int graphRed(GraphColour c) { return static_cast<int>(c & 0xFF); }
constexpr int graphGreen(GraphColour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int graphBlue(GraphColour c) { return static_cast<int>((c >> 16) & 0xFF); }

inline constexpr GraphColour kGraphWhite = graphRGB(255, 255, 255);
inline constexpr GraphColour kGraphBlack = graphRGB(0, 0, 0);

// Label formats.
inline constexpr std::int32_t kFormatNone = 0;
inline constexpr std::int32_t kFormatNumber = 1;
inline constexpr std::int32_t kFormatTime = 2;
inline constexpr std::int32_t kFormatTimeWithHours = 3;

// How one axis is drawn and labelled. Axis 0 is the x axis, 1 and up y axes.
struct AxisFormat {
  bool IsVisible = true;
  bool IsLogScale = false;
  bool IsAutoScale = false;
  // x axis: 1 labels below the axis line, 2 above; y axes: 1 left of it, 2 right.
  std::int32_t TextAlignMode = 1;
  std::int32_t FormatMode = kFormatNumber;
  std::string pattern = "0.000";
  std::string UnitSuffix;
  std::int32_t TicksMode = 1;    // 0 none, 1 major, 2 major and minor
  std::int32_t GridLineMode = 0; // 0 none, 1 major, 2 major and minor
  // x axis: downward from the view port's bottom edge; y axes: rightward from its left edge.
  float PaintingOffset = 0;
  float MajorDivision = -1; // fixed major step when > 0
  float MinorDivision = -1; // fixed minor step when > 0 (with a fixed major step)
  float MajorTickLength = 0;
  float MinorTickLength = 0;
  bool AutoFormatBasicNumber = false;
  bool UseMultiplierSuffix = false;
  bool PrintOnMinorLogScaleIfSpacePermits = false;
  // The format used to measure x labels for the automatic step.
  std::int32_t FormatModeForGridLines = kFormatNumber;
};

// A stored range: start and width (x) or start and height (y).
struct GraphRange {
  double Start = 0;
  double Size = 0;
};

// Pen of one graph element. DrawStyle: 0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot, 5 none, 6 inside solid. DrawMode: the raster operation of the
// pen, 13 copies it, 15 merges it with what is drawn (bitwise or), 7 xors it.
struct GraphPen {
  GraphColour Color = kGraphWhite;
  std::int32_t DrawWidth = 1;
  std::int32_t DrawStyle = 0;
  std::int32_t DrawMode = 13;
  bool operator==(const GraphPen &) const = default;
};

inline constexpr std::int32_t kDrawModeCopyPen = 13;
inline constexpr std::int32_t kDrawModeMergePen = 15;

// Roles of the 21 graph elements.
enum GraphElement : std::int32_t {
  kElemBackground = 0,
  kElemBorder = 1,
  kElemAxisX = 2,
  kElemAxis1 = 3,
  kElemAxisN = 4,
  kElemLabelsX = 5,
  kElemLabels1 = 6,
  kElemLabelsN = 7,
  kElemGridXMajor = 8,
  kElemGridXMinor = 9,
  kElemGrid1Major = 10,
  kElemGrid1Minor = 11,
  kElemGridNMajor = 12,
  kElemGridNMinor = 13,
  kElemMarkers1 = 14,
  kElemMarkersN = 15,
  kElemLine1 = 16,
  kElemLineN = 17,
  kElemFill1 = 18,
  kElemFillN = 19,
  kElemReserved = 20,
  kGraphElementCount = 21,
};

// Graph types of a series.
enum GraphType : std::int32_t {
  kGraphNone = 0,
  kGraphLines = 1,
  kGraphLinesAndPoints = 2,
  kGraphPoints = 3,
  kGraphBoxes = 4,
  kGraphSteps = 5,
  kGraphBars = 6,
  kGraphRangeLines = 7,
  kGraphRangeBars = 8,
};

struct GraphViewPort {
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
  bool CanUseCLScmd = false;
  bool operator==(const GraphViewPort &) const = default;
};

// The data the engine paints: columns of points. Column 0 holds the x values,
// column p the values of series p. All columns have the same number of points;
// UpperBound() is the highest point index (-1 when there are none).
class GraphData {
public:
  GraphData() = default;
  GraphData(int columns, int points)
      : columns_(columns < 0 ? 0 : columns), points_(points < 0 ? 0 : points),
        values_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(points_), 0.0) {}

  int Columns() const { return columns_; }
  int Points() const { return points_; }
  int UpperBound() const { return points_ - 1; }
  double &at(int column, int point) { return values_[index(column, point)]; }
  double at(int column, int point) const { return values_[index(column, point)]; }
  std::span<const double> column(int c) const {
    return {values_.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(points_),
            static_cast<std::size_t>(points_)};
  }
  std::span<double> column(int c) {
    return {values_.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(points_),
            static_cast<std::size_t>(points_)};
  }

private:
  std::size_t index(int c, int i) const {
    return static_cast<std::size_t>(c) * static_cast<std::size_t>(points_) + static_cast<std::size_t>(i);
  }
  int columns_ = 0;
  int points_ = 0;
  std::vector<double> values_;
};

} // namespace kv
