// What the benchmarks of the whole program share: message boxes that never
// block a measurement.
#pragma once

#include "app/shell/AppWorld.h"
#include "app/utility/BigLibMessageBox.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace kvbench {

// Answers every box with OK at once.
class SilentBoxes : public kv::BigLibMessageBox {
public:
  kv::MsgBoxAnswer show(kv::MsgBoxIcon, kv::MsgBoxButtons, const std::string &, const std::string &) override {
    return kv::MsgBoxAnswer::Ok;
  }
};

// The length of a timed run of the whole program: KV_BENCH_SECONDS, else 30.
inline int runSeconds() {
  const char *text = std::getenv("KV_BENCH_SECONDS");
  const int seconds = text != nullptr ? std::atoi(text) : 30;
  return seconds > 0 ? seconds : 30;
}

// The program as a benchmark starts it: test folders, its INI file in `dir`,
// and only the ports the benchmark maps.
inline kv::AppOptions benchProgramOptions(const QTemporaryDir &dir) {
  QStandardPaths::setTestModeEnabled(true);
  kv::AppOptions options;
  options.iniPath = dir.filePath("Kv5220Ctl.ini").toStdString();
  options.systemPorts = false;
  return options;
}

} // namespace kvbench
