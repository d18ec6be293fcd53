#pragma once
// Link faults the simulator can inject, each observable by a host.

#include <string>

namespace kvsim {

struct FaultOptions {
  bool silent = false;          // read every frame, answer nothing, send nothing
  int dropEvery = 0;            // k > 0: no response to every k-th command frame
  int garbageEvery = 0;         // k > 0: garbage bytes before every k-th response
  std::string garbage = "zz\r"; // the garbage sent
  int staleEvery = 0;           // k > 0: the previous response frame again before every k-th response
  int delayMs = 0;              // wait this long before answering
  bool paceWire = false;        // send no faster than the real link (11520 bytes/s)
  int vanishAfterMs = -1;       // >= 0: the port disappears this long after start

  // True for the n-th frame (counting from 1) when the fault fires every k frames.
  static bool fires(int every, long long n) { return every > 0 && n % every == 0; }
};

} // namespace kvsim
