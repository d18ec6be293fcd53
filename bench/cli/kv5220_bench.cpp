// How long a bench script waits for one kv5220 call: the whole program run,
// from process start to exit, each with its own simulated instrument. And
// what a stream of readings costs the host: kv5220 measure against an
// instrument that answers at the serial line's pace (in this process, so its
// work is not counted), the program's CPU time set against the run's time on
// the wire (goal: at most 0.03).
#include "sim/Simulator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// Runs kv5220 with its output thrown away; the exit status, or -1. `usage`,
// when given, receives the program's CPU time.
int runQuietly(std::vector<std::string> args, rusage *usage = nullptr) {
  args.insert(args.begin(), KV5220_PATH);
  std::vector<char *> argv;
  for (std::string &a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, KV5220_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    return -1;
  }
  int status = 0;
  rusage own{};
  wait4(pid, &status, 0, usage != nullptr ? usage : &own);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void runCase(benchmark::State &state, const std::vector<std::string> &args) {
  for (auto _ : state) {
    if (runQuietly(args) != 0) {
      state.SkipWithError("kv5220 failed");
      break;
    }
  }
}

void BM_SimulateIdentify(benchmark::State &state) {
  runCase(state, {"--simulate", "identify"});
}
BENCHMARK(BM_SimulateIdentify)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SimulateMeasureOnce(benchmark::State &state) {
  runCase(state, {"--simulate", "--json", "measure"});
}
BENCHMARK(BM_SimulateMeasureOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

double seconds(const timeval &t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Readings back to back, so the wire is never idle: all the time of the run
// is wire time, start and connect included.
void MeasureHostCpuPerWireTime(benchmark::State &state) {
  kvsim::SimulatorOptions options;
  options.faults.paceWire = true;
  kvsim::Simulator sim(options);
  std::string error;
  if (!sim.start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string readings = std::to_string(state.range(0));
  double cpu = 0, wire = 0;
  for (auto _ : state) {
    rusage usage{};
    const auto t0 = std::chrono::steady_clock::now();
    if (runQuietly({"--port", sim.slavePath(), "--json", "measure", "--count", readings, "--interval", "0"},
                   &usage) != 0) {
      state.SkipWithError("kv5220 measure failed");
      break;
    }
    wire += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu += seconds(usage.ru_utime) + seconds(usage.ru_stime);
  }
  if (wire > 0) {
    state.counters["host_cpu_per_wire_time"] = cpu / wire;
    state.counters["wire_ms_per_reading"] =
        wire * 1000.0 / static_cast<double>(state.range(0) * static_cast<std::int64_t>(state.iterations()));
  }
  sim.stop();
}
BENCHMARK(MeasureHostCpuPerWireTime)->Arg(1)->Arg(50)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
