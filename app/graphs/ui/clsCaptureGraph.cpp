/*
 * Drives the Capture page graph. ProcessCapture decodes a block into plot_ and either keeps or
 * resets the shown window; Redraw then paints the no-data text or the graph into the picture's
 * image. Redraw keeps the cleared picture with its axes in axes_, keyed by everything that shapes
 * it, copies that image in and paints only the traces and the trigger marker over it. Zoom, scroll
 * and whole-capture requests change window_, set the scroll bars to match and redraw. The
 * picture's mouse signals, connected in Init, drive the read-out overlay and the context menu's
 * saves.
 */
#include "app/graphs/ui/clsCaptureGraph.h"

#include "app/graphs/ui/qtCapturePicture.h"
#include "app/graphs/ui/qtGraphSurface.h"
#include "app/protocol/modApiSystem.h"
#include "app/utility/NumberText.h"
#include "app/utility/cls_BigLib.h"
#include "controls/controls2/kvScrollBar.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

namespace {

// Element colours for setUpGraph; each y axis's labels share their trace's hue, so a label can be
// matched to its trace.
constexpr GraphColour kBackground = graphRGB(64, 64, 64);
constexpr GraphColour kGrid = graphRGB(128, 128, 128);
constexpr GraphColour kVoltageLabels = graphRGB(192, 255, 192);
constexpr GraphColour kCurrentLabels = graphRGB(192, 192, 255);
constexpr GraphColour kVoltageTrace = graphRGB(128, 255, 128);
constexpr GraphColour kCurrentTrace = graphRGB(128, 128, 255);

const char *const kNoDataText = "(no capture data available)";
// Y of the first no-data line; a reason, if any, goes 1.5 text heights below it.
constexpr double kNoDataTop = 30;

// Wheel zoom per notch.
constexpr double kZoomPerStep = 1.25;

// fromStdString reads the bytes as UTF-8.
QString qs(const std::string &text) { return QString::fromStdString(text); }

} // namespace

// Only references are kept, so api, lib and messages must outlive this object.
clsCaptureGraph::clsCaptureGraph(ApiSystem &api, cls_BigLib &lib, BigLibMessageBox &messages, QObject *parent)
    : QObject(parent), api_(api), lib_(lib), messages_(messages) {}

void clsCaptureGraph::Init(CapturePicture *picGraph, kvScrollBar *scrHori, kvScrollBar *scrVert) {
  // A second Init drops the connections made to the previous picture and horizontal bar, so no
  // signal is handled twice; the vertical bar is never connected. A QPointer whose object has been
  // destroyed yields null and is skipped.
  for (QObject *old : {static_cast<QObject *>(pic_.data()), static_cast<QObject *>(scrHori_.data())}) {
    if (old != nullptr) {
      disconnect(old, nullptr, this, nullptr);
    }
  }
  pic_ = picGraph;
  scrHori_ = scrHori;
  scrVert_ = scrVert;
  // The engine is rebuilt, and the cached axes are marked stale because they were drawn by the old
  // engine's settings.
  setUpGraph();
  axesValid_ = false;
  if (pic_ != nullptr) {
    // Every resize redraws at the new size.
    connect(pic_, &CapturePicture::Resized, this, &clsCaptureGraph::Redraw);
    connect(pic_, &CapturePicture::MouseMovedTo, this, &clsCaptureGraph::onMouseMoved);
    connect(pic_, &CapturePicture::MouseLeft, this, &clsCaptureGraph::onMouseLeft);
    connect(pic_, &CapturePicture::WheelTurned, this, &clsCaptureGraph::onWheel);
    connect(pic_, &CapturePicture::DoubleClicked, this, &clsCaptureGraph::onDoubleClick);
    connect(pic_, &CapturePicture::ContextMenuAt, this, &clsCaptureGraph::onContextMenu);
  }
  if (scrHori_ != nullptr) {
    scrHori_->setVertical(false);
    connect(scrHori_, &kvScrollBar::ValueChanged, this, &clsCaptureGraph::onHorizontalScroll);
    connect(scrHori_, &kvScrollBar::CalculateSliderLength, this, &clsCaptureGraph::onSliderLength);
  }
  if (scrVert_ != nullptr) {
    scrVert_->setVertical(true);
  }
  // Sets the bars for the current plot and window; the picture is not redrawn here.
  updateScrollBars();
}

