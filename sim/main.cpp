// kv5220-sim: the simulated instrument as a program.
#include "sim/SimOptions.h"
#include "sim/Simulator.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  kvsim::ProgramOptions options;
  std::string error;
  if (!kvsim::parseProgramOptions(args, options, error)) {
    std::fprintf(stderr, "kv5220-sim: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(kvsim::programHelp(), stdout);
    return 0;
  }
  // Block the stop signals before the serving thread starts, then wait for them here.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  kvsim::Simulator sim(options.sim);
  if (!sim.start(&error)) {
    std::fprintf(stderr, "kv5220-sim: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", sim.slavePath().c_str());
  std::fflush(stdout);
  if (!options.linkPath.empty()) {
    struct stat st {};
    if (lstat(options.linkPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      unlink(options.linkPath.c_str());
    if (symlink(sim.slavePath().c_str(), options.linkPath.c_str()) != 0) {
      std::perror(("kv5220-sim: can not make the link " + options.linkPath).c_str());
      return 1;
    }
  }
  if (options.runForSeconds >= 0) {
    timespec limit{};
    limit.tv_sec = static_cast<time_t>(options.runForSeconds);
    limit.tv_nsec = static_cast<long>((options.runForSeconds - static_cast<double>(limit.tv_sec)) * 1e9);
    sigtimedwait(&stopSignals, nullptr, &limit);
  } else {
    int sig = 0;
    sigwait(&stopSignals, &sig);
  }
  sim.stop();
  if (!options.linkPath.empty())
    unlink(options.linkPath.c_str());
  return 0;
}
