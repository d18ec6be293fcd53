#pragma once
// A simulator on a pseudo-terminal plus a raw client connected to it.

#include "SimClient.h"
#include "sim/Simulator.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace simtest {

class SimFixture : public ::testing::Test {
protected:
  void startSim(kvsim::SimulatorOptions options = {}) {
    sim = std::make_unique<kvsim::Simulator>(std::move(options));
    std::string error;
    ASSERT_TRUE(sim->start(&error)) << error;
    client = std::make_unique<SimClient>(sim->slavePath());
    ASSERT_TRUE(client->isOpen()) << sim->slavePath();
  }
  void TearDown() override {
    client.reset();
    if (sim)
      sim->stop();
  }

  // Fields of a one-response frame "$a,b,c\r".
  static std::vector<std::string> fields(const std::string &frame) {
    std::vector<std::string> out;
    std::string body = frame.substr(1);
    if (!body.empty() && body.back() == '\r')
      body.pop_back();
    std::string cur;
    for (const char c : body) {
      if (c == ',') {
        out.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    out.push_back(cur);
    return out;
  }
  // The n-th field of the answer to a frame, as a number.
  double number(const std::string &frameText, std::size_t index = 0) {
    const auto f = fields(client->ask(frameText));
    EXPECT_LT(index, f.size()) << frameText;
    if (index >= f.size())
      return -1e300;
    const std::string &v = f[index];
    if (!v.empty() && v[0] == 'x')
      return static_cast<double>(std::stoul(v.substr(1), nullptr, 16));
    return std::stod(v);
  }

  std::unique_ptr<kvsim::Simulator> sim;
  std::unique_ptr<SimClient> client;
};

} // namespace simtest
