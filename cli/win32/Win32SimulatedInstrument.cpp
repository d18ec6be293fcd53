/*
 * Windows has no pseudo-terminal, so starting the simulated instrument always fails with an
 * explanation.
 */
#include "cli/SimulatedInstrument.h"

namespace kvcli {

std::unique_ptr<SimulatedInstrument> startSimulatedInstrument(std::string &error) {
  error = "the simulated instrument serves a pseudo-terminal, which Windows does not have; run kv5220-sim "
          "on Linux and connect a serial port to it";
  return nullptr;
}

} // namespace kvcli
