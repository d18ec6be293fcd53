// The serial transport with what it needs around it (error queue, log, a port
// map with nothing but what a test maps), and the errors it queued.
#pragma once

#include "app/transport/modCommTransport.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

namespace kvtest {

// What GetPortInfo says of a port.
struct PortInfo {
  bool isOpen = false;
  std::string name;
  std::string settings;
  bool operator==(const PortInfo &) const = default;
  friend std::ostream &operator<<(std::ostream &os, const PortInfo &p) {
    return os << (p.isOpen ? "open " : "closed ") << p.name << " " << p.settings;
  }
};

struct TransportWorld {
  kv::CommLog log;
  kv::ErrorQueue errors{log};
  kv::PortMap ports{nullptr, nullptr, nullptr};
  kv::CommTransport transport{errors, log, ports};

  PortInfo portInfo(std::int32_t id) const {
    PortInfo info;
    transport.GetPortInfo(id, info.isOpen, info.name, info.settings);
    return info;
  }
  // The oldest error queued for the device: its code and detail lines.
  std::pair<std::int32_t, std::string> nextError(std::int32_t id) {
    std::int32_t code = 0;
    std::string text, detail;
    errors.GetNextError(id, code, text, detail);
    return {code, detail};
  }
};

} // namespace kvtest
