// Decoding capture frames: the largest capture that fits one data block
// (4092 samples) and a small one.
#include "app/registers/CaptureData.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Builds a frame in memory: the six bytes C, A, P, 1, 1, 50, then five 16-bit fields, then two
// 16-bit values per sample. The size is 16 + 4 × samples bytes, so 4092 samples give exactly
// 16384.
std::vector<std::uint8_t> frame(std::uint16_t samples) {
  std::vector<std::uint8_t> b{'C', 'A', 'P', '1', 1, 50};
  // Writes the low byte first.
  auto put16 = [&b](std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  put16(samples);
  put16(1);
  put16(static_cast<std::uint16_t>(samples / 2));
  put16(0);
  put16(0);
  for (std::uint16_t i = 0; i < samples; ++i) {
    // Values are computed in int and cut to 16 bits, so for large sample counts they wrap.
    put16(static_cast<std::uint16_t>(i * 37));
    put16(static_cast<std::uint16_t>(65535 - i * 11));
  }
  return b;
}

void BM_DecodeCaptureFrame(benchmark::State &state) {
  const std::vector<std::uint8_t> block = frame(static_cast<std::uint16_t>(state.range(0)));
  kv::CommLog log;
  kv::ErrorQueue errors(log);
  kv::CaptureData capture;
  for (auto _ : state) {
    // Decodes into the same capture each pass; a rejection marks the run as failed.
    if (kv::DecodeCaptureFrame(errors, 1, block, capture) != 0) {
      state.SkipWithError("frame rejected");
    }
    benchmark::DoNotOptimize(capture.Volts.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeCaptureFrame)->Arg(40)->Arg(4092)->Arg(65535);

} // namespace