void clsCaptureGraph::setUpGraph() {
  // A fresh engine, so a repeated Init starts from the same settings and not from whatever a
  // previous set-up left.
  graph_ = clsGraph();
  struct Element {
    std::int32_t element;
    GraphColour colour;
    std::int32_t width;
    std::int32_t mode;
  };
  const Element elements[] = {
      {kElemBackground, kBackground, 1, kDrawModeCopyPen},
      {kElemBorder, kGraphWhite, 1, kDrawModeCopyPen},
      {kElemAxisX, kGraphWhite, 1, kDrawModeCopyPen},
      {kElemAxis1, kGraphWhite, 1, kDrawModeCopyPen},
      {kElemAxisN, kGraphWhite, 1, kDrawModeCopyPen},
      {kElemLabelsX, kGraphWhite, 1, kDrawModeCopyPen},
      {kElemLabels1, kVoltageLabels, 1, kDrawModeCopyPen},
      {kElemLabelsN, kCurrentLabels, 1, kDrawModeCopyPen},
      {kElemGridXMajor, kGrid, 1, kDrawModeCopyPen},
      {kElemGrid1Major, kGrid, 1, kDrawModeCopyPen},
      {kElemGridNMajor, kGrid, 1, kDrawModeCopyPen},
      {kElemMarkers1, kVoltageTrace, 2, kDrawModeCopyPen},
      {kElemLine1, kVoltageTrace, 2, kDrawModeCopyPen},
      // The current trace is merged with the picture, so where it crosses the
      // voltage trace both stay visible.
      {kElemMarkersN, kCurrentTrace, 2, kDrawModeMergePen},
      {kElemLineN, kCurrentTrace, 2, kDrawModeMergePen},
  };
  for (const Element &e : elements) {
    // Every element gets draw style 0; the traces are two pixels wide, all other elements one.
    graph_.SetColor(e.element, e.colour, e.width, 0, e.mode);
  }
  // Axis 0 (time) has pattern "0" and no unit; axes 1 and 2 have one decimal with " V " and " A "
  // suffixes. All three use multiplier suffixes.
  graph_.SetAxisTextFormat(0, kFormatNumber, "0", "", true, true, false, kFormatNumber);
  graph_.SetAxisTextFormat(1, kFormatNumber, "0.0", " V ", true, true, false, kFormatNumber);
  graph_.SetAxisTextFormat(2, kFormatNumber, "0.0", " A ", true, true, false, kFormatNumber);
  // GraphType[p - 1] is series p's type: both series are drawn as lines.
  graph_.SetGraphType({kGraphLines, kGraphLines});
}

void clsCaptureGraph::ProcessCapture(std::int32_t DeviceID, std::span<const std::uint8_t> block) {
  // The old validity, length and rate are read before plot_ is overwritten, for the window check
  // below.
  const bool hadCapture = plot_.Valid;
  const std::int32_t oldCount = plot_.Capture.SampleCount;
  const std::int32_t oldRate = plot_.Capture.SampleRate;
  plot_.Valid = false;
  CaptureData capture;
  const std::int32_t result = DecodeCaptureFrame(api_, DeviceID, block, capture);
  PrepareCapturePlot(result, std::move(capture), plot_);
  // A new capture of the same length and rate keeps the zoomed window, so a
  // user watching one detail sees it again in the next capture.
  const std::int32_t n = plot_.Capture.SampleCount;
  // Example: an earlier capture of 10000 samples at the same rate, now again 10000, keeps a zoom
  // of {2000, 500}; a new one of 8000 samples, a failed decode or the first capture resets to {0,
  // 8000} (or {0, 0} for a negative count).
  if (!plot_.Valid || !hadCapture || n != oldCount || plot_.Capture.SampleRate != oldRate) {
    window_ = {0, static_cast<double>(std::max(n, 0))};
  }
  // New ranges can change the axes, so the cached image is drawn again on the next Redraw.
  axesValid_ = false;
  updateScrollBars();
}

