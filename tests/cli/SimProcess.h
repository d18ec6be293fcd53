// The simulated instrument as its own program (kv5220-sim), for kv5220 runs
// that need the instrument to outlive one command or to inject link faults.
// Started with its options, stopped with SIGTERM when the object goes away.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kvtest {

class SimProcess {
public:
  explicit SimProcess(std::vector<std::string> options = {}) {
    int out[2];
    if (::pipe(out) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<std::string> argv{KV5220_SIM_PATH};
    argv.insert(argv.end(), options.begin(), options.end());
    std::vector<char *> cargv;
    for (std::string &a : argv) {
      cargv.push_back(a.data());
    }
    cargv.push_back(nullptr);
    char *envp[] = {nullptr};
    const int spawned = posix_spawn(&pid_, KV5220_SIM_PATH, &actions, nullptr, cargv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << KV5220_SIM_PATH << ": " << std::strerror(spawned);
      pid_ = -1;
      ::close(out[0]);
      return;
    }
    // The first line is the device to open.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string line;
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 200) <= 0) {
        continue;
      }
      char buf[256];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) {
        break;
      }
      line.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    devicePath_ = line.substr(0, line.find('\n'));
    EXPECT_EQ(devicePath_.rfind("/dev/", 0), 0u) << "kv5220-sim printed: " << line;
  }
  ~SimProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  SimProcess(const SimProcess &) = delete;
  SimProcess &operator=(const SimProcess &) = delete;

  // The pseudo-terminal to open as the instrument's port.
  const std::string &devicePath() const { return devicePath_; }

private:
  pid_t pid_ = -1;
  std::string devicePath_;
};

} // namespace kvtest
