// What each panel's refresh reads from the instrument, as plain values: the
// reads run on the instrument session's thread and return a snapshot; the
// panel shows it on the window's thread. A read sends exactly the commands,
// in exactly the order, that the panel's refresh has always sent. Every
// "...Read" flag says whether that read succeeded (a failed read leaves what
// the panel shows as it was, or the zeros the register accessors start from).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kv {

class ApiSystem;

struct GeneratorSnapshot {
  std::int32_t sequencerState = 0;
  std::int32_t position = 0;
  std::int32_t generatorState = 0;
  bool clip = false;
  bool lowVoltage = false;
  bool off = false;
  std::int32_t errorNumber = 0; // read only while the sequencer is in error
  std::string errorMessage;
  bool settings = false; // the settings below were read in this turn
  bool shapeRead = false;
  std::int32_t shape = 0;
  bool levelsRead = false;
  double frequency = 0;
  double dcOffset = 0;
  double acPeak = 0;
  double acRms = 0;
  bool phasesRead = false;
  double startPhase = 0;
  double endPhase = 0;
  std::int32_t turnOffMode = 0;
};
GeneratorSnapshot ReadGenerator(ApiSystem &api, std::int32_t DeviceID, bool IsSettingsUpdate);

struct LineStateSnapshot {
  bool hookRead = false;
  bool offHook = false;
  bool settings = false;
  bool actionRead = false;
  std::int32_t action = 0;
  bool detectRead = false;
  double currentThreshold = 0;
  double resistanceThreshold = 0;
  std::int32_t currentDelay = 0;
  std::int32_t ringingCycles = 0;
  std::int32_t blindTime = 0;
};
LineStateSnapshot ReadLineState(ApiSystem &api, std::int32_t DeviceID, bool IsSettingsUpdate);

struct DigitalInputRead {
  bool read = false;
  std::int32_t start = 0;
  std::int32_t stop = 0;
  std::int32_t pin = 0;
};
struct DigitalIoSnapshot {
  DigitalInputRead inputA;
  DigitalInputRead inputB;
  bool settings = false;
  bool outputsRead = false;
  std::array<std::int32_t, 3> outputs{};
  bool bncOutRead = false;
  std::int32_t bncOutMode = 0;
  double bncOutGain = 0;
  bool bncInRead = false;
  std::int32_t bncInMode = 0;
  double bncInVolts = 0;
  double bncInGain = 0;
};
DigitalIoSnapshot ReadDigitalIO(ApiSystem &api, std::int32_t DeviceID, bool IsSettingsUpdate);

struct TerminalsSnapshot {
  bool settings = false;
  bool feedValuesRead = false; // asked only while the list is still empty
  std::array<double, 6> feedOhms{};
  bool selectionRead = false;
  std::int32_t selection = 0;
  bool externalRead = false;
  bool external = false;
  bool lineRead = false;
  bool openPlus = false;
  bool openNeg = false;
  bool shortLine = false;
  bool reverse = false;
  bool groundRead = false;
  bool ground = false;
};
TerminalsSnapshot ReadTerminals(ApiSystem &api, std::int32_t DeviceID, bool IsSettingsUpdate, bool needFeedList);

struct CaptureSnapshot {
  bool statusRead = false;
  std::int32_t captureNumber = 0;
  std::int32_t state = 0;
  bool settings = false;
  bool settingsRead = false;
  double length = 0;
  bool triggerRead = false;
  std::int32_t runMode = 0;
  std::int32_t source = 0;
  double position = 0;
  double level = 0;
  bool rising = false;
};
// Also puts back the capture settings this program relies on when the
// instrument holds others (sample rate, buffer count, download mode).
CaptureSnapshot ReadCapture(ApiSystem &api, std::int32_t DeviceID, bool IsSettingsUpdate);

// What the measurement read needs of the panel's own state.
struct MeasurementsReadInput {
  bool averageVoltage = false;
  bool averageCurrent = false;
  bool lowRangeReported = false; // the range the panel last showed
};
struct MeterRead {
  bool read = false;
  double dc = 0;
  double ac = 0;
  double dcMin = 0;
  double dcMax = 0;
  std::int32_t flags = 0;
};
struct MeasurementsSnapshot {
  MeterRead voltage;
  MeterRead current;
  bool resistanceRead = false;
  double resistance = 0;
  double averagedResistance = 0;
  std::int32_t resistanceFlags = 0;
  bool impedanceRead = false;
  double magnitude = 0;
  double phase = 0;
  double averagedMagnitude = 0;
  double averagedPhase = 0;
  std::int32_t magnitudeFlags = 0;
  std::int32_t phaseFlags = 0;
  bool settings = false;
  bool settingsRead = false;
  double minIntegrationMs = 0;
  std::int32_t minCycles = 0;
  std::int32_t averagingLength = 0;
  double integrationMsInUse = 0;
  bool lowRange = false;
  // The instrument reported another current range than the panel showed: its
  // current min/max were reset and the range set again, in this read.
  bool rangeChanged = false;
};
MeasurementsSnapshot ReadMeasurements(ApiSystem &api, std::int32_t DeviceID, bool IsSettingsUpdate,
                                      const MeasurementsReadInput &input);

} // namespace kv
