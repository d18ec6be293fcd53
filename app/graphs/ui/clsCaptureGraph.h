// The capture graph of the Capture page: shows the last waveform capture, line
// voltage (green, left axis) and loop current (blue, right axis) against time,
// with a marker and a time label at the trigger point.
//
// The refresh loop hands it every capture data block (ProcessCapture) and
// then calls Redraw; a resize of the picture redraws it by itself. Beyond
// that a user can read the values under the mouse, zoom the time axis with
// the wheel (a double click shows the whole capture again, the horizontal
// scroll bar moves the zoomed window), and save the capture as CSV or the
// picture as PNG from the context menu.
//
// Drawing is quick because the picture's cleared background with its axes,
// grid and labels is kept in an image and reused until the size, the ranges
// or the shown window change, and the engine reduces each trace to about two
// points per pixel column before drawing it.
#pragma once

#include "app/graphs/CaptureGraphModel.h"
#include "app/graphs/CaptureGraphView.h"
#include "app/graphs/clsGraph.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace kv {

class ApiSystem;
class BigLibMessageBox;
class cls_BigLib;
class CapturePicture;
class QtGraphSurface;
class kvScrollBar;

class clsCaptureGraph : public QObject {
  Q_OBJECT
public:
  // Decoding failures are queued on the device through `api`'s error queue.
  clsCaptureGraph(ApiSystem &api, cls_BigLib &lib, BigLibMessageBox &messages, QObject *parent = nullptr);

  // Stores the picture and the scroll bars (horizontal, vertical) and makes
  // the engine's set-up. The picture is redrawn whenever it is resized.
  void Init(CapturePicture *picGraph, kvScrollBar *scrHori, kvScrollBar *scrVert);
  // Decodes a capture data block and prepares its data and ranges; a block
  // that fails to decode, holds no samples or names no sample rate leaves the
  // graph without a capture (the next Redraw shows the no-data text).
  void ProcessCapture(std::int32_t DeviceID, std::span<const std::uint8_t> block);
  // Paints the graph, or the no-data text, into the picture.
  void Redraw();
  // Kept for callers of the documented interface; they have nothing to do.
  void Clear() {}
  void ScrollChange() {}

  bool HasCapture() const { return plot_.Valid; }
  const CapturePlot &plot() const { return plot_; }
  const clsGraph &graph() const { return graph_; }
  const TriggerMarker &triggerMarker() const { return marker_; }

  // The time window shown, in samples ({0, N} for the whole capture).
  const CaptureWindow &window() const { return window_; }
  // Zooms the time axis about picture position x by `factor` (> 1 in).
  void ZoomAt(double x, double factor);
  void ShowWholeCapture();
  void ScrollTo(double firstSample);

  // The read-out for a picture position (empty outside the view port).
  QStringList ReadoutAt(QPointF position) const;

  // Files. Each is written beside its target and renamed over it, so an
  // existing file is replaced whole or not at all. False with a message
  // naming the cause.
  bool SaveCsv(const QString &path, QString &error) const;
  bool SavePng(const QString &path, QString &error) const;

  // The context menu's saves: the file is asked for through the program's
  // file dialog (which asks before writing over a file) and a failure is
  // reported in its message box, as every other save of the program does.
  // Callable without the menu (for automation).
  void SaveCsvInteractive();
  void SavePngInteractive();

  // How often the cached axes were drawn anew (for tests and benchmarks).
  std::int64_t axesRenders() const { return axesRenders_; }
  // Trace reduction is on; off draws every sample (for comparisons).
  void SetReduceTraces(bool reduce) { graph_.SetReduceTraces(reduce); }

private:
  void setUpGraph();
  void applyAxisFormats(const GraphViewPort &view);
  void drawNoData(QtGraphSurface &surface, double width);
  void updateScrollBars();
  void onMouseMoved(QPointF position);
  void onMouseLeft();
  void onWheel(QPointF position, double steps);
  void onDoubleClick(QPointF position);
  void onContextMenu(QPoint globalPosition, QPointF position);
  void onHorizontalScroll();
  void onSliderLength(int track, int min, int max);
  struct SaveKind;
  void saveInteractive(const SaveKind &kind);

  ApiSystem &api_;
  QPointer<CapturePicture> pic_;
  QPointer<kvScrollBar> scrHori_;
  QPointer<kvScrollBar> scrVert_;
  clsGraph graph_;
  CapturePlot plot_;
  CaptureWindow window_;
  TriggerMarker marker_;
  GraphViewPort view_;

  // The cleared picture with its axes, and what it was drawn for.
  struct AxesKey {
    QSize pixels;
    double ratio = 0;
    GraphViewPort view;
    CaptureWindow window;
    double voltageBound = 0;
    double currentBound = 0;
    QString font;
    bool operator==(const AxesKey &) const = default;
  };
  QImage axes_;
  AxesKey axesKey_;
  bool axesValid_ = false;
  std::int64_t axesRenders_ = 0;

  bool settingScrollBars_ = false;
  QPointF pointer_;
  bool pointerInside_ = false;
  cls_BigLib &lib_;
  BigLibMessageBox &messages_;
  std::string lastFolder_;
};

} // namespace kv