void clsCaptureGraph::applyAxisFormats(const GraphViewPort &view) {
  graph_.SetViewPort(view.Left, view.Top, view.Width, view.Height, view.CanUseCLScmd);
  const double dt = plot_.SampleTime;
  // The x range is the window in seconds: First × SampleTime wide Count × SampleTime. Example:
  // window {2000, 500} with SampleTime 0.0001 gives start 0.2 and width 0.05.
  graph_.SetGraphRange(0, window_.First * dt, window_.Count * dt);
  graph_.SetGraphRange(1, plot_.RangeVolts.Start, plot_.RangeVolts.Size);
  graph_.SetGraphRange(2, plot_.RangeAmps.Start, plot_.RangeAmps.Size);
  // All three axes visible, linear and fixed-range, with ticks and grid mode 1, tick lengths 5 and
  // 3 and divisions -1; axis 2 alone gets the view-port width as its painting offset and
  // text-align mode 2.
  graph_.SetAxisFormat(0, true, false, false, 0, 1, 1, 1, 5, 3, -1, -1);
  graph_.SetAxisFormat(1, true, false, false, 0, 1, 1, 1, 5, 3, -1, -1);
  graph_.SetAxisFormat(2, true, false, false, static_cast<float>(view.Width), 2, 1, 1, 5, 3, -1, -1);
}

void clsCaptureGraph::drawNoData(QtGraphSurface &surface, double width) {
  surface.Clear();
  surface.SetPen({kGraphWhite, 1, 0, kDrawModeCopyPen});
  const double w = surface.TextWidth(kNoDataText);
  // Centred: x = (width - text width) / 2; a 400-wide picture and a 180-wide text give x = 110.
  surface.PrintText((width - w) / 2, kNoDataTop, kNoDataText);
  if (!plot_.Reason.empty()) {
    const double rw = surface.TextWidth(plot_.Reason);
    surface.PrintText((width - rw) / 2, kNoDataTop + 1.5 * surface.TextHeight(plot_.Reason), plot_.Reason);
  }
}

void clsCaptureGraph::Redraw() {
  if (pic_ == nullptr) {
    return;
  }
  QImage &image = pic_->Image();
  const double width = pic_->width();
  const double height = pic_->height();
  const QColor background = pic_->BackColor();
  const QFont font = pic_->font();
  // Cleared first, so triggerMarker() reports no marker while the no-data text is shown.
  marker_ = {};
  if (!plot_.Valid) {
    QPainter p(&image);
    QtGraphSurface surface(p, background, font);
    drawNoData(surface, width);
    p.end();
    // Hides any read-out, since there is no capture to read.
    onMouseLeft();
    pic_->update();
    return;
  }

  view_ = CaptureViewPort(width, height);
  applyAxisFormats(view_);
  // Everything the axes picture depends on: pixel size and ratio, view port, time window, both y
  // bounds and the font.
  const AxesKey key{image.size(),         image.devicePixelRatio(), view_,   window_,
                    plot_.VoltageBound, plot_.CurrentBound,       font.key()};
  // The axes are drawn again only when marked stale or when any part of the key changed;
  // axesRenders_ counts these draws.
  if (!axesValid_ || !(key == axesKey_)) {
    // The kept axes image is drawn into, not replaced, so a redraw at an
    // unchanged size allocates nothing.
    if (axes_.size() != image.size() || axes_.devicePixelRatio() != image.devicePixelRatio()) {
      axes_ = QImage(image.size(), image.format());
      axes_.setDevicePixelRatio(image.devicePixelRatio());
    }
    QPainter p(&axes_);
    QtGraphSurface surface(p, background, font);
    // The engine is pointed at the surface only while it paints and then given null, since the
    // surface lives only in this block.
    graph_.SetPaintObject(&surface, false);
    graph_.ClearGraph();
    graph_.PaintAxes(plot_.Data);
    graph_.SetPaintObject(nullptr, false);
    axesKey_ = key;
    axesValid_ = true;
    ++axesRenders_;
  }

  QPainter p(&image);
  // Source mode copies axes_ over the image pixel for pixel, erasing the previous frame's traces
  // instead of blending with them.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QPointF(0, 0), axes_);
  QtGraphSurface surface(p, background, font);
  graph_.SetPaintObject(&surface, false);
  // Start 0 with count -1 draws every row but the last.
  graph_.PaintGraph(plot_.Data, true, 0, -1);
  graph_.SetPaintObject(nullptr, false);

  // The trigger marker. Lines leave out their last pixel, so the stroke
  // from x - 3 to x + 4 covers x - 3 .. x + 3.
  const CaptureData &c = plot_.Capture;
  // Computed on every redraw from the trigger position, sample count and rate, view port and
  // window; nothing is drawn when it is not Present.
  marker_ = ComputeTriggerMarker(c.TriggerPosition, c.SampleCount, c.SampleRate, view_, window_);
  if (marker_.Present) {
    surface.SetPen({kGraphWhite, 1, 0, kDrawModeCopyPen});
    // Rounded so the vertical strokes fall on a whole pixel column.
    const double x = std::round(marker_.X);
    surface.DrawLine(x - 3, 7, x + 4, 7, GraphBox::None);
    surface.DrawLine(x, 7, x, 13, GraphBox::None);
    if (marker_.Line) {
      // Optionally a full-height line across the view port at the trigger.
      surface.DrawLine(x, view_.Top, x, view_.Top + view_.Height, GraphBox::None);
    }
    const double labelWidth = surface.TextWidth(marker_.Label);
    surface.PrintText(TriggerLabelLeft(marker_, labelWidth), 2, marker_.Label);
  }
  p.end();
  // View port or window may have changed, so the read-out under a pointer still over the picture
  // is rebuilt.
  if (pointerInside_) {
    onMouseMoved(pointer_);
  }
  pic_->update();
}

