// What the Capture page costs: a new capture arriving (decode, prepare, axes
// and traces), a redraw over the kept axes, a resize and a scroll of a zoomed
// capture, all with the 2-unit traces of the page, painted offscreen into the
// picture's image. Run with QT_SCALE_FACTOR=2 for a 200 % screen.
#include "support/CaptureGraphWorld.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

QApplication &application() {
  static int argc = 1;
  static char name[] = "bench_graphs_capture";
  static char *argv[] = {name, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  static QApplication app(argc, argv);
  return app;
}

// Ringing of 85 V peak at 20 Hz on -48 V, the current leading it.
std::vector<std::uint8_t> ringingBlock(int n, int rateK) {
  kvtest::CaptureFrameFields f;
  f.rateK = static_cast<std::uint8_t>(rateK);
  f.fromTrigger = static_cast<std::uint16_t>(n - n / 5);
  for (int i = 0; i < n; ++i) {
    const double t = i / (rateK * 1000.0);
    f.samples.push_back({static_cast<std::int16_t>(std::lround((-48 + 85 * std::sin(2 * M_PI * 20 * t)) * 32)),
                         static_cast<std::int16_t>(std::lround(12 * std::cos(2 * M_PI * 20 * t) * 256))});
  }
  return kvtest::captureFrame(f);
}

// The application must exist before the page's widgets.
struct WithApplication {
  WithApplication() { application(); }
};

struct Page : WithApplication {
  kvtest::GraphWorld world;
  kvtest::CapturePage page{world.api, 800 + 8 + kvtest::CapturePage::kBar, 500 + 8 + kvtest::CapturePage::kBar};
};

void report(benchmark::State &state, const Page &p) {
  state.counters["pixel ratio"] = p.page.pic->devicePixelRatioF();
}

void BM_NewCapture(benchmark::State &state) {
  Page p;
  p.page.graph.SetReduceTraces(state.range(1) != 0);
  const auto block = ringingBlock(static_cast<int>(state.range(0)), state.range(0) > 4092 ? 255 : 4);
  for (auto _ : state) {
    p.page.graph.ProcessCapture(0, block);
    p.page.graph.Redraw();
  }
  report(state, p);
}
BENCHMARK(BM_NewCapture)
    ->ArgNames({"samples", "reduced"})
    ->Args({4092, 1})
    ->Args({4092, 0})
    ->Args({65535, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_RedrawOverKeptAxes(benchmark::State &state) {
  Page p;
  p.page.graph.SetReduceTraces(state.range(0) != 0);
  p.page.graph.ProcessCapture(0, ringingBlock(4092, 4));
  p.page.graph.Redraw();
  for (auto _ : state) {
    p.page.graph.Redraw();
  }
  report(state, p);
}
BENCHMARK(BM_RedrawOverKeptAxes)->ArgName("reduced")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_Resize(benchmark::State &state) {
  Page p;
  p.page.show();
  p.page.graph.ProcessCapture(0, ringingBlock(4092, 4));
  p.page.graph.Redraw();
  int k = 0;
  for (auto _ : state) {
    // The picture redraws itself on every resize.
    p.page.pic->resize(800 + (k & 1), 500 + (k & 1));
    ++k;
  }
  report(state, p);
}
BENCHMARK(BM_Resize)->Unit(benchmark::kMicrosecond);

// The graph's own share of a resize: a new image, the axes and the traces,
// without the widget machinery of a shown window.
void BM_RedrawAtNewSize(benchmark::State &state) {
  Page p;
  p.page.graph.ProcessCapture(0, ringingBlock(4092, 4));
  p.page.graph.Redraw();
  int k = 0;
  for (auto _ : state) {
    p.page.pic->resize(800 + (k & 1), 500 + (k & 1)); // hidden: no resize event yet
    p.page.graph.Redraw();
    ++k;
  }
  report(state, p);
}
BENCHMARK(BM_RedrawAtNewSize)->Unit(benchmark::kMicrosecond);

void BM_ScrollZoomed(benchmark::State &state) {
  Page p;
  p.page.show();
  p.page.graph.ProcessCapture(0, ringingBlock(4092, 4));
  p.page.graph.Redraw();
  p.page.graph.ZoomAt(400, 4);
  int k = 0;
  for (auto _ : state) {
    p.page.scrHori->setValue((k * 10) % 3000);
    ++k;
  }
  report(state, p);
}
BENCHMARK(BM_ScrollZoomed)->Unit(benchmark::kMicrosecond);

// Showing the kept image with a cursor read-out (a mouse move).
void BM_RepaintWithReadout(benchmark::State &state) {
  Page p;
  p.page.show();
  p.page.graph.ProcessCapture(0, ringingBlock(4092, 4));
  p.page.graph.Redraw();
  QImage target(p.page.pic->size() * p.page.pic->devicePixelRatioF(), QImage::Format_RGB32);
  target.setDevicePixelRatio(p.page.pic->devicePixelRatioF());
  int k = 0;
  for (auto _ : state) {
    const QPointF at(100 + (k++ % 600), 200);
    QMouseEvent e(QEvent::MouseMove, at, p.page.pic->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(p.page.pic, &e);
    p.page.pic->render(&target);
  }
  report(state, p);
}
BENCHMARK(BM_RepaintWithReadout)->Unit(benchmark::kMicrosecond);

} // namespace
