// How long a bench script waits for one kv5220 call: the whole program run,
// from process start to exit, each with its own simulated instrument.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// Runs kv5220 with its output thrown away; the exit status, or -1.
int runQuietly(std::vector<std::string> args) {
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
  waitpid(pid, &status, 0);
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

} // namespace
