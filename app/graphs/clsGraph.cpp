/*
 * clsGraph keeps per-axis formats and ranges, one pen per graph element, and the graph type of
 * each series, and paints them on the GraphSurface given to SetPaintObject. PaintGraph clears,
 * then paints axes, then series, then the border. The caller can repaint just the series and
 * border with OnlyDrawWaveform. A series is mapped through a SeriesFrame, with values in log units
 * on log axes. Its segments are clipped with the GraphClip functions, and lines may be thinned by
 * DecimateMinMax. usePen remembers the last pen sent, and each public paint entry resets that
 * memory first.
 */
#include "app/graphs/clsGraph.h"

#include "app/graphs/GraphClip.h"
#include "app/graphs/GraphDecimate.h"
#include "app/graphs/GraphLabels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

// What a series is drawn against: the ranges (logarithms on log axes) and
// their mapping onto the view port.
struct SeriesFrame {
  // In log units on a log axis, like the spans the series is drawn from.
  GraphBounds bounds;
  AxisMap mapX;
  AxisMap mapY;
  std::int32_t lineElement = kElemLine1;
  std::int32_t markerElement = kElemMarkers1;
};

namespace {

// Returned for axes that were never configured, so reading a format never grows formats_.
const AxisFormat kDefaultFormat{};

// Positions this close to an edge count as on it: ticks computed as k * step
// land a rounding error beside the edge they belong on.
constexpr double kEdgeSlack = 1e-6;

// The returned span views scratch. paintSeries keeps separate scratch vectors for x, y and the
// second y, because all three spans are used at once.
std::span<const double> logValues(std::span<const double> values, std::vector<double> &scratch) {
  scratch.resize(values.size());
  std::transform(values.begin(), values.end(), scratch.begin(), LogAxisValue);
  return scratch;
}

} // namespace

// Axis 0 and axis 1 start with default formats and empty ranges. Series 1 is drawn as lines. Every
// pen but the background's is the default white.
clsGraph::clsGraph() : formats_(2), ranges_(2), types_{kGraphLines} {
  elements_[kElemBackground].Color = kGraphBlack;
}

void clsGraph::SetPaintObject(GraphSurface *PaintObject, bool IsPrinterObject) {
  surface_ = PaintObject;
  isPrinter_ = IsPrinterObject;
  // The new surface has not received the cached pen, so the next usePen must send it.
  penSet_ = false;
}

void clsGraph::SetViewPort(double Left, double Top, double Width, double Height, bool CanUseCLScmd) {
  viewPort_ = {Left, Top, Width, Height, CanUseCLScmd};
}

void clsGraph::SetGraphRange(std::int32_t Axis, double LeftOrBottom, double WidthorHeight) {
  if (Axis < 0) {
    return;
  }
  if (static_cast<std::size_t>(Axis) >= ranges_.size()) {
    // Grows with empty ranges, so setting axis 5 first also creates axes 2 to 4.
    ranges_.resize(static_cast<std::size_t>(Axis) + 1);
  }
  ranges_[static_cast<std::size_t>(Axis)] = {LeftOrBottom, WidthorHeight};
}

// Grows with default formats. Callers reject negative axes before calling.
AxisFormat &clsGraph::formatFor(std::int32_t Axis) {
  if (static_cast<std::size_t>(Axis) >= formats_.size()) {
    formats_.resize(static_cast<std::size_t>(Axis) + 1);
  }
  return formats_[static_cast<std::size_t>(Axis)];
}