// ---- Zoom and scroll -------------------------------------------------------

void clsCaptureGraph::ZoomAt(double x, double factor) {
  if (!plot_.Valid) {
    return;
  }
  // Fraction of the view-port width at x, clamped to 0..1, and the middle when the width is 0.
  // Example: left 50, width 400, x 150 gives 0.25; with window {1000, 2000} the anchor is sample
  // 1500.
  const double along = view_.Width > 0 ? std::clamp((x - view_.Left) / view_.Width, 0.0, 1.0) : 0.5;
  const double anchor = window_.First + along * window_.Count;
  const CaptureWindow next = ZoomWindow(window_, anchor, factor, plot_.Capture.SampleCount);
  // An unchanged window (for example already at a zoom limit) costs no redraw.
  if (next == window_) {
    return;
  }
  window_ = next;
  updateScrollBars();
  Redraw();
}

void clsCaptureGraph::ShowWholeCapture() {
  // Unlike ZoomAt and ScrollTo it runs without a valid capture too; a negative sample count gives
  // {0, 0}.
  const CaptureWindow whole{0, static_cast<double>(std::max(plot_.Capture.SampleCount, 0))};
  if (window_ == whole) {
    return;
  }
  window_ = whole;
  updateScrollBars();
  Redraw();
}

void clsCaptureGraph::ScrollTo(double firstSample) {
  if (!plot_.Valid) {
    return;
  }
  const CaptureWindow next = ScrollWindow(window_, firstSample, plot_.Capture.SampleCount);
  if (next == window_) {
    return;
  }
  window_ = next;
  updateScrollBars();
  Redraw();
}

void clsCaptureGraph::updateScrollBars() {
  // Raised while the bars are set, so onHorizontalScroll ignores the value changes made here.
  settingScrollBars_ = true;
  const std::int32_t n = plot_.Capture.SampleCount;
  const bool zoomed = plot_.Valid && !IsWholeCapture(window_, n);
  if (scrHori_ != nullptr) {
    if (zoomed) {
      // Example: 10000 samples, window {2000, 500}: range 0 .. 9500, value 2000, large change 450,
      // small change 50.
      const auto count = static_cast<std::int32_t>(std::lround(window_.Count));
      scrHori_->setValueMin(0);
      scrHori_->setValueMax(std::max(1, n - count));
      scrHori_->setValue(static_cast<std::int32_t>(std::lround(window_.First)));
      scrHori_->setLargeChange(std::max(1, count * 9 / 10));
      scrHori_->setSmallChange(std::max(1, count / 10));
    } else {
      // Unzoomed or no capture: the range collapses to 0 and the bar is disabled.
      scrHori_->setValueMin(0);
      scrHori_->setValueMax(0);
      scrHori_->setValue(0);
    }
    scrHori_->setEnabled(zoomed);
    // A track of -1 makes onSliderLength measure the track from the bar itself.
    onSliderLength(-1, 0, 0);
  }
  if (scrVert_ != nullptr) {
    // The voltage and current ranges always show the whole capture: the
    // slider fills the track.
    scrVert_->setValueMin(0);
    scrVert_->setValueMax(0);
    scrVert_->setValue(0);
    scrVert_->setSliderLength(std::numeric_limits<std::int32_t>::max());
    scrVert_->setEnabled(false);
  }
  settingScrollBars_ = false;
}

