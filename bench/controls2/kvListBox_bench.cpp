// The communication log fills a list box line by line: adding to a long list
// must not re-measure every line, and painting draws only the visible rows.
#include "controls/controls2/kvListBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

QApplication &app() {
  static int argc = 1;
  static char name[] = "bench_kvListBox";
  static char *argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication instance(argc, argv);
  return instance;
}

void BM_AddLines(benchmark::State &state) {
  app();
  const int lines = static_cast<int>(state.range(0));
  for (auto _ : state) {
    kv::kvListBox list;
    list.resize(400, 300);
    for (int i = 0; i < lines; ++i) {
      list.Add(QStringLiteral("12:00:00.000 TX >21=25 #%1").arg(i));
    }
    benchmark::DoNotOptimize(list.TotalListHeight());
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_AddLines)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_PaintLongList(benchmark::State &state) {
  app();
  kv::kvListBox list;
  list.resize(400, 300);
  for (int i = 0; i < state.range(0); ++i) {
    list.Add(QStringLiteral("12:00:00.000 RX $0 #%1").arg(i));
  }
  list.EnsureVisible(list.ItemCount() / 2);
  QImage target(list.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    list.render(&target);
  }
}
BENCHMARK(BM_PaintLongList)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace
