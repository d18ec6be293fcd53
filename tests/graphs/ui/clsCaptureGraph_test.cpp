// The capture graph drawn offscreen from hand-built capture frames: the
// no-data text, what a capture looks like at its trigger marker and traces,
// frames that cannot be shown, resizing, zoom and scrolling, the cursor
// read-out and the saved files.
#include "support/CaptureGraphWorld.h"

#include "app/registers/CaptureData.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using kvtest::CaptureFrameFields;
using kvtest::CapturePage;
using kvtest::GraphWorld;

// N samples at 4 kS/s: a constant 100 V and 20 mA, and the trigger at sample
// `trigger`.
CaptureFrameFields steadyCapture(int n, int trigger) {
  // The raw sample pair stores 100 V as 3200 and 20 mA as 5120 counts: volts times 32 and
  // milliamperes times 256, the same scaling ringingCapture uses.
  CaptureFrameFields f;
  f.number = 7;
  f.rateK = 4;
  // fromTrigger counts the samples from the trigger to the end of the block, so 200 samples with
  // trigger 40 give 160; the graph then puts the trigger at e = 200 - 160 - 1 = 39.
  f.fromTrigger = static_cast<std::uint16_t>(n - trigger);
  for (int i = 0; i < n; ++i) {
    f.samples.push_back({100 * 32, 20 * 256});
  }
  return f;
}

// A ringing-like capture: a 20 Hz sine of 80 V peak on -48 V, the current
// leading it by a quarter period.
CaptureFrameFields ringingCapture(int n, int rateK, int trigger) {
  CaptureFrameFields f;
  f.number = 2;
  f.rateK = static_cast<std::uint8_t>(rateK);
  f.fromTrigger = static_cast<std::uint16_t>(n - trigger);
  for (int i = 0; i < n; ++i) {
    // rateK is the rate in kS/s, so t is in seconds; at 4 kS/s sample 100 lies at 25 ms, half a 20
    // Hz period.
    const double t = i / (rateK * 1000.0);
    // At 25 ms, sin(pi) is 0, so the voltage is -48 V, as the cursor read-out test expects.
    const double v = -48 + 80 * std::sin(2 * M_PI * 20 * t);
    // At the same instant cos(pi) is -1, so the current is -12 mA.
    const double ma = 12 * std::cos(2 * M_PI * 20 * t);
    // The extremes, -128 V and 32 V, become -4096 and 1024 counts, both well inside int16.
    f.samples.push_back({static_cast<std::int16_t>(std::lround(v * 32)),
                         static_cast<std::int16_t>(std::lround(ma * 256))});
  }
  return f;
}

// Each test gets a fresh simulated world and a capture page whose picture is 800 x 500, so the
// pixel positions below hold in every test.
class CaptureGraph : public ::testing::Test {
protected:
  // ProcessCapture stores the block and Redraw paints it, so pixel checks can follow directly.
  void load(const CaptureFrameFields &fields) {
    const auto bytes = kvtest::captureFrame(fields);
    page.graph.ProcessCapture(0, bytes);
    page.graph.Redraw();
  }
  // Where a value lands in the 800 x 500 picture's view port (690 x 465 at 55, 15).
  double xOfSample(double i, int n) const { return 55 + (i + 0.5) / n * view().Width; }
  // +bound maps to the view port's top row and -bound to its bottom; 100 V of +-200 lands a
  // quarter down, at 15 + 0.25 * 465 = 131.25.
  double yOf(double value, double bound) const {
    return view().Top + view().Height - (value + bound) / (2 * bound) * view().Height;
  }
  // The view port is recomputed from the picture's current size, so the helpers stay right after a
  // resize.
  kv::GraphViewPort view() const { return kv::CaptureViewPort(page.pic->width(), page.pic->height()); }

  GraphWorld world;
  // The page adds 8 pixels and the scroll bar width kBar to each side of the picture, so the
  // picture comes out 800 x 500.
  CapturePage page{world.api, 800 + 8 + CapturePage::kBar, 500 + 8 + CapturePage::kBar};
};

