// A transport with its own log, error queue and an empty port map, and a
// look at the errors it queued, for the transport's tests.
#pragma once

#include "app/transport/modCommTransport.h"

#include <cstdint>
#include <string>
#include <utility>

namespace kvtest {

struct TransportWorld {
  kv::CommLog log;
  kv::ErrorQueue errors{log};
  kv::PortMap ports{nullptr, nullptr, nullptr};
  kv::CommTransport transport{errors, log, ports};

  // The oldest queued error of `id`: its code and detail; {0, ""} when none.
  std::pair<std::int32_t, std::string> nextError(std::int32_t id) {
    std::int32_t code = 0;
    std::string text, detail;
    errors.GetNextError(id, code, text, detail);
    return {code, detail};
  }
};

} // namespace kvtest
