// A ser2net process of the test's own that serves one serial device (the
// simulated instrument's pseudo-terminal) on loopback, twice: as raw TCP and
// as Telnet with RFC 2217. The configuration is written to a folder of its
// own with free ports on 127.0.0.1; the process runs in the foreground and is
// stopped with the bridge. Also the small loopback tools the network tests
// share: a free port, a listening socket, a connection's bytes.
#pragma once

#include "support/DescriptorBytes.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace kvtest {

// A TCP port on 127.0.0.1 that nothing listens on now.
inline int freeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &length) == 0) {
    port = ntohs(a.sin_port);
  }
  ::close(fd);
  return port;
}

// Whether something listens on 127.0.0.1:port (or on every address), read
// from the kernel's table so that asking makes no connection.
inline bool isListening(int port) {
  for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      const std::size_t colon = local.rfind(':');
      if (state == "0A" && colon != std::string::npos &&
          std::stoi(local.substr(colon + 1), nullptr, 16) == port) {
        return true;
      }
    }
  }
  return false;
}

// A listening socket of the test on 127.0.0.1 (the program under test opens none).
class LoopbackListener {
public:
  explicit LoopbackListener(int backlog = 4) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(fd_, backlog) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &length) == 0) {
      port_ = ntohs(a.sin_port);
    }
  }
  ~LoopbackListener() {
    for (int fd : accepted_) {
      ::close(fd);
    }
    ::close(fd_);
  }
  LoopbackListener(const LoopbackListener &) = delete;
  LoopbackListener &operator=(const LoopbackListener &) = delete;

  int port() const { return port_; }
  int descriptor() const { return fd_; }
  std::string address(const char *scheme = "tcp") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
  }
  // The next connection, or -1 when none comes within timeoutMs; closed with the listener.
  int accept(int timeoutMs = 2000) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) {
      return -1;
    }
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
      accepted_.push_back(fd);
    }
    return fd;
  }
  // Fills the queue of a listener made with backlog 0, so that the next
  // connection is neither accepted nor refused: its handshake gets no answer.
  void fillQueue() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port_));
    ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    accepted_.push_back(fd);
  }

private:
  int fd_ = -1;
  int port_ = 0;
  std::vector<int> accepted_;
};

// The installed ser2net, or empty. It lives in /usr/sbin, which an ordinary
// user's PATH may leave out.
inline std::string ser2netProgram() {
  std::vector<std::string> dirs;
  if (const char *path = std::getenv("PATH")) {
    std::stringstream s(path);
    std::string dir;
    while (std::getline(s, dir, ':')) {
      dirs.push_back(dir);
    }
  }
  dirs.insert(dirs.end(), {"/usr/sbin", "/sbin", "/usr/local/sbin"});
  for (const std::string &dir : dirs) {
    const std::string candidate = dir + "/ser2net";
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return {};
}

class Ser2netBridge {
public:
  explicit Ser2netBridge(const std::string &devicePath) {
    program_ = ser2netProgram();
    if (program_.empty()) {
      error_ = "ser2net is not installed (./kv installs the Debian package ser2net)";
      return;
    }
    char pattern[] = "/tmp/kv5220-ser2net-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
      error_ = "no folder for the ser2net configuration";
      return;
    }
    dir_ = pattern;
    rawPort_ = freeLoopbackPort();
    telnetPort_ = freeLoopbackPort();
    while (telnetPort_ == rawPort_) {
      telnetPort_ = freeLoopbackPort();
    }
    std::ofstream config(dir_ + "/ser2net.yaml");
    config << "%YAML 1.1\n---\n"
           << "connection: &raw\n"
           << "    accepter: tcp,127.0.0.1," << rawPort_ << "\n"
           << "    connector: serialdev," << devicePath << ",115200n81,local\n"
           << "connection: &rfc2217\n"
           << "    accepter: telnet(rfc2217),tcp,127.0.0.1," << telnetPort_ << "\n"
           << "    connector: serialdev," << devicePath << ",115200n81,local\n";
    config.close();
    start();
  }
  ~Ser2netBridge() {
    stop();
    if (!dir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
  }
  Ser2netBridge(const Ser2netBridge &) = delete;
  Ser2netBridge &operator=(const Ser2netBridge &) = delete;

  // Empty while the bridge serves; else why it does not.
  const std::string &error() const { return error_; }
  std::string rawAddress() const { return "tcp://127.0.0.1:" + std::to_string(rawPort_); }
  std::string rfc2217Address() const { return "rfc2217://127.0.0.1:" + std::to_string(telnetPort_); }
  int rawPort() const { return rawPort_; }
  int telnetPort() const { return telnetPort_; }

  // Starts ser2net in the foreground (again, after stop()) and waits until
  // both ports listen.
  void start() {
    if (pid_ > 0 || program_.empty()) {
      return;
    }
    const std::string config = dir_ + "/ser2net.yaml";
    const std::string pidFile = dir_ + "/ser2net.pid";
    const std::string log = dir_ + "/ser2net.log";
    std::vector<std::string> args = {program_, "-n", "-u", "-P", pidFile, "-c", config};
    std::vector<char *> argv;
    for (std::string &a : args) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    ::posix_spawn_file_actions_init(&files);
    ::posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ::posix_spawn_file_actions_adddup2(&files, 1, 2);
    const int spawned = ::posix_spawn(&pid_, program_.c_str(), &files, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
      pid_ = 0;
      error_ = "ser2net did not start";
      return;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(isListening(rawPort_) && isListening(telnetPort_))) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        error_ = "ser2net ended at once: " + logText();
        return;
      }
      if (std::chrono::steady_clock::now() > until) {
        error_ = "ser2net does not listen on its ports: " + logText();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    error_.clear();
  }
  // Ends the process: every connection it served ends with it.
  void stop() {
    if (pid_ <= 0) {
      return;
    }
    ::kill(pid_, SIGCONT);
    ::kill(pid_, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = 0;
  }
  // A server that stops answering without closing anything, and one that answers again.
  void pause() { ::kill(pid_, SIGSTOP); }
  void resume() { ::kill(pid_, SIGCONT); }

  std::string logText() const {
    std::ifstream in(dir_ + "/ser2net.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

private:
  std::string program_;
  std::string dir_;
  std::string error_ = "not started";
  int rawPort_ = 0;
  int telnetPort_ = 0;
  pid_t pid_ = 0;
};

} // namespace kvtest
