// Compile time of the default cadences and of a long script, and the cost of
// building the default library.
#include "app/cadence/CadenceLibrary.h"
#include "app/cadence/modApiSeqCompiler.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_CompileDefaultCadences(benchmark::State &state) {
  // Each default cadence goes in the entry its Slot names, so every Slot must be 0 to 3.
  std::string scripts[4];
  std::size_t bytes = 0;
  for (const auto &d : kv::DefaultCadences()) {
    // A "Name" line ending in CRLF is put before the script body, in the same form that longScript
    // writes its header.
    scripts[d.Slot] = std::string("Name ") + d.Name + "\r\n" + d.Script;
    bytes += scripts[d.Slot].size();
  }
  for (auto _ : state) {
    for (const std::string &s : scripts) {
      benchmark::DoNotOptimize(kv::CompileScript(s));
    }
  }
  // The bytes are the total of all four scripts, so the reported throughput covers one full pass
  // over the set.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_CompileDefaultCadences);

// A script of `lines` lines that uses every kind of command.
std::string longScript(int lines) {
  std::string s = "Name Long Script ; generated\r\n";
  for (int i = 0; i < lines; ++i) {
    // The lines cycle through Loop, settings, tones and LoopEnd. For example, 100 lines give 25
    // closed loops. A count that is not a multiple of 4 ends inside a Loop.
    switch (i % 4) {
    case 0:
      s += "Loop 3\r\n";
      break;
    case 1:
      s += "  F=25 P += 1.5 D=-48 ; settings\r\n";
      break;
    case 2:
      s += "  ON 700 OFF 600 #34(0,1): >9=5\r\n";
      break;
    default:
      s += "LoopEnd\r\n";
      break;
    }
  }
  return s;
}

void BM_CompileLongScript(benchmark::State &state) {
  // The script is built before the timed loop, so only compilation is measured.
  const std::string script = longScript(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(kv::CompileScript(script));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
}
BENCHMARK(BM_CompileLongScript)->Arg(100)->Arg(10000);

void BM_CreateDefaultCadences(benchmark::State &state) {
  // One library is reused, and each iteration calls CreateDefaultCadences on it again.
  kv::CadenceLibrary library;
  for (auto _ : state) {
    library.CreateDefaultCadences();
  }
}
BENCHMARK(BM_CreateDefaultCadences);

} // namespace
