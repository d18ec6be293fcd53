// The simulated instrument that --simulate starts in this process, as far as
// the session needs it: the device to open as its port, and a stop.
#pragma once

#include <memory>
#include <string>

namespace kvcli {

class SimulatedInstrument {
public:
  virtual ~SimulatedInstrument() = default;
  // The device to open as the instrument's port.
  virtual std::string devicePath() const = 0;
  virtual void stop() = 0;
};

// Starts it serving; null with `error` set when it cannot be started (or the
// platform has no way to serve it).
std::unique_ptr<SimulatedInstrument> startSimulatedInstrument(std::string &error);

} // namespace kvcli
