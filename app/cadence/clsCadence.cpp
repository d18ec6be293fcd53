/*
 * Prefixes each script with its NAME line and compiles it through CompileScript, storing the
 * output, error and position in the cadence.
 */
#include "app/cadence/clsCadence.h"

#include "app/cadence/modApiSeqCompiler.h"

namespace kv {

void clsCadence::Initialize(std::int32_t idNum, const std::string &name, const std::string &source) {
  idNum_ = idNum;
  name_ = name;
  source_ = "Name " + name + "\r\n" + source;
  errorMsg_.clear();
  errorPos_ = 0;
  sequencerText_.clear();
  isDirty_ = true;
}

bool clsCadence::Compile() {
  std::string scriptName;
  const bool ok = CompileScript(source_, scriptName, sequencerText_, errorMsg_, errorPos_);
  if (!ok) {
    isDirty_ = true;
    return false;
  }
  isDirty_ = false;
  // A script with no name of its own keeps the current name, and a failed compile leaves the
  // cadence dirty.
  if (!scriptName.empty()) {
    name_ = scriptName;
  }
  return true;
}

} // namespace kv