void clsCaptureGraph::onSliderLength(int track, int, int) {
  if (scrHori_ == nullptr) {
    return;
  }
  // Track = bar width minus both arrows; a 300-wide bar with 16-wide arrows gives 268.
  if (track < 0) {
    const QRect a = scrHori_->ArrowRect(true);
    track = std::max(0, scrHori_->width() - 2 * a.width());
  }
  const std::int32_t n = plot_.Capture.SampleCount;
  // The slider shows the window's share of the capture: 500 of 10000 samples on a 268 track gives
  // 13. Without a capture or samples it fills the track.
  const double share = plot_.Valid && n > 0 ? std::clamp(window_.Count / n, 0.0, 1.0) : 1.0;
  const int length = static_cast<int>(std::lround(track * share));
  // Set only when the length differs.
  if (length != scrHori_->SliderLength()) {
    scrHori_->setSliderLength(length);
  }
}

void clsCaptureGraph::onHorizontalScroll() {
  if (settingScrollBars_ || scrHori_ == nullptr) {
    return;
  }
  // The bar's value is the window's first sample; ScrollWindow fits it to the capture.
  ScrollTo(scrHori_->Value());
}

// ---- Mouse -----------------------------------------------------------------

QStringList clsCaptureGraph::ReadoutAt(QPointF position) const {
  if (!plot_.Valid) {
    return {};
  }
  const CaptureData &c = plot_.Capture;
  const CaptureReading r =
      ReadingAt(position.x(), position.y(), view_, window_, c.SampleCount, plot_.SampleTime);
  // A negative sample means the position falls on no sample, and no read-out is shown.
  if (r.Sample < 0) {
    return {};
  }
  const auto i = static_cast<std::size_t>(r.Sample);
  // Time is multiplied by 1000 for the ms label; current gets five decimals on the low range,
  // three otherwise; the sample number is shown from 1, so sample 0 reads "Sample 1 of N".
  return {
      qs("Time  " + displayNumberText(r.Time * 1000.0, 3) + " ms"),
      qs("Voltage  " + displayNumberText(c.Volts[i], 2) + " V"),
      qs("Current  " + displayNumberText(c.Milliamps[i], c.LowRange ? 5 : 3) + " mA"),
      qs("Sample  " + std::to_string(r.Sample + 1) + " of " + std::to_string(c.SampleCount)),
  };
}

void clsCaptureGraph::onMouseMoved(QPointF position) {
  // Stored before the null check so a later Redraw can show the read-out again at this position.
  pointer_ = position;
  pointerInside_ = true;
  if (pic_ == nullptr) {
    return;
  }
  const QStringList lines = ReadoutAt(position);
  PictureOverlay overlay;
  if (!lines.isEmpty()) {
    overlay.Visible = true;
    // Centring on the pixel column keeps the one-pixel dotted line sharp: x 120.7 gives 120.5.
    overlay.LineX = std::floor(position.x()) + 0.5;
    overlay.Bounds = QRectF(view_.Left, view_.Top, view_.Width, view_.Height);
    overlay.Pointer = position;
    overlay.Lines = lines;
  }
  // An empty read-out leaves the overlay hidden.
  pic_->setOverlay(overlay);
}

void clsCaptureGraph::onMouseLeft() {
  pointerInside_ = false;
  if (pic_ != nullptr) {
    pic_->setOverlay({});
  }
}

void clsCaptureGraph::onWheel(QPointF position, double steps) {
  // One notch (1.0) gives factor 1.25, minus one gives 0.8, two give 1.5625.
  ZoomAt(position.x(), std::pow(kZoomPerStep, steps));
}

void clsCaptureGraph::onDoubleClick(QPointF) { ShowWholeCapture(); }

