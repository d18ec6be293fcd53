// The sub-commands of kv5220. Each takes the global options and the arguments
// that follow its name, prints its output and returns the exit status.
#pragma once

#include "cli/CliArgs.h"

#include <string>
#include <string_view>
#include <vector>

namespace kvcli {

using Args = std::vector<std::string>;

int runPorts(const GlobalOptions &global, const Args &args);
int runIdentify(const GlobalOptions &global, const Args &args);
int runGet(const GlobalOptions &global, const Args &args);
int runSet(const GlobalOptions &global, const Args &args);
int runDo(const GlobalOptions &global, const Args &args);
int runCompile(const GlobalOptions &global, const Args &args);
int runRing(const GlobalOptions &global, const Args &args);
int runStop(const GlobalOptions &global, const Args &args);
int runMeasure(const GlobalOptions &global, const Args &args);
int runCapture(const GlobalOptions &global, const Args &args);

// Prints "kv5220 <command>: <message>" and a pointer to the command's help; returns kExitUsage.
int usageError(std::string_view command, const std::string &message);
// Prints a help text to standard output; returns kExitOk.
int printHelp(std::string_view text);

} // namespace kvcli
