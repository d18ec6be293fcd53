// The capture graph fed the way the refresh loop feeds it: captures of the
// simulated instrument arrive as asynchronous data blocks over the real serial
// path, are handed to ProcessCapture and drawn offscreen.
//
// With KV_GRAPHS_SHOTS set to a folder, the Capture page is also saved there
// as PNG with the cursor read-out showing (run once more with
// QT_SCALE_FACTOR=2 for 200 %).
#include "support/CaptureGraphWorld.h"
#include "support/SimWorld.h"

#include "app/registers/CaptureData.h"
#include "app/registers/modApiRingGenerator.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <sstream>

namespace {

using kvtest::CapturePage;
using kvtest::SimWorld;

// Rings 60 V rms at 20 Hz on -48 V and arms one capture of 0.1 s from
// `source` with the trigger 20 ms in, sent as soon as it is complete.
// The off-hook source (16) is waited for until the capture waits for it.
void armWhileRinging(SimWorld &w, std::int32_t source) {
  ASSERT_EQ(kv::SetGeneratorSettings(w.api, w.id, 20, -48, 60, false), 0);
  ASSERT_EQ(kv::SetOffHookAction(w.api, w.id, 3), 0); // off-hook stops the ringing
  ASSERT_EQ(kv::SetGeneratorState(w.api, w.id, 1), 0);
  // The ringing supply gives its full voltage after its first second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  ASSERT_EQ(kv::SetCaptureTriggerLevel(w.api, w.id, 0), 0);
  ASSERT_EQ(kv::SetCaptureTriggerPolarity(w.api, w.id, true), 0);
  ASSERT_EQ(kv::SetCaptureDownloadMode(w.api, w.id, 5), 0);
  ASSERT_EQ(kv::SetCaptureLength(w.api, w.id, 0.1), 0);
  ASSERT_EQ(kv::SetCaptureTriggerSource(w.api, w.id, source), 0);
  ASSERT_EQ(kv::SetCaptureTriggerPosition(w.api, w.id, 0.02), 0);
  ASSERT_EQ(kv::SetCaptureRunMode(w.api, w.id, 1), 0);
  if (source != 16) {
    return;
  }
  std::int32_t number = 0, state = 0;
  ASSERT_TRUE(
      SimWorld::waitFor([&] { return kv::GetCaptureStatus(w.api, w.id, number, state) == 0 && state == 2; }));
}

// Waits for the data block while polling, as the refresh loop's reads do,
// then hands the buffered responses out the way the loop does. Returns the
// bytes of the block.
std::vector<std::uint8_t> deliver(SimWorld &w, kv::clsCaptureGraph &graph) {
  std::int32_t count = 0;
  EXPECT_TRUE(SimWorld::waitFor([&] {
    std::int32_t number = 0, state = 0;
    kv::GetCaptureStatus(w.api, w.id, number, state);
    return w.api.GetAsyncCount(w.id, count) == 0 && count > 0;
  }));
  std::vector<std::uint8_t> block;
  for (std::int32_t i = 0; i < count; ++i) {
    kv::ResponseKind kind{};
    kv::ParameterList params;
    std::string description;
    if (w.api.GetAsyncResponse(w.id, i, kind, params, description) != 0) {
      continue;
    }
    if (kind == kv::ResponseKind::DataBlock && params.Signature == "B") {
      block = std::get<std::vector<std::uint8_t>>(params.Values[0]);
      graph.ProcessCapture(w.id, block);
      graph.Redraw();
    }
  }
  w.api.ClearAsync(w.id);
  return block;
}

void moveMouse(QWidget *w, QPointF at) {
  QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Saves the page with the read-out at `sample` when screenshots are wanted.
void shoot(CapturePage &page, int sample, const char *name) {
  const char *dir = std::getenv("KV_GRAPHS_SHOTS");
  const kv::GraphViewPort v = kv::CaptureViewPort(page.pic->width(), page.pic->height());
  const int n = page.graph.plot().Capture.SampleCount;
  moveMouse(page.pic, QPointF(v.Left + (sample + 0.5) / n * v.Width, v.Top + v.Height * 0.3));
  EXPECT_TRUE(page.pic->overlay().Visible);
  if (dir == nullptr) {
    return;
  }
  const double scale = page.devicePixelRatioF();
  const QString file = QString("%1/capture-%2-%3.png").arg(dir, name).arg(static_cast<int>(scale * 100));
  EXPECT_TRUE(page.grab().save(file)) << file.toStdString();
}

class CaptureGraphFromTheInstrument : public ::testing::Test {
protected:
  void SetUp() override {
    page.show();
  }
  double xOf(int i) const {
    const kv::GraphViewPort v = kv::CaptureViewPort(page.pic->width(), page.pic->height());
    return v.Left + (i + 0.5) / page.graph.plot().Capture.SampleCount * v.Width;
  }
  double yOf(double value, double bound) const {
    const kv::GraphViewPort v = kv::CaptureViewPort(page.pic->width(), page.pic->height());
    return v.Top + v.Height - (value + bound) / (2 * bound) * v.Height;
  }

  SimWorld w;
  CapturePage page{w.api, 800 + 8 + CapturePage::kBar, 500 + 8 + CapturePage::kBar};
};

TEST_F(CaptureGraphFromTheInstrument, OffHookWhileRinging) {
  armWhileRinging(w, 16);
  w.sim->setOffHook(true);
  const std::vector<std::uint8_t> block = deliver(w, page.graph);
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(page.graph.HasCapture()) << page.graph.plot().Reason;
  const kv::CaptureData &c = page.graph.plot().Capture;
  EXPECT_EQ(c.TriggerSource, 16);
  EXPECT_EQ(c.SampleRate, 4);
  ASSERT_EQ(c.SampleCount, 400);
  EXPECT_EQ(c.TriggerPosition, 80);

  // The trigger marker: e = 79 of 400 along the 690-unit view port.
  const double markerX = std::round(55 + 79.0 / 400 * 690);
  EXPECT_DOUBLE_EQ(std::round(page.graph.triggerMarker().X), markerX);
  EXPECT_EQ(page.graph.triggerMarker().Label, "0.020s");
  for (double y : {7.0, 10.0, 100.0, 400.0}) {
    EXPECT_TRUE(kvtest::isWhite(kvtest::pixelAt(*page.pic, markerX, y))) << y;
  }

  // Traces where the samples say, before the trigger (ringing) and after it.
  const double vBound = page.graph.plot().VoltageBound;
  const double aBound = page.graph.plot().CurrentBound;
  // Ringing before the trigger; off the hook the ringing stops and the line settles.
  const auto [lo, hi] = std::minmax_element(c.Volts.begin(), c.Volts.begin() + 80);
  EXPECT_GT(*hi - *lo, 20);
  const auto [offLo, offHi] = std::minmax_element(c.Volts.begin() + 100, c.Volts.begin() + 400);
  EXPECT_LT(*offHi - *offLo, 1.0);
  EXPECT_NEAR(c.Milliamps[399], -60, 1); // the loop current of the off-hook line
  for (int i : {10, 30, 55, 150, 260, 390}) {
    SCOPED_TRACE(i);
    const auto k = static_cast<std::size_t>(i);
    EXPECT_TRUE(kvtest::anyPixelNear(*page.pic, xOf(i), yOf(c.Volts[k], vBound), 2, kvtest::isVoltageTrace));
    EXPECT_TRUE(
        kvtest::anyPixelNear(*page.pic, xOf(i), yOf(c.Milliamps[k] / 1000, aBound), 2, kvtest::isCurrentTrace));
  }

  // The CSV written from the graph holds exactly the capture's samples.
  kv::CaptureData decoded;
  ASSERT_EQ(kv::DecodeCaptureFrame(w.api, w.id, block, decoded), 0);
  QTemporaryDir dir;
  QString error;
  ASSERT_TRUE(page.graph.SaveCsv(dir.filePath("c.csv"), error)) << error.toStdString();
  QFile f(dir.filePath("c.csv"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  std::istringstream in(f.readAll().toStdString());
  std::string line;
  std::getline(in, line);
  std::size_t row = 0;
  while (std::getline(in, line)) {
    ASSERT_LT(row, 400u);
    std::istringstream cells(line);
    std::string t, v, a;
    std::getline(cells, t, ',');
    std::getline(cells, v, ',');
    std::getline(cells, a, ',');
    EXPECT_EQ(std::stod(t), row / 4000.0);
    EXPECT_EQ(std::stod(v), decoded.Volts[row]);
    EXPECT_EQ(std::stod(a), decoded.Milliamps[row]);
    ++row;
  }
  EXPECT_EQ(row, 400u);

  shoot(page, 100, "offhook");
}

TEST_F(CaptureGraphFromTheInstrument, RingingCapture) {
  armWhileRinging(w, 2); // the line voltage rising through 0 V
  deliver(w, page.graph);
  ASSERT_TRUE(page.graph.HasCapture()) << page.graph.plot().Reason;
  const kv::CaptureData &c = page.graph.plot().Capture;
  ASSERT_EQ(c.SampleCount, 400);
  EXPECT_EQ(c.TriggerSource, 2);
  // The trigger sits where the voltage rises through 0 V.
  ASSERT_EQ(c.TriggerPosition, 80);
  EXPECT_LT(c.Volts[79], 0);
  EXPECT_GE(c.Volts[80], 0);
  // Two whole cycles of 20 Hz in 0.1 s: the trace reaches both peaks.
  const auto [lo, hi] = std::minmax_element(c.Volts.begin(), c.Volts.end() - 1);
  EXPECT_NEAR(*hi, -48 + 85, 3);
  EXPECT_NEAR(*lo, -48 - 85, 3);
  const double vBound = page.graph.plot().VoltageBound;
  const auto peak = static_cast<int>(hi - c.Volts.begin());
  EXPECT_TRUE(kvtest::anyPixelNear(*page.pic, xOf(peak), yOf(*hi, vBound), 2, kvtest::isVoltageTrace));
  shoot(page, 150, "ringing");
  // Zoomed in on the trigger: the horizontal bar scrolls the window.
  page.graph.ZoomAt(page.graph.triggerMarker().X, 4);
  EXPECT_TRUE(page.scrHori->isEnabled());
  EXPECT_TRUE(page.graph.triggerMarker().Line);
  shoot(page, 90, "ringing-zoomed");
}

} // namespace
