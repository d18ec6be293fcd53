/*
 * Paints the trend as up to three stacked strips, one per pair of quantities, sharing a time axis
 * that ends at now. TrendChartView keeps a pointer to the log and the options and, on each paint,
 * hands the log's buffer and time to TrendChartPainter::paint, or an empty buffer when no log is
 * set. paint lays out the strips that have a shown quantity, picks the samples in the span's
 * window and gets each strip's value range from autoValueRange. paintStrip then draws the title
 * and legend, fills the gap bands and passes the samples to the graph engine for axes, traces and
 * border; strips_ keeps each strip's layout from the last paint.
 */
#include "app/trend/ui/qtTrendChart.h"

#include "app/graphs/GraphScale.h"
#include "app/graphs/ui/qtGraphSurface.h"
#include "app/trend/TrendLog.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// In the order of kTrendQuantities; the check boxes and legend take their colours from here too.
constexpr std::array<GraphColour, kTrendQuantityCount> kColours{
    graphRGB(0, 84, 196),   // V dc
    graphRGB(214, 72, 0),   // V rms
    graphRGB(0, 132, 60),   // I dc
    graphRGB(150, 50, 180), // I rms
    graphRGB(150, 96, 0),   // R
    graphRGB(0, 140, 150),  // |Z|
};

const QColor kSurround(242, 242, 242);
const QColor kText(40, 40, 40);
const QColor kGapFill(226, 226, 226);
const QColor kGapText(110, 110, 110);
constexpr GraphColour kPlotBackground = kGraphWhite;
constexpr GraphColour kGrid = graphRGB(222, 222, 222);
constexpr GraphColour kAxis = graphRGB(96, 96, 96);
constexpr GraphColour kLabels = graphRGB(40, 40, 40);
constexpr GraphColour kBorder = graphRGB(150, 150, 150);

// The two quantities of a strip.
std::array<std::size_t, 2> stripQuantities(std::size_t strip) {
  // Quantities sit in pairs: strip s shows 2s and 2s+1, so strip 2 shows R (4) and |Z| (5),
  // matching the strip index in kTrendQuantities.
  return {2 * strip, 2 * strip + 1};
}

QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString gapText(TrendEntry entry) {
  // Any other gap entry, such as ReadFailed, reads "no reading".
  return entry == TrendEntry::LinkLost ? "no link" : "no reading";
}

} // namespace

GraphColour trendColour(std::size_t quantity) {
  // An index past the table gets the last colour.
  return kColours[std::min(quantity, kColours.size() - 1)];
}

QString trendUnitText(std::size_t quantity) {
  const std::string_view unit = trendQuantity(quantity).unit;
  // Kilohms are shown with the Greek capital omega; other units as kept.
  return unit == "kohm" ? QString::fromUtf8("k\u03a9") : qs(unit);
}

TrendChartPainter::TrendChartPainter() {
  // Colours of the fixed elements are set once; the trace colours change per strip in paintStrip.
  graph_.SetColor(kElemBackground, kPlotBackground, 1, 0, kDrawModeCopyPen);
  graph_.SetColor(kElemBorder, kBorder, 1, 0, kDrawModeCopyPen);
  graph_.SetColor(kElemAxisX, kAxis, 1, 0, kDrawModeCopyPen);
  graph_.SetColor(kElemAxis1, kAxis, 1, 0, kDrawModeCopyPen);
  graph_.SetColor(kElemLabelsX, kLabels, 1, 0, kDrawModeCopyPen);
  graph_.SetColor(kElemLabels1, kLabels, 1, 0, kDrawModeCopyPen);
  graph_.SetColor(kElemGridXMajor, kGrid, 1, 0, kDrawModeCopyPen);
  graph_.SetColor(kElemGrid1Major, kGrid, 1, 0, kDrawModeCopyPen);
  // The y axis: labels left of it, major grid lines, decimals to suit the range.
  graph_.SetAxisFormat(1, true, false, false, 0, 1, 1, 1, 6, 0, -1, -1);
  graph_.SetAxisTextFormat(1, kFormatNumber, "0.0", "", true, false, false, -1);
  // The second trace of a strip shares the first one's range and draws no axis.
  graph_.SetAxisFormat(2, false, false, false, 0, 1, 0, 0, 0, 0, -1, -1);
}

