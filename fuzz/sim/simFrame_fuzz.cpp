// Any bytes a host may send: the simulated instrument answers each frame with
// one response frame and never crashes, hangs or grows without bound.
#include "sim/Instrument.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  kvsim::ManualSimClock clock;
  kvsim::Instrument instrument(kvsim::InstrumentConfig{}, clock);
  std::string_view input(reinterpret_cast<const char *>(data), size);
  while (!input.empty()) {
    const auto cr = input.find('\r');
    const std::string_view frame = input.substr(0, cr);
    const std::string out = instrument.handleFrame(frame);
    if (frame.size() <= 511 && (out.empty() || out.back() != '\r'))
      __builtin_trap();
    clock.advanceMs(37);
    instrument.service();
    (void)instrument.takeAsync();
    if (cr == std::string_view::npos)
      break;
    input.remove_prefix(cr + 1);
  }
  return 0;
}
