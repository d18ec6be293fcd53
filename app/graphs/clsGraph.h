// The graph engine: draws x/y graphs onto a drawing surface: a view port with
// a border, an x axis and any number of y axes (each with its own range, scale
// and label format), grid lines, ticks, labels with multiplier suffixes, and
// data series as lines, points, boxes, steps, bars or range marks, clipped to
// the view port. It keeps settings, never data: every paint is given the array.
//
// Dense line series are reduced to about two points per pixel column of the
// surface before they are mapped and drawn (see GraphDecimate.h), so a trace
// of many thousand samples costs as much as one of a few hundred.
#pragma once

#include "app/graphs/GraphScale.h"
#include "app/graphs/GraphSurface.h"
#include "app/graphs/GraphTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

struct SeriesFrame;

class clsGraph {
public:
  clsGraph();

  // The surface to draw on; printer surfaces are not supported and the flag
  // is only kept.
  void SetPaintObject(GraphSurface *PaintObject, bool IsPrinterObject);
  void SetViewPort(double Left, double Top, double Width, double Height, bool CanUseCLScmd);
  // Axis 0 sets the x range, Axis >= 1 that y axis's range; negative axes are ignored.
  void SetGraphRange(std::int32_t Axis, double LeftOrBottom, double WidthorHeight);
  void SetAxisFormat(std::int32_t Axis, bool IsVisible, bool IsLogScale, bool IsAutoScale, float PaintingOffset,
                     std::int32_t TextAlignMode, std::int32_t TicksMode, std::int32_t GridLineMode,
                     float MajorTickLength, float MinorTickLength, float MajorDivision, float MinorDivision);
  // A negative FormatModeForGridLines means FormatMode itself. Automatic
  // decimals are only kept with FormatMode 1.
  void SetAxisTextFormat(std::int32_t Axis, std::int32_t FormatMode, const std::string &pattern,
                         const std::string &UnitSuffix, bool AutoFormatBasicNumber, bool UseMultiplierSuffix,
                         bool PrintOnMinorLogScaleIfSpacePermits, std::int32_t FormatModeForGridLines);
  // Elements outside 0 .. 20 are ignored.
  void SetColor(std::int32_t GraphElement, GraphColour Color, std::int32_t DrawWidth, std::int32_t DrawStyle,
                std::int32_t DrawMode);
  // Replaces the graph-type table: GraphType[p - 1] is the type of series p.
  void SetGraphType(std::vector<std::int32_t> GraphType);
  // Clears the view port: the surface's own clear command when allowed, else
  // a box filled in element 0's colour.
  void ClearGraph();
  // Clears, paints the axes (unless OnlyDrawWaveform), the series and the
  // view-port border. Points run from StartIndex for NumberOfPoints points
  // (to the second-last row when negative); the last row is never drawn.
  void PaintGraph(const GraphData &DataArray, bool OnlyDrawWaveform, std::int32_t StartIndex,
                  std::int32_t NumberOfPoints);

  // The steps of PaintGraph on their own, for users that keep the cleared
  // picture with its axes in an image and paint only the series over it.
  void PaintAxes(const GraphData &DataArray);
  void PaintSeries(const GraphData &DataArray, std::int32_t StartIndex, std::int32_t NumberOfPoints);
  void PaintBorder();

  // On by default; off draws every segment (for comparisons).
  void SetReduceTraces(bool reduce) { reduceTraces_ = reduce; }

  // Minimum and maximum of an axis as drawn (before logarithms): the stored
  // range, or with IsAutoScale the data's.
  struct Range {
    double Min = 0;
    double Max = 0;
  };
  Range AxisRange(std::int32_t Axis, const GraphData &DataArray) const;

  // Read-back of the settings.
  const AxisFormat &axisFormat(std::int32_t Axis) const;
  std::int32_t axisCount() const { return static_cast<std::int32_t>(formats_.size()); }
  GraphRange graphRange(std::int32_t Axis) const;
  const GraphPen &element(std::int32_t GraphElement) const;
  const GraphViewPort &viewPort() const { return viewPort_; }
  std::int32_t graphType(std::int32_t series) const;
  bool isPrinterObject() const { return isPrinter_; }

private:
  AxisFormat &formatFor(std::int32_t Axis);
  void usePen(std::int32_t element);
  void paintAxis(std::int32_t Axis, const GraphData &data);
  AxisSteps stepsFor(std::int32_t Axis, const AxisFormat &format, double min, double max);
  void paintSeries(std::int32_t series, std::int32_t type, const GraphData &data, std::int32_t start,
                   std::int32_t count);
  void drawLines(std::span<const double> xs, std::span<const double> ys, std::size_t first, std::size_t last,
                 const SeriesFrame &frame);
  void drawMarkers(std::span<const double> xs, std::span<const double> ys, std::size_t first,
                   std::size_t last, const SeriesFrame &frame);
  void flushPolyline();

  GraphSurface *surface_ = nullptr;
  bool isPrinter_ = false;
  GraphViewPort viewPort_;
  std::vector<AxisFormat> formats_;
  std::vector<GraphRange> ranges_;
  std::array<GraphPen, kGraphElementCount> elements_;
  std::vector<std::int32_t> types_;
  bool reduceTraces_ = true;

  bool penSet_ = false;
  GraphPen pen_;
  // Scratch of the series drawing, kept between paints.
  std::vector<GraphPoint> reduced_;
  std::vector<GraphPoint> polyline_;
  std::vector<double> logX_, logY_, logY2_;
};

} // namespace kv