void TrendChartPainter::paint(QPainter &painter, const QRectF &area, const TrendBuffer &buffer, double now,
                              const TrendChartOptions &options, const QFont &font) {
  // Rebuilt on every paint, so it only holds the layout of the latest one.
  strips_.clear();
  painter.save();
  painter.setFont(font);
  painter.fillRect(area, kSurround);

  std::vector<std::size_t> visible;
  for (std::size_t s = 0; s < kTrendStripCount; ++s) {
    const auto q = stripQuantities(s);
    // A strip appears when either of its two quantities is shown.
    if (options.shown[q[0]] || options.shown[q[1]]) {
      visible.push_back(s);
    }
  }
  painter.setPen(kText);
  if (visible.empty()) {
    painter.drawText(area, Qt::AlignCenter, "No quantity is shown.");
    painter.restore();
    return;
  }

  const QFontMetricsF metrics(font, painter.device());
  const double line = metrics.height();
  // Left room fits a y label as wide as "-0000.00" plus 12 pixels; right room fits half of "now",
  // at least 10 pixels.
  const double left = area.left() + metrics.horizontalAdvance("-0000.00") + 12;
  const double right = area.right() - std::max(10.0, metrics.horizontalAdvance("now") / 2 + 4);
  const double title = line + 6;
  const double timeLabels = line + 8;
  const double between = 6;
  const double count = static_cast<double>(visible.size());
  // Example: a 600-pixel area, three strips and a 16-pixel line give (600 - 4 - 24 - 12) / 3,
  // about 186.7 pixels each, the top 22 of them for the title.
  const double stripHeight = (area.height() - 4 - timeLabels - between * (count - 1)) / count;

  const TrendSpanInfo &span = trendSpan(options.span);
  // Taken once, so every strip shows the same samples.
  const TrendIndexRange range = buffer.window(now, span.seconds);
  double top = area.top() + 2;
  for (std::size_t k = 0; k < visible.size(); ++k) {
    Strip strip;
    strip.index = visible[k];
    strip.plot = QRectF(QPointF(left, top + title), QPointF(right, top + stripHeight));
    std::array<bool, kTrendQuantityCount> mask{};
    for (std::size_t q : stripQuantities(strip.index)) {
      mask[q] = options.shown[q];
    }
    strip.range = autoValueRange(buffer, range, mask);
    // Recorded even when the strip is too small to paint.
    strip.points = range.size();
    if (strip.plot.height() >= 8 && strip.plot.width() >= 8) {
      paintStrip(painter, strip, buffer, range, now, options, k + 1 == visible.size(), font);
    }
    strips_.push_back(strip);
    top += stripHeight + between;
  }

  // strips_ cannot be empty here, since at least one strip was visible.
  if (buffer.empty()) {
    painter.setPen(kGapText);
    painter.drawText(strips_.front().plot, Qt::AlignCenter, "Waiting for readings");
  }
  painter.restore();
}

