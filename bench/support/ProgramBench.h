// What the benchmarks of the whole program share: message boxes that never
// block a measurement.
#pragma once

#include "app/utility/BigLibMessageBox.h"

#include <string>

namespace kvbench {

// Answers every box with OK at once.
class SilentBoxes : public kv::BigLibMessageBox {
public:
  kv::MsgBoxAnswer show(kv::MsgBoxIcon, kv::MsgBoxButtons, const std::string &, const std::string &) override {
    return kv::MsgBoxAnswer::Ok;
  }
};

} // namespace kvbench
