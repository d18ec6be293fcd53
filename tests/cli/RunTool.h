// Runs the kv5220 program as a child process with its own pipes: standard
// input given as text, standard output and error collected, the exit status
// (128 + n when killed by signal n). Optionally sends SIGINT (or another
// signal) once standard output or error contains a given text, or after a while.
//
// The child gets a clean environment of its own, never the developer's: a
// private HOME and XDG_CONFIG_HOME (no real INI file, no saved port) and every
// KV5220_PORT_<n> set empty, so that no port number reaches a real device
// unless a test maps it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kvtest {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
  bool timedOut = false;
};

struct ToolOptions {
  std::string input;
  std::string interruptWhen;      // send `interruptSignal` once stdout holds this
  std::string interruptWhenError; // ... or once stderr holds this
  int interruptAfterMs = -1;      // ... or this long after the start
  int interruptSignal = SIGINT;
  bool keepInputOpen = false;           // standard input stays open (a terminal nobody types on)
  int timeoutSeconds = 90;              // generous: a loaded machine, sanitizers
  std::vector<std::string> environment; // "NAME=value" sets, "NAME" removes, over the clean defaults
};

// The private home of this test process: created once, removed at exit.
inline const std::filesystem::path &privateHome() {
  static const std::filesystem::path home = [] {
    const std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("kv5220-home-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p / "config");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(
          std::filesystem::temp_directory_path() / ("kv5220-home-" + std::to_string(::getpid())), ignored);
    });
    return p;
  }();
  return home;
}

// The INI file kv5220 reads in the clean environment (Kv5220Ctl's, in the private configuration folder).
inline std::filesystem::path programIniFile() {
  return privateHome() / "config" / "Korvella" / "Kv5220Ctl" / "Kv5220Ctl.ini";
}

inline std::vector<std::string> toolEnvironment(const std::vector<std::string> &changes) {
  std::map<std::string, std::string> env;
  env["HOME"] = privateHome().string();
  env["XDG_CONFIG_HOME"] = (privateHome() / "config").string();
  env["PATH"] = "/usr/bin:/bin";
  for (int n = 1; n <= 20; ++n) {
    env["KV5220_PORT_" + std::to_string(n)] = "";
  }
  // Sanitizer settings of the build under test, when it has any.
  for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char *v = std::getenv(name)) {
      env[name] = v;
    }
  }
  for (const std::string &c : changes) {
    const std::size_t eq = c.find('=');
    if (eq == std::string::npos) {
      env.erase(c);
    } else {
      env[c.substr(0, eq)] = c.substr(eq + 1);
    }
  }
  std::vector<std::string> out;
  for (const auto &[name, value] : env) {
    out.push_back(name + "=" + value);
  }
  return out;
}

inline ToolOptions withInput(std::string input) {
  ToolOptions o;
  o.input = std::move(input);
  return o;
}
inline ToolOptions withEnvironment(std::vector<std::string> entries) {
  ToolOptions o;
  o.environment = std::move(entries);
  return o;
}
inline ToolOptions interruptWhen(std::string text) {
  ToolOptions o;
  o.interruptWhen = std::move(text);
  return o;
}
inline ToolOptions interruptWhenError(std::string text) {
  ToolOptions o;
  o.interruptWhenError = std::move(text);
  return o;
}

inline ToolRun runTool(const std::vector<std::string> &args, const ToolOptions &options = {}) {
  ToolRun run;
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  std::vector<std::string> argv{KV5220_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char *> cargv;
  for (std::string &a : argv) {
    cargv.push_back(a.data());
  }
  cargv.push_back(nullptr);
  std::vector<std::string> envEntries = toolEnvironment(options.environment);
  std::vector<char *> envp;
  for (std::string &e : envEntries) {
    envp.push_back(e.data());
  }
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, KV5220_PATH, &actions, nullptr, cargv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << KV5220_PATH << ": " << std::strerror(spawned);
    close(in[1]);
    close(out[0]);
    close(err[0]);
    return run;
  }
  // Inputs are small: they fit the pipe, so writing first cannot block.
  if (!options.input.empty() && write(in[1], options.input.data(), options.input.size()) < 0) {
    ADD_FAILURE() << "writing the input: " << std::strerror(errno);
  }
  if (!options.keepInputOpen) {
    close(in[1]);
  }
  const auto started = std::chrono::steady_clock::now();

  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  bool interruptSent = false;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      run.timedOut = true;
      break;
    }
    if (poll(fds, 2, 200) < 0 && errno != EINTR) {
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        continue;
      }
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
    const bool textSeen =
        (!options.interruptWhen.empty() && run.out.find(options.interruptWhen) != std::string::npos) ||
        (!options.interruptWhenError.empty() &&
         run.err.find(options.interruptWhenError) != std::string::npos);
    const bool timeCome =
        options.interruptAfterMs >= 0 &&
        std::chrono::steady_clock::now() - started >= std::chrono::milliseconds(options.interruptAfterMs);
    if (!interruptSent && (textSeen || timeCome)) {
      kill(pid, options.interruptSignal);
      interruptSent = true;
    }
  }
  for (const pollfd &p : fds) {
    if (p.fd >= 0) {
      close(p.fd);
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (options.keepInputOpen) {
    close(in[1]);
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// Lines of a text, without their line ends.
inline std::vector<std::string> linesOf(const std::string &text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

} // namespace kvtest