void clsGraph::SetAxisFormat(std::int32_t Axis, bool IsVisible, bool IsLogScale, bool IsAutoScale,
                             float PaintingOffset, std::int32_t TextAlignMode, std::int32_t TicksMode,
                             std::int32_t GridLineMode, float MajorTickLength, float MinorTickLength,
                             float MajorDivision, float MinorDivision) {
  if (Axis < 0) {
    return;
  }
  AxisFormat &f = formatFor(Axis);
  f.IsVisible = IsVisible;
  f.IsLogScale = IsLogScale;
  f.IsAutoScale = IsAutoScale;
  f.PaintingOffset = PaintingOffset;
  f.TextAlignMode = TextAlignMode;
  f.TicksMode = TicksMode;
  f.GridLineMode = GridLineMode;
  f.MajorTickLength = MajorTickLength;
  f.MinorTickLength = MinorTickLength;
  f.MajorDivision = MajorDivision;
  f.MinorDivision = MinorDivision;
}

void clsGraph::SetAxisTextFormat(std::int32_t Axis, std::int32_t FormatMode, const std::string &pattern,
                                 const std::string &UnitSuffix, bool AutoFormatBasicNumber,
                                 bool UseMultiplierSuffix, bool PrintOnMinorLogScaleIfSpacePermits,
                                 std::int32_t FormatModeForGridLines) {
  if (Axis < 0) {
    return;
  }
  AxisFormat &f = formatFor(Axis);
  f.FormatMode = FormatMode;
  f.pattern = pattern;
  f.UnitSuffix = UnitSuffix;
  // Automatic decimals are kept only for plain numbers.
  f.AutoFormatBasicNumber = AutoFormatBasicNumber && FormatMode == kFormatNumber;
  f.UseMultiplierSuffix = UseMultiplierSuffix;
  f.PrintOnMinorLogScaleIfSpacePermits = PrintOnMinorLogScaleIfSpacePermits;
  // A negative value means the grid-line measuring uses the label format itself.
  f.FormatModeForGridLines = FormatModeForGridLines < 0 ? FormatMode : FormatModeForGridLines;
}

void clsGraph::SetColor(std::int32_t GraphElement, GraphColour Color, std::int32_t DrawWidth,
                        std::int32_t DrawStyle, std::int32_t DrawMode) {
  if (GraphElement < 0 || GraphElement >= kGraphElementCount) {
    return;
  }
  elements_[static_cast<std::size_t>(GraphElement)] = {Color, DrawWidth, DrawStyle, DrawMode};
  // Forces the next usePen to send its pen even if it compares equal to the cached one.
  penSet_ = false;
}

void clsGraph::SetGraphType(std::vector<std::int32_t> GraphType) { types_ = std::move(GraphType); }

const AxisFormat &clsGraph::axisFormat(std::int32_t Axis) const {
  if (Axis < 0 || static_cast<std::size_t>(Axis) >= formats_.size()) {
    return kDefaultFormat;
  }
  return formats_[static_cast<std::size_t>(Axis)];
}

GraphRange clsGraph::graphRange(std::int32_t Axis) const {
  if (Axis < 0 || static_cast<std::size_t>(Axis) >= ranges_.size()) {
    return {};
  }
  return ranges_[static_cast<std::size_t>(Axis)];
}

// Indices outside 0 .. 20 fall back to the first or last element.
const GraphPen &clsGraph::element(std::int32_t GraphElement) const {
  return elements_[static_cast<std::size_t>(std::clamp(GraphElement, 0, kGraphElementCount - 1))];
}

std::int32_t clsGraph::graphType(std::int32_t series) const {
  if (series < 1 || static_cast<std::size_t>(series) > types_.size()) {
    return kGraphNone;
  }
  // Series are numbered from 1, so types_[0] belongs to series 1.
  return types_[static_cast<std::size_t>(series) - 1];
}

// Skips SetPen when the pen equals the last one sent. Needs a surface and an element index below
// kGraphElementCount.
void clsGraph::usePen(std::int32_t element) {
  const GraphPen &pen = elements_[static_cast<std::size_t>(element)];
  if (penSet_ && pen == pen_) {
    return;
  }
  pen_ = pen;
  penSet_ = true;
  surface_->SetPen(pen);
}

