// A fresh world for register tests: the simulated instrument on a
// pseudo-terminal, mapped to port "COM: 1", and a connection object opened on
// it through the real serial transport. The simulator's transcript shows what
// the host sent.
#pragma once

#include "app/protocol/modApiSystem.h"
#include "sim/Simulator.h"
#include "support/SimTranscript.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kvtest {

class SimWorld {
public:
  explicit SimWorld(kvsim::SimulatorOptions options = {}) : transcriptPath_(uniqueTranscriptPath()) {
    options.transcriptPath = transcriptPath_.string();
    sim = std::make_unique<kvsim::Simulator>(std::move(options));
    std::string error;
    started_ = sim->start(&error);
    EXPECT_TRUE(started_) << error;
    ports.setOverride(1, sim->slavePath());
    openResult = api.OpenDevice("COM: 1", id);
    EXPECT_EQ(openResult, 0);
    sentBefore_ = sentCommands().size();
  }
  ~SimWorld() {
    if (id != 0) {
      api.CloseDevice(id);
    }
    sim->stop();
    std::error_code ignored;
    std::filesystem::remove(transcriptPath_, ignored);
  }
  SimWorld(const SimWorld &) = delete;
  SimWorld &operator=(const SimWorld &) = delete;

  // Every command the instrument received, in order, without the frame-ID
  // commands: ">21=25", "#34(0,1,2,4,5,24)" …
  std::vector<std::string> sentCommands() const { return transcriptCommands(transcriptPath_.string()); }

  // The commands received since the world was opened, or since the last call.
  std::vector<std::string> newCommands() {
    std::vector<std::string> all = sentCommands();
    std::vector<std::string> fresh(
        all.begin() + static_cast<std::ptrdiff_t>(std::min(sentBefore_, all.size())), all.end());
    sentBefore_ = all.size();
    return fresh;
  }

  // The result codes queued on the device, oldest first (the queue is emptied).
  std::vector<std::int32_t> errorCodes() {
    std::vector<std::int32_t> codes;
    std::int32_t code = 0;
    std::string text, detail;
    while (api.errors().GetNextError(id, code, text, detail) == 0 && code != 0) {
      codes.push_back(code);
      details.push_back(detail);
    }
    return codes;
  }

  // Polls `done` until it holds or `seconds` pass (generous: the machine may be loaded).
  static bool waitFor(const std::function<bool()> &done, double seconds = 20.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  kv::CommLog log;
  kv::PortMap ports{nullptr, nullptr, nullptr};
  kv::ApiSystem api{log, ports, kv::SystemClock::instance()};
  std::unique_ptr<kvsim::Simulator> sim;
  std::int32_t id = 0;
  std::int32_t openResult = -1;
  std::vector<std::string> details;

private:
  static std::filesystem::path uniqueTranscriptPath() {
    static std::atomic<int> counter{0};
    return std::filesystem::temp_directory_path() /
           ("kv-registers-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".transcript");
  }

  std::filesystem::path transcriptPath_;
  bool started_ = false;
  std::size_t sentBefore_ = 0;
};

} // namespace kvtest