TEST_F(CaptureGraph, WithoutACaptureShowsTheNoDataText) {
  ASSERT_EQ(page.pic->size(), QSize(800, 500));
  page.graph.Redraw();
  ASSERT_EQ(page.pic->image().size(), QSize(800, 500));
  EXPECT_TRUE(kvtest::isBackground(kvtest::pixelAt(*page.pic, 5, 5)));
  // The text stands centred from y = 30 on; nothing is drawn above it.
  bool above = false, inText = false, left = false;
  // Only the top 60 rows are scanned; the three flags record drawing above y = 30, drawing inside
  // the text's centred band, and drawing anywhere left of x = 250.
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 800; ++x) {
      const bool drawn = !kvtest::isBackground(kvtest::pixelAt(*page.pic, x, y));
      above |= drawn && y < 30;
      inText |= drawn && y >= 30 && std::abs(x - 400) < 60;
      left |= drawn && x < 250;
    }
  }
  EXPECT_FALSE(above);
  EXPECT_TRUE(inText);
  EXPECT_FALSE(left);
  // With no capture there is nothing to scroll, so both bars stay disabled.
  EXPECT_FALSE(page.scrHori->isEnabled());
  EXPECT_FALSE(page.scrVert->isEnabled());
}

TEST_F(CaptureGraph, DrawsTracesTriggerMarkerAxesAndBorder) {
  load(steadyCapture(200, 40));
  ASSERT_TRUE(page.graph.HasCapture());
  const auto &p = page.graph.plot();
  EXPECT_EQ(p.VoltageBound, 200);           // 100 V: 1.1 * 100, factor 2
  EXPECT_NEAR(p.CurrentBound, 0.2, 1e-15);  // 200, 20, 2, 0.2 (not above 0.24)
  // Voltage: green, 2 wide, at 100 V of +-200.
  for (int i : {10, 100, 180}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(kvtest::anyPixelNear(*page.pic, xOfSample(i, 200), yOf(100, 200), 1, kvtest::isVoltageTrace));
    // The current axis is in amperes: 20 mA is 0.02 of the 0.2 bound.
    EXPECT_TRUE(kvtest::anyPixelNear(*page.pic, xOfSample(i, 200), yOf(0.02, 0.2), 1, kvtest::isCurrentTrace));
  }
  // The current trace is merged with the picture: over the dark background
  // it reads (192, 192, 255), over a grey grid line (128, 128, 255).
  int merged = 0;
  // Counts merged-colour pixels in the three rows around the current trace across the view port;
  // more than 300 of about 2040 checked pixels must match.
  for (int x = 60; x < 740; ++x) {
    for (int dy = -1; dy <= 1; ++dy) {
      merged += kvtest::pixelAt(*page.pic, x, std::round(yOf(0.02, 0.2)) + dy) == QColor(192, 192, 255);
    }
  }
  EXPECT_GT(merged, 300);
  // The trigger marker: e = 39 of 200 along the view port.
  const kv::TriggerMarker &m = page.graph.triggerMarker();
  ASSERT_TRUE(m.Present);
  // 39 / 200 * 690 = 134.55, plus the left edge 55 gives 189.55, which rounds to column 190.
  const double x = std::round(55 + 39.0 / 200 * 690);
  EXPECT_DOUBLE_EQ(std::round(m.X), x);
  // The marker's head is seven pixels wide at row 7: white from x - 3 to x + 3 and dark one pixel
  // further out.
  EXPECT_TRUE(kvtest::isWhite(kvtest::pixelAt(*page.pic, x - 3, 7)));
  EXPECT_TRUE(kvtest::isWhite(kvtest::pixelAt(*page.pic, x + 3, 7)));
  EXPECT_FALSE(kvtest::isWhite(kvtest::pixelAt(*page.pic, x + 4, 7)));
  EXPECT_FALSE(kvtest::isWhite(kvtest::pixelAt(*page.pic, x - 4, 7)));
  // The head reaches down to row 12; rows 13 and 14 stay dark, and the marker line is white again
  // inside the view port.
  EXPECT_TRUE(kvtest::isWhite(kvtest::pixelAt(*page.pic, x, 12)));
  EXPECT_FALSE(kvtest::isWhite(kvtest::pixelAt(*page.pic, x, 13)));
  EXPECT_FALSE(kvtest::isWhite(kvtest::pixelAt(*page.pic, x, 14)));
  EXPECT_TRUE(kvtest::isWhite(kvtest::pixelAt(*page.pic, x, 10)));
  EXPECT_TRUE(kvtest::isWhite(kvtest::pixelAt(*page.pic, x, 300)));
  // The label gives the trigger's time with three decimals and a seconds unit; 200 samples at 4
  // kS/s span 50 ms.
  EXPECT_EQ(m.Label, "0.010s");
  EXPECT_FALSE(m.LabelEndsAtMarker);
  // Its label starts right of it.
  EXPECT_TRUE(kvtest::anyPixelNear(*page.pic, x + 12, 8, 5, kvtest::isLight));
  EXPECT_FALSE(kvtest::anyPixelNear(*page.pic, x - 20, 8, 5, kvtest::isLight));
  // The border is white; the grid grey.
  EXPECT_TRUE(kvtest::isWhite(kvtest::pixelAt(*page.pic, 55, 200)));
  EXPECT_TRUE(kvtest::isWhite(kvtest::pixelAt(*page.pic, 300, 15)));
  bool grid = false;
  // Column 600 is scanned for the grey grid colour anywhere inside the view port.
  for (int y = 20; y < 470; ++y) {
    grid |= kvtest::pixelAt(*page.pic, 600, y) == QColor(128, 128, 128);
  }
  EXPECT_TRUE(grid);
}

