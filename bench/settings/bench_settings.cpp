// Loading and saving settings files on a window without widgets: the worked
// example, and files with many cadences, each of which joins the sorted
// cadence list and is compiled when the list selects it.
#include "app/settings/SettingsFile.h"
#include "tests/support/SettingsFakeHost.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

std::string cadenceFile(int cadences) {
  std::string text = "Kv5220Ctl:2:1.0.0:2026-01-01:00-00-00\r\n*CADENCE\r\nSIZE=" + std::to_string(cadences + 1) + "\r\n";
  for (int slot = 1; slot <= cadences; ++slot) {
    // Names in ascending order: each new entry goes to the end of the list,
    // so the selection moves every time.
    char name[32];
    std::snprintf(name, sizeof name, "Cadence %06d", slot);
    text += "C" + std::to_string(slot) + "=" + std::to_string(slot) + ":" + name + ":ON 400 OFF 200 ON 1200 OFF 4000\r\n";
  }
  text += "*END\r\n";
  return text;
}

void BM_LoadCadences(benchmark::State &state) {
  const std::string text = cadenceFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    kvtest::FakeSettingsHost host;
    std::istringstream in(text);
    const auto outcome = kv::LoadSettingsStream(in, "bench.dat", host, "Kv5220Ctl");
    if (!outcome.ok()) {
      state.SkipWithError(outcome.Failure.c_str());
      return;
    }
    benchmark::DoNotOptimize(host.library.ListCount());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadCadences)->RangeMultiplier(4)->Range(16, 16384)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SaveCadences(benchmark::State &state) {
  kvtest::FakeSettingsHost host;
  std::istringstream in(cadenceFile(static_cast<int>(state.range(0))));
  if (!kv::LoadSettingsStream(in, "bench.dat", host, "Kv5220Ctl").ok()) {
    state.SkipWithError("load failed");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(kv::ComposeSettingsFile(host, {"Kv5220Ctl", "1.0.0"}, {}));
  }
}
BENCHMARK(BM_SaveCadences)->Arg(16)->Arg(1024)->Unit(benchmark::kMicrosecond);

} // namespace