clsGraph::Range clsGraph::AxisRange(std::int32_t Axis, const GraphData &data) const {
  const AxisFormat &f = axisFormat(Axis);
  if (!f.IsAutoScale) {
    const GraphRange r = graphRange(Axis);
    // A manual range runs from Start to Start + Size. A negative size gives Max below Min.
    return {r.Start, r.Start + r.Size};
  }
  const int n = data.UpperBound();
  if (Axis == 0) {
    if (n < 0 || data.Columns() < 1) {
      return {};
    }
    // The automatic x range takes the first and last x values, not their minimum and maximum.
    return {data.at(0, 0), data.at(0, n)};
  }
  if (Axis >= data.Columns() || n < 1) {
    return {};
  }
  // The automatic y range scans points 0 .. UpperBound() - 1 and needs at least two points. With 5
  // points it scans indices 0 to 3.
  const auto values = data.column(Axis).first(static_cast<std::size_t>(n));
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  return {*lo, *hi};
}

void clsGraph::ClearGraph() {
  if (surface_ == nullptr) {
    return;
  }
  penSet_ = false;
  // The surface's own clear is used only when the view port allows it. Otherwise the view port is
  // filled in the background pen.
  if (viewPort_.CanUseCLScmd) {
    surface_->Clear();
    return;
  }
  usePen(kElemBackground);
  surface_->DrawLine(viewPort_.Left, viewPort_.Top, viewPort_.Left + viewPort_.Width,
                     viewPort_.Top + viewPort_.Height, GraphBox::Filled);
}

void clsGraph::PaintGraph(const GraphData &DataArray, bool OnlyDrawWaveform, std::int32_t StartIndex,
                          std::int32_t NumberOfPoints) {
  if (surface_ == nullptr) {
    return;
  }
  // OnlyDrawWaveform repaints the series over what is already drawn, leaving axes and grid in
  // place.
  if (!OnlyDrawWaveform) {
    ClearGraph();
    PaintAxes(DataArray);
  }
  PaintSeries(DataArray, StartIndex, NumberOfPoints);
  // The border goes last so it lies over series drawn up to the edges.
  PaintBorder();
}

void clsGraph::PaintAxes(const GraphData &DataArray) {
  if (surface_ == nullptr) {
    return;
  }
  penSet_ = false;
  // The x axis is always passed on: paintAxis skips only its line when it is invisible, still
  // drawing grid, ticks and labels. A y axis that is not visible is skipped entirely.
  paintAxis(0, DataArray);
  for (std::int32_t a = 1; a < axisCount(); ++a) {
    if (formats_[static_cast<std::size_t>(a)].IsVisible) {
      paintAxis(a, DataArray);
    }
  }
}

void clsGraph::PaintSeries(const GraphData &DataArray, std::int32_t StartIndex, std::int32_t NumberOfPoints) {
  if (surface_ == nullptr) {
    return;
  }
  penSet_ = false;
  for (std::size_t k = 0; k < types_.size(); ++k) {
    if (types_[k] != kGraphNone) {
      paintSeries(static_cast<std::int32_t>(k) + 1, types_[k], DataArray, StartIndex, NumberOfPoints);
    }
  }
}

void clsGraph::PaintBorder() {
  if (surface_ == nullptr) {
    return;
  }
  penSet_ = false;
  usePen(kElemBorder);
  surface_->DrawLine(viewPort_.Left, viewPort_.Top, viewPort_.Left + viewPort_.Width,
                     viewPort_.Top + viewPort_.Height, GraphBox::Outline);
}

// ---- Axes ------------------------------------------------------------------