TEST_F(CaptureGraph, ATriggerBeforeTheCaptureMarksTheLeftEdgeWithoutALine) {
  CaptureFrameFields f = steadyCapture(200, 0);
  // A fromTrigger larger than the sample count puts the trigger before the first sample.
  f.fromTrigger = 260; // trigger 60 samples before the first
  load(f);
  const kv::TriggerMarker &m = page.graph.triggerMarker();
  // The marker is pinned to the view port's left edge, x = 55.
  EXPECT_EQ(m.X, 55);
  EXPECT_FALSE(m.Line);
  // A "<< " prefix on the label shows that the trigger lies off the left of the capture.
  EXPECT_EQ(m.Label.rfind("<< ", 0), 0u);
  EXPECT_TRUE(kvtest::isWhite(kvtest::pixelAt(*page.pic, 55, 10)));
  // No vertical line is drawn, so the column just inside the border stays dark.
  EXPECT_FALSE(kvtest::isWhite(kvtest::pixelAt(*page.pic, 56, 300)));
}

TEST_F(CaptureGraph, BlocksThatCannotBeShownLeaveTheNoDataText) {
  struct Case {
    const char *name;
    std::vector<std::uint8_t> bytes;
    const char *reason;
  };
  CaptureFrameFields noRate = steadyCapture(50, 10);
  noRate.rateK = 0;
  // The four blocks are a frame with no samples, a zero sample rate, three bytes too short to be a
  // frame, and a valid frame missing its last byte.
  const Case cases[] = {
      {"no samples", kvtest::captureFrame(steadyCapture(0, 0)), "holds no samples"},
      {"sample rate 0", kvtest::captureFrame(noRate), "sample rate"},
      {"too short", {'C', 'A', 'P'}, "rejected"},
      {"wrong length", [] {
         // Dropping one byte makes the frame's length disagree with its content.
         auto b = kvtest::captureFrame(steadyCapture(10, 0));
         b.pop_back();
         return b;
       }(),
       "rejected"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a shown capture, so the test proves that a bad block clears the graph
    // instead of merely drawing nothing.
    load(steadyCapture(100, 10)); // a capture shown before
    ASSERT_TRUE(page.graph.HasCapture());
    page.graph.ProcessCapture(0, c.bytes);
    page.graph.Redraw();
    EXPECT_FALSE(page.graph.HasCapture());
    // Reason must name the cause; the failure message prints the whole text.
    EXPECT_NE(page.graph.plot().Reason.find(c.reason), std::string::npos) << page.graph.plot().Reason;
    EXPECT_FALSE(page.graph.triggerMarker().Present);
    // No trace is left in the picture.
    bool trace = false;
    // Every third column is checked on the 100 V row, where the previous capture's trace lay.
    for (int x = 60; x < 740; x += 3) {
      trace |= kvtest::isVoltageTrace(kvtest::pixelAt(*page.pic, x, yOf(100, 200)));
    }
    EXPECT_FALSE(trace);
    EXPECT_FALSE(page.scrHori->isEnabled());
  }
}

TEST_F(CaptureGraph, TheLargestBlockDraws) {
  // The trigger at sample 65535 gives fromTrigger 0, so e is the last sample, 65534.
  load(ringingCapture(65535, 255, 65535));
  ASSERT_TRUE(page.graph.HasCapture());
  EXPECT_EQ(page.graph.plot().Capture.SampleCount, 65535);
  // 0.257 s of 20 Hz: the trace fills the view port from -128 V to 32 V.
  const double bound = page.graph.plot().VoltageBound;
  // The -128 V trough also yields a bound of 200, the same bound as a steady 100 V.
  EXPECT_EQ(bound, 200);
  int columnsWithTrace = 0;
  // Columns 56 to 743 lie inside the border; at least 680 of these 688 must hold trace pixels.
  for (int x = 56; x < 744; ++x) {
    bool found = false;
    for (int y = 16; y < 480 && !found; ++y) {
      found = kvtest::isVoltageTrace(kvtest::pixelAt(*page.pic, x, y));
    }
    columnsWithTrace += found;
  }
  EXPECT_GE(columnsWithTrace, 680);
  // The trace spans -128 V to 32 V.
  int top = 10000, bottom = -1;
  for (int x = 56; x < 744; ++x) {
    for (int y = 16; y < 480; ++y) {
      if (kvtest::isVoltageTrace(kvtest::pixelAt(*page.pic, x, y))) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  // The 2.5 pixel tolerance allows for the trace's two-pixel width and rounding.
  EXPECT_NEAR(top, yOf(32, bound), 2.5);
  EXPECT_NEAR(bottom, yOf(-128, bound), 2.5);
  // A trigger on the last sample is still inside the capture, so its line is drawn.
  EXPECT_TRUE(page.graph.triggerMarker().Line);
}

TEST_F(CaptureGraph, KeptThroughResizeAndHiding) {
  load(steadyCapture(200, 40));
  page.show();
  // The new page size leaves a 500 x 300 picture.
  page.resize(500 + 8 + CapturePage::kBar, 300 + 8 + CapturePage::kBar);
  ASSERT_EQ(page.pic->size(), QSize(500, 300));
  // The picture redrew itself at its new size.
  ASSERT_EQ(page.pic->image().size(), QSize(500, 300));
  // xOfSample and yOf follow the new size because view() reads the picture's size.
  EXPECT_TRUE(kvtest::anyPixelNear(*page.pic, xOfSample(100, 200), yOf(100, 200), 1, kvtest::isVoltageTrace));
  page.hide();
  page.show();
  EXPECT_TRUE(page.graph.HasCapture());
  EXPECT_TRUE(kvtest::anyPixelNear(*page.pic, xOfSample(100, 200), yOf(100, 200), 1, kvtest::isVoltageTrace));
  // A tiny picture still gets a 50 x 50 view port.
  page.pic->resize(100, 60);
  EXPECT_EQ(page.graph.graph().viewPort(), (kv::GraphViewPort{55, 15, 50, 50, true}));
}

TEST_F(CaptureGraph, TheAxesAreDrawnOnlyWhenTheyChange) {
  load(steadyCapture(200, 40));
  const auto first = page.graph.axesRenders();
  // Redraws with nothing changed must not render the axes again.
  page.graph.Redraw();
  page.graph.Redraw();
  EXPECT_EQ(page.graph.axesRenders(), first);
  // Zooming changes the time range, so the axes are rendered exactly once more.
  page.graph.ZoomAt(300, 2);
  EXPECT_EQ(page.graph.axesRenders(), first + 1);
  // A new capture renders the axes even when it is identical to the old one.
  load(steadyCapture(200, 40)); // a new capture
  EXPECT_EQ(page.graph.axesRenders(), first + 2);
}

// The event carries only a vertical angle delta; 120 units is one wheel notch in Qt.
void sendWheel(QWidget *w, QPointF at, int delta) {
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

// Moves carry no buttons; presses and double clicks carry the left button.
void sendMouse(QWidget *w, QEvent::Type type, QPointF at) {
  QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

TEST_F(CaptureGraph, WheelZoomsTheTimeAxisDoubleClickShowsItAllScrollBarFollows) {
  load(steadyCapture(1000, 400));
  page.show();
  // A quarter of the way across 690 pixels is sample 250 of 1000.
  const double anchorX = 55 + 0.25 * 690; // sample 250
  sendWheel(page.pic, QPointF(anchorX, 200), 120 * 3);
  const kv::CaptureWindow w = page.graph.window();
  // Each notch divides the window by 1.25: 1000 / 1.953125 = 512 samples.
  EXPECT_NEAR(w.Count, 1000 / std::pow(1.25, 3), 1e-9);
  // The anchor keeps its fraction of the window, so First is 250 - 128 = 122.
  EXPECT_NEAR(w.First + 0.25 * w.Count, 250, 1e-9); // the sample under the mouse stays
  EXPECT_TRUE(page.scrHori->isEnabled());
  // The bar's range ends where the window's last sample meets the capture's end: 1000 - 512 = 488.
  EXPECT_EQ(page.scrHori->ValueMax(), 1000 - static_cast<int>(std::lround(w.Count)));
  EXPECT_EQ(page.scrHori->Value(), static_cast<int>(std::lround(w.First)));
  EXPECT_FALSE(page.scrVert->isEnabled());
  // The x range follows the window.
  EXPECT_NEAR(page.graph.graph().graphRange(0).Start, w.First * 0.00025, 1e-15);
  EXPECT_NEAR(page.graph.graph().graphRange(0).Size, w.Count * 0.00025, 1e-15);
  // Moving the bar scrolls the window.
  page.scrHori->setValue(300);
  EXPECT_DOUBLE_EQ(page.graph.window().First, 300);
  EXPECT_DOUBLE_EQ(page.graph.window().Count, w.Count);
  // The trigger (e = 399) is 99 samples into the window.
  EXPECT_NEAR(page.graph.triggerMarker().X, 55 + 99 / w.Count * 690, 1e-9);
  // Zooming out past the whole capture stops there.
  sendWheel(page.pic, QPointF(anchorX, 200), -120 * 10);
  EXPECT_TRUE(kv::IsWholeCapture(page.graph.window(), 1000));
  EXPECT_FALSE(page.scrHori->isEnabled());
  sendWheel(page.pic, QPointF(anchorX, 200), 120);
  EXPECT_FALSE(kv::IsWholeCapture(page.graph.window(), 1000));
  // A double click anywhere returns to the whole capture and disables the bar.
  sendMouse(page.pic, QEvent::MouseButtonDblClick, QPointF(300, 200));
  EXPECT_TRUE(kv::IsWholeCapture(page.graph.window(), 1000));
  EXPECT_FALSE(page.scrHori->isEnabled());
}

TEST_F(CaptureGraph, ANewCaptureOfTheSameTimebaseKeepsTheZoom) {
  load(steadyCapture(1000, 400));
  page.graph.ZoomAt(300, 4);
  const kv::CaptureWindow w = page.graph.window();
  // The same count and rate keep the zoom even though the trigger moved.
  load(steadyCapture(1000, 100));
  EXPECT_EQ(page.graph.window(), w);
  // A different sample count resets the window to the whole capture.
  load(steadyCapture(800, 100));
  EXPECT_TRUE(kv::IsWholeCapture(page.graph.window(), 800));
}

TEST_F(CaptureGraph, CursorReadOutUnderTheMouse) {
  load(ringingCapture(400, 4, 80));
  page.show();
  // Sample 100 (t = 25 ms): -48 + 80 sin(pi) V, 12 cos(pi) mA.
  const QPointF at(55 + 100.5 / 400 * 690, 200);
  sendMouse(page.pic, QEvent::MouseMove, at);
  const kv::PictureOverlay &o = page.pic->overlay();
  ASSERT_TRUE(o.Visible);
  ASSERT_EQ(o.Lines.size(), 4);
  // The time comes from the mouse position, not from the sample: 100.5 / 4000 s = 25.125 ms.
  EXPECT_EQ(o.Lines[0], "Time  25.125 ms");
  EXPECT_EQ(o.Lines[1], "Voltage  -48.00 V");
  EXPECT_EQ(o.Lines[2], "Current  -12.000 mA");
  // Samples are numbered from 1 in the read-out, so index 100 reads 101.
  EXPECT_EQ(o.Lines[3], "Sample  101 of 400");
  // It is drawn over the kept image, which stays as it was.
  const QImage kept = page.pic->image();
  // grab() includes the overlay while image() keeps the bare graph, so the two must differ.
  const QImage shown = page.pic->grab().toImage();
  EXPECT_NE(shown.convertToFormat(QImage::Format_RGB32), kept.convertToFormat(QImage::Format_RGB32));
  // Outside the view port there is none.
  sendMouse(page.pic, QEvent::MouseMove, QPointF(20, 200));
  EXPECT_FALSE(page.pic->overlay().Visible);
  sendMouse(page.pic, QEvent::MouseMove, at);
  EXPECT_TRUE(page.pic->overlay().Visible);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(page.pic, &leave);
  EXPECT_FALSE(page.pic->overlay().Visible);
}

// The header must match exactly; each following line is split at commas into three numbers.
std::vector<std::array<double, 3>> readCsv(const QString &path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  std::istringstream in(f.readAll().toStdString());
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "time_s,volts,milliamps");
  std::vector<std::array<double, 3>> rows;
  while (std::getline(in, line)) {
    std::array<double, 3> r{};
    std::istringstream cells(line);
    std::string cell;
    for (double &v : r) {
      std::getline(cells, cell, ',');
      v = std::stod(cell);
    }
    rows.push_back(r);
  }
  return rows;
}

TEST_F(CaptureGraph, SavesTheCaptureAsCsvThatReadsBackAsItsSamples) {
  CaptureFrameFields f = ringingCapture(300, 8, 20);
  f.flags = 1; // low current range
  load(f);
  QTemporaryDir dir;
  page.dialog.path = dir.filePath("capture").toStdString(); // no suffix: ".csv" is added
  page.graph.SaveCsvInteractive();
  // The save dialog is asked exactly once.
  ASSERT_EQ(page.dialog.asked, std::vector<std::string>{"save"});
  EXPECT_EQ(page.dialog.requests[0].DialogTitle, "Save Capture as CSV");
  EXPECT_EQ(page.dialog.requests[0].Filter, "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*");
  // The suggested name carries the frame's number, 2.
  EXPECT_EQ(page.dialog.requests[0].FileName, "Capture 2.csv");
  const auto rows = readCsv(dir.filePath("capture.csv"));
  ASSERT_EQ(rows.size(), 300u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Exact equality requires that the written text reads back to the same doubles; 8 kS/s gives i
    // / 8000 s.
    EXPECT_EQ(rows[i][0], i / 8000.0);
    EXPECT_EQ(rows[i][1], f.samples[i].first / 32.0);
    // In the low current range each count is 0.0000625 mA.
    EXPECT_EQ(rows[i][2], f.samples[i].second * 0.0000625);
  }
  // No stray file is left beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"capture.csv"});
}

TEST_F(CaptureGraph, AFailedSaveNamesTheCauseAndKeepsTheOldFile) {
  load(steadyCapture(50, 10));
  QTemporaryDir dir;
  QString error;
  // The folder does not exist, so opening the file fails and the error names the path.
  EXPECT_FALSE(page.graph.SaveCsv(dir.filePath("missing/folder/c.csv"), error));
  EXPECT_TRUE(error.contains("missing/folder/c.csv")) << error.toStdString();
  page.dialog.path = dir.filePath("missing/x.png").toStdString();
  page.graph.SavePngInteractive();
  ASSERT_EQ(page.boxes.shown.size(), 1u);
  EXPECT_EQ(page.boxes.shown[0].icon, kv::MsgBoxIcon::Warning);
  EXPECT_EQ(page.boxes.shown[0].title, "Save Picture as PNG");
  // Only the start of the message is fixed; the cause follows it.
  EXPECT_EQ(page.boxes.shown[0].text.rfind("The picture could not be saved", 0), 0u) << page.boxes.shown[0].text;
  // The next dialog starts in the folder of the last choice.
  page.dialog.path.clear(); // cancelled: nothing is written and nothing reported
  page.graph.SaveCsvInteractive();
  // The folder of the last choice is remembered even though that save failed.
  EXPECT_EQ(page.dialog.requests.back().InitDir, dir.filePath("missing").toStdString());
  // Cancelling shows no further box.
  EXPECT_EQ(page.boxes.shown.size(), 1u);
}

TEST_F(CaptureGraph, SavesThePictureAsPng) {
  load(steadyCapture(200, 40));
  QTemporaryDir dir;
  QString error;
  ASSERT_TRUE(page.graph.SavePng(dir.filePath("c.png"), error)) << error.toStdString();
  QImage png(dir.filePath("c.png"));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), page.pic->image().size());
  // The PNG holds exactly the kept image's pixels.
  EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), page.pic->image().convertToFormat(QImage::Format_RGB32));
  kv::cls_BigLib lib;
  kvtest::RecordingMessageBox boxes;
  // A graph that has never received a capture has nothing to save.
  kv::clsCaptureGraph empty(world.api, lib, boxes);
  EXPECT_FALSE(empty.SavePng(dir.filePath("d.png"), error));
}

TEST_F(CaptureGraph, ContextMenuOffersTheSavesAndTheWholeCapture) {
  load(steadyCapture(200, 40));
  page.show();
  // Zooming first makes Show Whole Capture do something visible.
  page.graph.ZoomAt(300, 2);
  QStringList texts;
  QList<bool> enabled;
  // The queued call runs once the menu's own event loop starts; it records the actions, triggers
  // the last one and closes the menu.
  QTimer::singleShot(0, [&] {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction *a : menu->actions()) {
      if (!a->isSeparator()) {
        texts << a->text();
        enabled << a->isEnabled();
      }
    }
    menu->actions().back()->trigger(); // Show Whole Capture
    menu->close();
  });
  QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(300, 200), page.pic->mapToGlobal(QPoint(300, 200)));
  QApplication::sendEvent(page.pic, &e);
  EXPECT_EQ(texts, (QStringList{"Save Capture as &CSV...", "Save Picture as &PNG...", "Show &Whole Capture"}));
  EXPECT_EQ(enabled, (QList<bool>{true, true, true}));
  EXPECT_TRUE(kv::IsWholeCapture(page.graph.window(), 200));
}

} // namespace
