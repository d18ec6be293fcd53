#pragma once
// Command-line options of kv5220-sim.

#include "sim/Simulator.h"

#include <string>
#include <vector>

namespace kvsim {

struct ProgramOptions {
  SimulatorOptions sim;
  bool help = false;
  bool version = false;
  std::string linkPath; // a symbolic link to the slave device, made at start
  double runForSeconds = -1.0;
};

// Parses argv[1..]; false with a message naming the offending option.
bool parseProgramOptions(const std::vector<std::string> &args, ProgramOptions &out, std::string &error);

const char *programHelp();

} // namespace kvsim
