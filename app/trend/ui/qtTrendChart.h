// The trend's strip chart: one strip each for the voltages, the currents and
// resistance with |Z|, stacked, over a common time axis that ends at the
// latest refresh. Each strip has its own automatic vertical range over what
// the window shows; a strip whose quantities are all hidden is left out.
// Stretches without readings are shaded and named ("no link", "no reading").
// The graph engine draws axes and traces, reducing an hour of samples to
// about two points per pixel column.
#pragma once

#include "app/graphs/GraphTypes.h"
#include "app/graphs/clsGraph.h"
#include "app/trend/TrendRange.h"

#include <QFont>
#include <QRectF>
#include <QWidget>

#include <array>
#include <vector>

class QPainter;

namespace kv {

class TrendLog;

struct TrendChartOptions {
  TrendSpan span = TrendSpan::TenMinutes;
  std::array<bool, kTrendQuantityCount> shown{true, true, true, true, true, true};
};

// The colour a quantity is drawn (and its check box marked) in.
GraphColour trendColour(std::size_t quantity);

// The unit as the chart writes it ("kΩ" for the trend's "kohm").
QString trendUnitText(std::size_t quantity);

class TrendChartPainter {
public:
  // What one painted strip showed.
  struct Strip {
    std::size_t index = 0; // 0 voltage, 1 current, 2 resistance and impedance
    QRectF plot;           // the view port of its traces
    TrendValueRange range;
    std::size_t points = 0; // samples handed to the engine
  };

  TrendChartPainter();

  // Paints the chart of `buffer` over `area`, the window ending at `now`.
  void paint(QPainter &painter, const QRectF &area, const TrendBuffer &buffer, double now,
             const TrendChartOptions &options, const QFont &font);

  // On by default; off draws every segment (for comparisons).
  void setReduceTraces(bool reduce) { graph_.SetReduceTraces(reduce); }

  // The strips of the last paint, top to bottom.
  const std::vector<Strip> &strips() const { return strips_; }

private:
  void paintStrip(QPainter &painter, const Strip &strip, const TrendBuffer &buffer, TrendIndexRange range,
                  double now, const TrendChartOptions &options, bool withTimeLabels, const QFont &font);
  void paintGaps(QPainter &painter, const Strip &strip, const TrendBuffer &buffer, TrendIndexRange range,
                 double now, double span);

  clsGraph graph_;
  std::vector<Strip> strips_;
};

// The chart as a widget: repaints from the trend it watches.
class TrendChartView : public QWidget {
  Q_OBJECT
public:
  explicit TrendChartView(QWidget *parent = nullptr);

  void setTrend(const TrendLog *trend);
  const TrendChartOptions &options() const { return options_; }
  void setOptions(const TrendChartOptions &options);
  const TrendChartPainter &chart() const { return painter_; }

  QSize sizeHint() const override { return {720, 420}; }
  QSize minimumSizeHint() const override { return {320, 220}; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  const TrendLog *trend_ = nullptr;
  const TrendBuffer noTrend_; // drawn until a trend is set
  TrendChartOptions options_;
  TrendChartPainter painter_;
};

} // namespace kv
