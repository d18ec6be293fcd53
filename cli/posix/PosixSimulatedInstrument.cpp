/*
 * Runs the simulator engine inside this process on a pseudo-terminal of its own, and hands out the
 * slave side of that terminal as the instrument's port.
 */
#include "cli/SimulatedInstrument.h"

#include "sim/Simulator.h"

namespace kvcli {

namespace {

// kv5220-sim's engine on a pseudo-terminal of its own.
class PtySimulatedInstrument final : public SimulatedInstrument {
public:
  bool start(std::string &error) { return sim_.start(&error); }
  std::string devicePath() const override { return sim_.slavePath(); }
  void stop() override { sim_.stop(); }

private:
  kvsim::Simulator sim_;
};

} // namespace

// On failure, returns null and leaves `error` as start() set it.
std::unique_ptr<SimulatedInstrument> startSimulatedInstrument(std::string &error) {
  auto sim = std::make_unique<PtySimulatedInstrument>();
  if (!sim->start(error)) {
    return nullptr;
  }
  return sim;
}

} // namespace kvcli
