// kv5220-sim: the simulated instrument as a program.
#include "sim/SimOptions.h"
#include "sim/Simulator.h"

#include <chrono>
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
  // A bad command line exits with status 2; a failed start, a failed link or a failed transcript
  // exits with 1.
  if (!kvsim::parseProgramOptions(args, options, error)) {
    std::fprintf(stderr, "kv5220-sim: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(kvsim::programHelp(), stdout);
    return 0;
  }
  if (options.version) {
    std::puts("kv5220-sim " KV_VERSION_TEXT);
    return 0;
  }
  // Block the stop signals before the serving thread starts, then wait for them here.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // The mask is set before the Simulator starts its thread, so that thread inherits it and SIGINT
  // or SIGTERM stay pending for sigtimedwait below.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  kvsim::Simulator sim(options.sim);
  if (!sim.start(&error)) {
    std::fprintf(stderr, "kv5220-sim: %s\n", error.c_str());
    return 1;
  }
  // Flushed at once, so a reader on a pipe gets the path before the wait loop starts.
  std::printf("%s\n", sim.slavePath().c_str());
  std::fflush(stdout);
  if (!options.linkPath.empty()) {
    struct stat st {};
    // Only an existing symbolic link is removed. Any other file at that path makes symlink fail,
    // and the program exits with 1.
    if (lstat(options.linkPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      unlink(options.linkPath.c_str());
    if (symlink(sim.slavePath().c_str(), options.linkPath.c_str()) != 0) {
      std::perror(("kv5220-sim: can not make the link " + options.linkPath).c_str());
      return 1;
    }
  }
  // Wakes a few times a second to see whether the transcript still takes its lines.
  using Clock = std::chrono::steady_clock;
  // A negative runForSeconds means no deadline; for example, 2.5 gives a deadline 2.5 s from now.
  const Clock::time_point until =
      options.runForSeconds >= 0 ? Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(options.runForSeconds))
                                 : Clock::time_point::max();
  std::string transcriptError;
  for (;;) {
    const Clock::duration left = until - Clock::now();
    if (left <= Clock::duration::zero())
      break;
    // Each wait lasts at most 250 ms, so a transcript failure is seen within about a quarter
    // second; with 0.1 s left, the slice is 100 ms.
    const Clock::duration slice = std::min<Clock::duration>(left, std::chrono::milliseconds(250));
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(slice).count();
    timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    // sigtimedwait returns the signal number when SIGINT or SIGTERM arrives; on a timeout it
    // returns -1 and the loop goes on to check the transcript.
    if (sigtimedwait(&stopSignals, nullptr, &wait) > 0)
      break;
    transcriptError = sim.transcriptError();
    if (!transcriptError.empty())
      break;
  }
  sim.stop();
  if (!options.linkPath.empty())
    unlink(options.linkPath.c_str());
  // Checked once more after stop, to catch a failure in the last slice or during shutdown.
  if (transcriptError.empty())
    transcriptError = sim.transcriptError();
  if (!transcriptError.empty()) {
    std::fprintf(stderr, "kv5220-sim: %s\n", transcriptError.c_str());
    return 1;
  }
  return 0;
}