void TrendChartPainter::paintStrip(QPainter &painter, const Strip &strip, const TrendBuffer &buffer,
                                   TrendIndexRange range, double now, const TrendChartOptions &options,
                                   bool withTimeLabels, const QFont &font) {
  const auto quantities = stripQuantities(strip.index);
  const QFontMetricsF metrics(font, painter.device());

  // Title and legend above the plot.
  const QString unit = trendUnitText(quantities[0]);
  QString heading = qs(kTrendStripTitles[strip.index]) + " (" + unit + ")";
  double x = strip.plot.left();
  // The baseline sits 5 pixels plus the descent above the plot, so descenders stay clear of it.
  const double baseline = strip.plot.top() - 5 - metrics.descent();
  painter.setPen(kText);
  painter.drawText(QPointF(x, baseline), heading);
  x += metrics.horizontalAdvance(heading) + 18;
  for (std::size_t q : quantities) {
    if (!options.shown[q]) {
      continue;
    }
    const QColor colour = ToQColor(trendColour(q));
    // The legend swatch is 0.6 of the ascent high and 1.6 times that wide.
    const double box = std::round(metrics.ascent() * 0.6);
    painter.fillRect(QRectF(x, baseline - box, box * 1.6, box), colour);
    x += box * 1.6 + 5;
    const QString name = qs(trendQuantity(q).name);
    painter.setPen(colour.darker(115));
    painter.drawText(QPointF(x, baseline), name);
    x += metrics.horizontalAdvance(name) + 14;
  }

  const TrendSpanInfo &span = trendSpan(options.span);
  const std::size_t n = range.size();
  GraphData data(3, static_cast<int>(n) + 1); // the engine never draws the last row
  for (std::size_t i = 0; i < n; ++i) {
    const TrendSample &s = buffer[range.first + i];
    const int p = static_cast<int>(i);
    // Times run relative to now, so the newest sample lies at 0 on the right edge and the oldest
    // at -span.
    data.at(0, p) = s.time - now;
    data.at(1, p) = s.value[quantities[0]];
    data.at(2, p) = s.value[quantities[1]];
  }

  QtGraphSurface surface(painter, ToQColor(kPlotBackground), font);
  graph_.SetPaintObject(&surface, false);
  const QRectF &r = strip.plot;
  graph_.SetViewPort(r.left(), r.top(), r.width(), r.height(), false);
  // Ranges are given as a start and a width: here -span to 0.
  graph_.SetGraphRange(0, -span.seconds, span.seconds);
  // Both traces share the strip's range; axis 2 draws no axis of its own.
  graph_.SetGraphRange(1, strip.range.min, strip.range.max - strip.range.min);
  graph_.SetGraphRange(2, strip.range.min, strip.range.max - strip.range.min);
  const auto step = static_cast<float>(span.gridStep);
  // Tick marks and labels only under the bottom strip; the others show the
  // time by their grid lines alone.
  graph_.SetAxisFormat(0, true, false, false, 0, 1, withTimeLabels ? 1 : 0, 1, 6, 0, step, step);
  if (!withTimeLabels) {
    graph_.SetAxisTextFormat(0, kFormatNone, "", "", false, false, false, -1);
  } else if (span.seconds <= 60) {
    graph_.SetAxisTextFormat(0, kFormatNumber, "0", " s", false, false, false, -1);
  } else {
    graph_.SetAxisTextFormat(0, kFormatTime, "", "", false, false, false, -1);
  }
  graph_.SetColor(kElemLine1, trendColour(quantities[0]), 1, 0, kDrawModeCopyPen);
  graph_.SetColor(kElemLineN, trendColour(quantities[1]), 1, 0, kDrawModeCopyPen);
  // A hidden quantity gets no trace while its strip's axes are still drawn.
  graph_.SetGraphType({options.shown[quantities[0]] ? kGraphLines : kGraphNone,
                       options.shown[quantities[1]] ? kGraphLines : kGraphNone});

  graph_.ClearGraph();
  // Gaps are filled before the axes and traces, so grid lines and traces lie over the bands.
  paintGaps(painter, strip, buffer, range, now, span.seconds);
  graph_.PaintAxes(data);
  graph_.PaintSeries(data, 0, static_cast<std::int32_t>(n));
  graph_.PaintBorder();
  // The surface is local to this call, so the engine is detached from it before it goes.
  graph_.SetPaintObject(nullptr, false);

  if (withTimeLabels) {
    painter.setPen(ToQColor(kLabels));
    const QString text = "now";
    // "now" is centred on the right edge just below the bottom strip.
    painter.drawText(
        QPointF(r.right() - metrics.horizontalAdvance(text) / 2, r.bottom() + 3 + metrics.ascent()), text);
  }
}

void TrendChartPainter::paintGaps(QPainter &painter, const Strip &strip, const TrendBuffer &buffer,
                                  TrendIndexRange range, double now, double span) {
  const QRectF &r = strip.plot;
  const AxisMap map = HorizontalMap(-span, 0.0, r.left(), r.width());
  const QFontMetricsF metrics(painter.font(), painter.device());
  for (std::size_t i = range.first; i < range.last; ++i) {
    const TrendSample &s = buffer[i];
    if (!s.isGap()) {
      continue;
    }
    // A gap lasts until the next entry's time or, for the newest entry, until now. Example: a gap
    // at 100 s, the next sample at 130 s, now 140 s, in a 60 s window: the band runs from -40 s to
    // -10 s.
    const double end = i + 1 < buffer.size() ? buffer[i + 1].time : now;
    // Clamped so a band reaching outside the window is cut at the plot's edges.
    const double x1 = std::clamp(map(s.time - now), r.left(), r.right());
    const double x2 = std::clamp(map(end - now), r.left(), r.right());
    // Both ends clamped to the same edge means the gap lies wholly outside the window.
    if (x2 <= x1) {
      continue;
    }
    // At least a pixel, so a short gap still shows.
    const QRectF band(QPointF(x1, r.top()), QPointF(std::max(x2, x1 + 1), r.bottom()));
    painter.fillRect(band, kGapFill);
    const QString text = gapText(s.entry);
    // The label is drawn only when it fits with 3 pixels to spare on each side.
    if (metrics.horizontalAdvance(text) + 6 <= band.width()) {
      painter.setPen(kGapText);
      painter.drawText(band, Qt::AlignCenter, text);
    }
  }
}

TrendChartView::TrendChartView(QWidget *parent) : QWidget(parent) {
  // paint fills its whole area, so Qt need not clear the widget first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TrendChartView::setTrend(const TrendLog *trend) {
  trend_ = trend;
  update();
}

void TrendChartView::setOptions(const TrendChartOptions &options) {
  options_ = options;
  update();
}

void TrendChartView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // noTrend_ stands in as an empty buffer at time 0 when no log is set.
  painter_.paint(painter, QRectF(rect()), trend_ ? trend_->buffer() : noTrend_, trend_ ? trend_->now() : 0.0,
                 options_, font());
}

} // namespace kv
