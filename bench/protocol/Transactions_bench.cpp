// Complete transactions over a pseudo-terminal against a peer that answers at
// once. "Time" is the round trip; "CPU" is the host thread's own CPU time per
// transaction (the waits sleep in poll(), so it stays far below the round trip).
#include "app/protocol/modApiSystem.h"
#include "tests/support/ScriptedPeer.h"

#include <benchmark/benchmark.h>

namespace {

struct Connection {
  kv::CommLog log;
  kv::PortMap ports{nullptr, nullptr, nullptr};
  kv::ApiSystem api{log, ports, kv::SystemClock::instance()};
  kvtest::ScriptedPeer peer;
  std::int32_t id = 0;
  bool ok = false;
  Connection() {
    ports.setOverride(3, peer.slavePath());
    ok = api.OpenDevice("COM: 3", id) == 0;
  }
};

void BM_TransactionGet(benchmark::State &state) {
  Connection c;
  if (!c.ok) {
    state.SkipWithError("open failed");
    return;
  }
  kv::ParameterList out;
  for (auto _ : state) {
    if (c.api.CommandGet(c.id, true, 21, "N", out) != 0) {
      state.SkipWithError("transaction failed");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_TransactionGet)->UseRealTime();

void BM_TransactionSet(benchmark::State &state) {
  Connection c;
  if (!c.ok) {
    state.SkipWithError("open failed");
    return;
  }
  const kv::ParameterList params = kv::MakeParameters({25.5});
  for (auto _ : state) {
    if (c.api.CommandSet(c.id, true, 21, kv::SetOperator::Assign, params) != 0) {
      state.SkipWithError("transaction failed");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_TransactionSet)->UseRealTime();

// A raw read of 50 ms on a silent port: the CPU column shows that the wait
// sleeps in poll() instead of polling the port in a loop.
void BM_ReceiveRawTextSilent(benchmark::State &state) {
  Connection c;
  if (!c.ok) {
    state.SkipWithError("open failed");
    return;
  }
  std::string text;
  for (auto _ : state) {
    if (c.api.ReceiveRawText(c.id, text, 50) != 0) {
      state.SkipWithError("raw read failed");
      break;
    }
  }
}
BENCHMARK(BM_ReceiveRawTextSilent)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
