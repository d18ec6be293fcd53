/*
 * Maps each block to the header line that opens it in the file; a value outside the eight named
 * blocks gets an empty header.
 */
#include "app/settings/SettingsFile.h"

namespace kv {

const char *SettingsFileBlockHeader(SettingsFileBlock block) {
  switch (block) {
  case SettingsFileBlock::Cadence:
    return "*CADENCE";
  case SettingsFileBlock::Generator:
    return "*GENERATOR";
  case SettingsFileBlock::Terminals:
    return "*TERMINALS";
  case SettingsFileBlock::LineState:
    return "*LINESTATE";
  case SettingsFileBlock::Measure:
    return "*MEASURE";
  case SettingsFileBlock::DIO:
    return "*DIO";
  case SettingsFileBlock::Display:
    return "*DISPLAY";
  case SettingsFileBlock::Capture:
    return "*CAPTURE";
  }
  return "";
}

} // namespace kv