AxisSteps clsGraph::stepsFor(std::int32_t Axis, const AxisFormat &f, double min, double max) {
  if (f.MajorDivision > 0) {
    const double major = f.MajorDivision;
    // Without a fixed minor step, minor equals major, so MinorCount gives one position per major
    // step.
    return {major, f.MinorDivision > 0 ? static_cast<double>(f.MinorDivision) : major};
  }
  double length = 0;
  double labelSize = 0;
  if (Axis == 0) {
    length = viewPort_.Width;
    const double reference = max - min;
    // x labels are measured at both ends of the range, in the grid-line format, and the wider one
    // sets the spacing.
    labelSize = std::max(surface_->TextWidth(AxisLabelText(min, reference, f, f.FormatModeForGridLines, false)),
                         surface_->TextWidth(AxisLabelText(max, reference, f, f.FormatModeForGridLines, false)));
  } else {
    length = viewPort_.Height;
    // y labels need about 1.25 text heights each.
    labelSize = 1.25 * surface_->TextHeight("0");
  }
  // Catches a zero or NaN measurement, so AutomaticSteps never gets a label size of 0.
  if (!(labelSize > 0)) {
    labelSize = surface_->TextWidth("AA");
  }
  return AutomaticSteps(max - min, length, labelSize);
}

void clsGraph::paintAxis(std::int32_t Axis, const GraphData &data) {
  const AxisFormat &f = axisFormat(Axis);
  const bool isX = Axis == 0;
  const std::int32_t lineElement = isX ? kElemAxisX : Axis == 1 ? kElemAxis1 : kElemAxisN;
  const std::int32_t labelElement = isX ? kElemLabelsX : Axis == 1 ? kElemLabels1 : kElemLabelsN;
  const std::int32_t gridMajor = isX ? kElemGridXMajor : Axis == 1 ? kElemGrid1Major : kElemGridNMajor;
  // Relies on each minor grid element directly following its major one: 8/9, 10/11, 12/13.
  const std::int32_t gridMinor = gridMajor + 1;
  const GraphViewPort &vp = viewPort_;
  const double right = vp.Left + vp.Width;
  const double bottom = vp.Top + vp.Height;
  // The x axis line sits PaintingOffset below the bottom edge; a y axis line sits PaintingOffset
  // right of the left edge.
  const double axisAt = isX ? bottom + f.PaintingOffset : vp.Left + f.PaintingOffset;

  if (f.IsVisible) {
    usePen(lineElement);
    if (isX) {
      surface_->DrawLine(vp.Left, axisAt, right, axisAt, GraphBox::None);
    } else {
      surface_->DrawLine(axisAt, vp.Top, axisAt, bottom, GraphBox::None);
    }
  }

  Range r = AxisRange(Axis, data);
  // A flat or non-finite range leaves only the axis line drawn.
  if (r.Min == r.Max || !std::isfinite(r.Min) || !std::isfinite(r.Max)) {
    return;
  }
  if (f.IsLogScale) {
    // A log axis needs both ends positive, or no ticks and labels are drawn.
    if (r.Min <= 0 || r.Max <= 0) {
      return;
    }
    r = {std::log10(r.Min), std::log10(r.Max)};
  }
  // Log axes step by one decade; the stepsFor measuring is not needed there.
  const AxisSteps steps = f.IsLogScale ? AxisSteps{1.0, 1.0} : stepsFor(Axis, f, r.Min, r.Max);
  const double reference = r.Max - r.Min;
  const auto ticks = AxisTicks(r.Min, r.Max, steps.Major, steps.Minor, f.IsLogScale);

  auto positionOf = [&](double fraction) {
    return isX ? vp.Left + fraction * vp.Width : bottom - fraction * vp.Height;
  };
  double lastLabel = std::numeric_limits<double>::quiet_NaN();
  for (const AxisTick &t : ticks) {
    const double pos = positionOf(t.Fraction);
    bool gridInside = false;
    bool tickInside = false;
    if (isX) {
      // On x both ticks and grid stop just short of the right edge. On y, grid lines stop just
      // short of the bottom edge, while ticks and labels at the bottom are kept.
      gridInside = tickInside = pos >= vp.Left - kEdgeSlack && pos < right - kEdgeSlack;
    } else {
      gridInside = pos >= vp.Top - kEdgeSlack && pos < bottom - kEdgeSlack;
      tickInside = pos >= vp.Top - kEdgeSlack && pos <= bottom + kEdgeSlack;
    }
    const bool drawGrid = gridInside && (t.Major ? f.GridLineMode != 0 : f.GridLineMode == 2);
    const bool drawTick = tickInside && (t.Major ? f.TicksMode != 0 : f.TicksMode == 2);
    if (drawGrid) {
      usePen(t.Major ? gridMajor : gridMinor);
      if (isX) {
        surface_->DrawLine(pos, vp.Top, pos, bottom, GraphBox::None);
      } else {
        surface_->DrawLine(vp.Left, pos, right, pos, GraphBox::None);
      }
    }
    if (drawTick) {
      const double half = (t.Major ? f.MajorTickLength : f.MinorTickLength) / 2.0;
      usePen(lineElement);
      if (isX) {
        surface_->DrawLine(pos, axisAt - half, pos, axisAt + half, GraphBox::None);
      } else {
        surface_->DrawLine(axisAt - half, pos, axisAt + half, pos, GraphBox::None);
      }
    }

    // Minor ticks get labels only on log axes with PrintOnMinorLogScaleIfSpacePermits; all other
    // minor ticks stop here after their grid and tick.
    const bool minorLabel = !t.Major && f.IsLogScale && f.PrintOnMinorLogScaleIfSpacePermits;
    if (!tickInside || (!t.Major && !minorLabel)) {
      continue;
    }
    const std::string text = AxisLabelText(t.Value, reference, f, f.FormatMode, f.IsLogScale);
    if (text.empty()) {
      continue;
    }
    const double w = surface_->TextWidth(text);
    const double h = surface_->TextHeight(text);
    if (minorLabel) {
      // A minor label needs 1.5 label sizes of room on each side. With a width of 20 it needs 30,
      // so a position 20 past the last printed label is skipped. The next major's label is not
      // printed yet, so its tick position stands in for it.
      const double size = 1.5 * (isX ? w : h);
      const double toLast = std::isnan(lastLabel) ? std::numeric_limits<double>::infinity()
                                                  : std::fabs(pos - lastLabel);
      const double toNext = std::fabs(positionOf(t.NextMajorFraction) - pos);
      if (!(toLast > size && toNext > size)) {
        continue;
      }
    }
    usePen(labelElement);
    const double tick = f.MajorTickLength;
    double x = 0;
    double y = 0;
    if (isX) {
      // Centred on the tick, but never starting left of the view port.
      x = std::max(pos - w / 2.0, vp.Left);
      // Mode 2 puts x labels above the axis line, clear of the upper half of the major tick.
      y = f.TextAlignMode == 2 ? axisAt - tick / 2.0 - h : axisAt + tick / 2.0;
    } else {
      // Centred on the tick, but allowed at most 0.1 text height above the top edge.
      y = std::max(pos - h / 2.0, vp.Top - 0.1 * h);
      x = f.TextAlignMode == 2 ? axisAt + tick : axisAt - tick / 2.0 - w;
    }
    surface_->PrintText(x, y, text);
    // Updated for major labels too, so a minor label keeps its distance from a major one before
    // it.
    lastLabel = pos;
  }
}

