// What the debug window needs of the main window that opened it. The main
// window implements it; tests use a small fake.
#pragma once

namespace kv {

class DebugHost {
public:
  virtual ~DebugHost() = default;
  // The main window's choice to show measurement readings with more decimals.
  virtual bool Prop_IsExpandMeasResolution() const = 0;
  virtual void setProp_IsExpandMeasResolution(bool on) = 0;
};

} // namespace kv