void clsCaptureGraph::onContextMenu(QPoint globalPosition, QPointF) {
  if (pic_ == nullptr) {
    return;
  }
  // The menu lives on the stack and exec blocks until it closes; its actions die with it, and
  // their connections with them.
  QMenu menu(pic_);
  QAction *csv = menu.addAction("Save Capture as &CSV...");
  QAction *png = menu.addAction("Save Picture as &PNG...");
  menu.addSeparator();
  QAction *whole = menu.addAction("Show &Whole Capture");
  csv->setEnabled(plot_.Valid);
  png->setEnabled(plot_.Valid);
  // Whole Capture is offered only while zoomed.
  whole->setEnabled(plot_.Valid && !IsWholeCapture(window_, plot_.Capture.SampleCount));
  connect(csv, &QAction::triggered, this, &clsCaptureGraph::SaveCsvInteractive);
  connect(png, &QAction::triggered, this, &clsCaptureGraph::SavePngInteractive);
  connect(whole, &QAction::triggered, this, &clsCaptureGraph::ShowWholeCapture);
  menu.exec(globalPosition);
}

// ---- Files -----------------------------------------------------------------

bool clsCaptureGraph::SaveCsv(const QString &path, QString &error) const {
  if (!plot_.Valid) {
    error = "There is no capture to save.";
    return false;
  }
  // The CSV holds the whole capture, not only the zoomed window.
  const std::string text = CaptureCsvText(plot_.Capture);
  QSaveFile file(path);
  // Open, a short write or commit can fail; an uncommitted QSaveFile discards its temporary file,
  // so the target is left untouched.
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
      !file.commit()) {
    error = QString("The capture could not be saved as \"%1\": %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

bool clsCaptureGraph::SavePng(const QString &path, QString &error) const {
  // Saves the picture's image as last drawn, not a fresh rendering.
  if (!plot_.Valid || pic_ == nullptr || pic_->image().isNull()) {
    error = "There is no capture picture to save.";
    return false;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || !pic_->image().save(&file, "PNG") || !file.commit()) {
    // An empty error string means the file was fine but encoding failed, so that cause is named
    // instead.
    const QString reason = file.errorString().isEmpty() ? QString("the picture could not be encoded")
                                                        : file.errorString();
    error = QString("The picture could not be saved as \"%1\": %2").arg(path, reason);
    return false;
  }
  return true;
}

// One save: dialog title, filter, default suffix and the member function that writes the file.
struct clsCaptureGraph::SaveKind {
  const char *title;
  const char *filter;
  const char *suffix;
  bool (clsCaptureGraph::*save)(const QString &path, QString &error) const;
};

void clsCaptureGraph::saveInteractive(const SaveKind &kind) {
  if (!plot_.Valid) {
    return;
  }
  // Suggested name, e.g. "Capture 7.csv".
  std::string fileName = "Capture " + std::to_string(plot_.Capture.CaptureNumber) + "." + kind.suffix;
  std::string fileTitle;
  // The dialog's chosen path replaces fileName; a false result saves nothing.
  if (!lib_.File_DialogSave(lastFolder_, fileName, fileTitle, kind.filter, kind.title, true)) {
    return;
  }
  QString path = QFile::decodeName(fileName.c_str());
  // A name typed without a suffix gets the kind's suffix: "run" becomes "run.csv"; "run.1" keeps
  // its suffix "1".
  if (QFileInfo(path).suffix().isEmpty()) {
    path += QString(".") + kind.suffix;
  }
  // The next dialog opens in the folder used last.
  lastFolder_ = cls_BigLib::File_GetFilePath(fileName);
  QString error;
  if (!(this->*kind.save)(path, error)) {
    messages_.show(MsgBoxIcon::Warning, MsgBoxButtons::Ok, kind.title, error.toStdString());
  }
}

void clsCaptureGraph::SaveCsvInteractive() {
  // Built once, on the first save of this kind.
  static const SaveKind csv{"Save Capture as CSV", "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*", "csv",
                            &clsCaptureGraph::SaveCsv};
  saveInteractive(csv);
}

void clsCaptureGraph::SavePngInteractive() {
  static const SaveKind png{"Save Picture as PNG", "PNG Pictures (*.png)|*.png|All Files (*.*)|*.*", "png",
                            &clsCaptureGraph::SavePng};
  saveInteractive(png);
}

} // namespace kv