// ---- Series ----------------------------------------------------------------

void clsGraph::paintSeries(std::int32_t p, std::int32_t type, const GraphData &data, std::int32_t start,
                           std::int32_t count) {
  const bool paired = type == kGraphRangeLines || type == kGraphRangeBars;
  // Range types also need column p + 1 for their second y value.
  if (type < kGraphLines || type > kGraphRangeBars || data.Columns() <= p + (paired ? 1 : 0)) {
    return;
  }
  Range xr = AxisRange(0, data);
  Range yr = AxisRange(p, data);
  if (xr.Min == xr.Max || yr.Min == yr.Max) {
    return;
  }
  const bool xLog = axisFormat(0).IsLogScale;
  const bool yLog = axisFormat(p).IsLogScale;
  if ((xLog && (xr.Min <= 0 || xr.Max <= 0)) || (yLog && (yr.Min <= 0 || yr.Max <= 0))) {
    return;
  }
  if (xLog) {
    xr = {std::log10(xr.Min), std::log10(xr.Max)};
  }
  if (yLog) {
    yr = {std::log10(yr.Min), std::log10(yr.Max)};
  }
  if (!std::isfinite(xr.Min) || !std::isfinite(xr.Max) || !std::isfinite(yr.Min) || !std::isfinite(yr.Max)) {
    return;
  }

  const long long n = data.UpperBound();
  const long long first = std::max<long long>(start, 0);
  // A negative count means every point up to UpperBound() - 1. Otherwise start 10 with count 5
  // covers indices 10 to 14, cut at UpperBound() - 1.
  long long last = count < 0 ? n - 1 : static_cast<long long>(start) + count - 1;
  last = std::min(last, n - 1);
  if (first > last) {
    return;
  }

  // On log axes the whole column is converted, not just the points being drawn.
  const std::span<const double> xs = xLog ? logValues(data.column(0), logX_) : data.column(0);
  const std::span<const double> ys = yLog ? logValues(data.column(p), logY_) : data.column(p);
  std::span<const double> y2s;
  if (paired) {
    y2s = yLog ? logValues(data.column(p + 1), logY2_) : data.column(p + 1);
  }

  const GraphViewPort &vp = viewPort_;
  SeriesFrame frame;
  frame.bounds = {xr.Min, xr.Max, yr.Min, yr.Max};
  frame.mapX = HorizontalMap(xr.Min, xr.Max, vp.Left, vp.Width);
  frame.mapY = VerticalMap(yr.Min, yr.Max, vp.Top, vp.Height);
  frame.lineElement = p == 1 ? kElemLine1 : kElemLineN;
  frame.markerElement = p == 1 ? kElemMarkers1 : kElemMarkersN;
  const std::int32_t fillElement = p == 1 ? kElemFill1 : kElemFillN;
  const auto from = static_cast<std::size_t>(first);
  const auto to = static_cast<std::size_t>(last);

  switch (type) {
  case kGraphLines:
    drawLines(xs, ys, from, to, frame);
    return;
  case kGraphLinesAndPoints:
    drawLines(xs, ys, from, to, frame);
    drawMarkers(xs, ys, from, to, frame);
    return;
  case kGraphPoints:
    drawMarkers(xs, ys, from, to, frame);
    return;
  default:
    break;
  }

  for (std::size_t i = from; i <= to; ++i) {
    GraphSegment s;
    GraphBox box = GraphBox::None;
    std::int32_t element = frame.lineElement;
    bool visible = false;
    if (type == kGraphRangeLines) {
      // A range line joins y and y2 at the same x, one per point.
      s = {xs[i], ys[i], xs[i], y2s[i]};
      visible = ClampSegment(s, frame.bounds, false);
    } else if (i == from) {
      // The other types join each point to the one before, so the first index starts nothing.
      continue;
    } else if (type == kGraphBoxes) {
      s = {xs[i - 1], ys[i - 1], xs[i], ys[i]};
      box = GraphBox::Outline;
      visible = ClipSegment(s, frame.bounds);
    } else if (type == kGraphSteps) {
      // A step runs level at the previous y from the previous x to the current x.
      s = {xs[i - 1], ys[i - 1], xs[i], ys[i - 1]};
      visible = ClampSegment(s, frame.bounds, true);
    } else if (type == kGraphBars) {
      s = {xs[i - 1], ys[i - 1], xs[i], ys[i]};
      box = GraphBox::Filled;
      element = fillElement;
      visible = ClampSegment(s, frame.bounds, true);
    } else { // kGraphRangeBars
      s = {xs[i - 1], ys[i - 1], xs[i], y2s[i]};
      box = GraphBox::Filled;
      element = fillElement;
      visible = ClampSegment(s, frame.bounds, false);
    }
    // A NaN or infinite coordinate makes the sum non-finite, so one test covers all four.
    if (!visible || !std::isfinite(s.X1 + s.Y1 + s.X2 + s.Y2)) {
      continue;
    }
    usePen(element);
    const double x1 = frame.mapX(s.X1);
    const double y1 = frame.mapY(s.Y1);
    const double x2 = frame.mapX(s.X2);
    // A bar is filled from the previous point's top down to the bottom edge of the view port.
    const double y2 = type == kGraphBars ? vp.Top + vp.Height : frame.mapY(s.Y2);
    surface_->DrawLine(x1, y1, x2, y2, box);
  }
  if (type == kGraphRangeLines) {
    // Range lines get markers at both ends of each vertical.
    drawMarkers(xs, ys, from, to, frame);
    drawMarkers(xs, y2s, from, to, frame);
  }
}

void clsGraph::flushPolyline() {
  // A single point draws nothing. The buffer is always emptied.
  if (polyline_.size() >= 2) {
    surface_->DrawPolyline(polyline_);
  }
  polyline_.clear();
}

void clsGraph::drawLines(std::span<const double> xs, std::span<const double> ys, std::size_t first,
                         std::size_t last, const SeriesFrame &frame) {
  reduced_.clear();
  if (reduceTraces_) {
    // Decimation works in device pixels, so a surface with more pixels per unit keeps more points.
    DecimateMinMax(xs, ys, first, last, frame.bounds.XMin, frame.bounds.XMax,
                   viewPort_.Width * surface_->PixelsPerUnit(), reduced_);
  } else {
    reduced_.reserve(last - first + 1);
    for (std::size_t i = first; i <= last; ++i) {
      reduced_.push_back({xs[i], ys[i]});
    }
  }
  usePen(frame.lineElement);
  polyline_.clear();
  for (std::size_t k = 1; k < reduced_.size(); ++k) {
    const GraphPoint a = reduced_[k - 1];
    const GraphPoint b = reduced_[k];
    GraphSegment s{a.X, a.Y, b.X, b.Y};
    if (IsGraphGap(a) || IsGraphGap(b) || !ClipSegment(s, frame.bounds)) {
      continue;
    }
    const GraphPoint from{frame.mapX(s.X1), frame.mapY(s.Y1)};
    const GraphPoint to{frame.mapX(s.X2), frame.mapY(s.Y2)};
    // Segments that continue from the last end extend the current polyline. A segment cut by
    // clipping or a gap flushes it and starts a new one. Points A, B and C all inside go out as
    // one call with three points.
    if (polyline_.empty() || !(polyline_.back() == from)) {
      flushPolyline();
      polyline_.push_back(from);
    }
    polyline_.push_back(to);
  }
  flushPolyline();
}

void clsGraph::drawMarkers(std::span<const double> xs, std::span<const double> ys, std::size_t first,
                           std::size_t last, const SeriesFrame &frame) {
  usePen(frame.markerElement);
  // Markers that land on the pixel of the one before add nothing.
  const double ppu = surface_->PixelsPerUnit();
  // The smallest value never matches a floored pixel index of a drawn marker, so the first marker
  // is always drawn.
  long long lastPx = std::numeric_limits<long long>::min();
  long long lastPy = lastPx;
  for (std::size_t i = first; i <= last; ++i) {
    // Points outside the bounds get no marker, unlike lines, which are clipped at the edge.
    if (!std::isfinite(xs[i]) || !std::isfinite(ys[i]) || !frame.bounds.contains(xs[i], ys[i])) {
      continue;
    }
    const double x = frame.mapX(xs[i]);
    const double y = frame.mapY(ys[i]);
    const auto px = static_cast<long long>(std::floor(x * ppu));
    const auto py = static_cast<long long>(std::floor(y * ppu));
    if (px == lastPx && py == lastPy) {
      continue;
    }
    lastPx = px;
    lastPy = py;
    surface_->SetPoint(x, y);
  }
}

} // namespace kv
