/*
 * Reads one panel's state from the instrument into a plain snapshot struct, one function per
 * panel. Each function calls the typed register accessors in a fixed order and turns each result
 * code into a "...Read" flag, where 0 means success. Status values are read on every call, and the
 * settings part runs only when IsSettingsUpdate is true. ReadCapture and ReadMeasurements may also
 * write to the instrument while they read.
 */
#include "app/registers/PanelSnapshots.h"

#include "app/registers/CaptureDisplay.h"
#include "app/registers/GeneratorDisplay.h"
#include "app/registers/modApiRingGenerator.h"

namespace kv {

GeneratorSnapshot ReadGenerator(ApiSystem &api, std::int32_t DeviceID, bool IsSettingsUpdate) {
  GeneratorSnapshot s;
  GetSequencerState(api, DeviceID, s.sequencerState, s.position);
  GetGeneratorState(api, DeviceID, s.generatorState, s.clip, s.lowVoltage, s.off);
  // Tests the state that GetSequencerState just filled in, so it has to follow that call;
  // otherwise the error number and message keep their defaults.
  if (SequencerInError(s.sequencerState)) {
    GetSequencerError(api, DeviceID, s.errorNumber, s.errorMessage);
  }
  s.settings = IsSettingsUpdate;
  // A status-only turn returns here with every settings flag false, so the panel knows to leave
  // its settings controls as they are.
  if (!IsSettingsUpdate) {
    return s;
  }
  s.shapeRead = GetWaveshape(api, DeviceID, s.shape) == 0;
  s.levelsRead = GetGeneratorSettings(api, DeviceID, s.frequency, s.dcOffset, s.acPeak, s.acRms) == 0;
  s.phasesRead = GetPhaseSettings(api, DeviceID, s.startPhase, s.endPhase, s.turnOffMode) == 0;
  return s;
}

LineStateSnapshot ReadLineState(ApiSystem &api, std::int32_t DeviceID, bool IsSettingsUpdate) {
  LineStateSnapshot s;
  s.hookRead = GetHookState(api, DeviceID, s.offHook) == 0;
  s.settings = IsSettingsUpdate;
  if (!IsSettingsUpdate) {
    return s;
  }
  s.actionRead = GetOffHookAction(api, DeviceID, s.action) == 0;
  s.detectRead = GetHookDetectSettings(api, DeviceID, s.currentThreshold, s.resistanceThreshold, s.currentDelay,
                                       s.ringingCycles, s.blindTime) == 0;
  return s;
}

DigitalIoSnapshot ReadDigitalIO(ApiSystem &api, std::int32_t DeviceID, bool IsSettingsUpdate) {
  DigitalIoSnapshot s;
  // One set of outputs for both inputs, as a failed read of B leaves what A read.
  std::int32_t start = 0, stop = 0, pin = 0;
  s.inputA.read = GetDigitalInputA(api, DeviceID, start, stop, pin) == 0;
  s.inputA = {s.inputA.read, start, stop, pin};
  // start, stop and pin are reused as outputs for input B; inputA was copied out just above, so
  // this read cannot change A's values.
  s.inputB.read = GetDigitalInputB(api, DeviceID, start, stop, pin) == 0;
  s.inputB = {s.inputB.read, start, stop, pin};
  s.settings = IsSettingsUpdate;
  if (!IsSettingsUpdate) {
    return s;
  }
  s.outputsRead = GetDigitalOutputs(api, DeviceID, s.outputs[0], s.outputs[1], s.outputs[2]) == 0;
  s.bncOutRead = GetBncOutput(api, DeviceID, s.bncOutMode, s.bncOutGain) == 0;
  s.bncInRead = GetBncInput(api, DeviceID, s.bncInMode, s.bncInVolts, s.bncInGain) == 0;
  return s;
}

TerminalsSnapshot ReadTerminals(ApiSystem &api, std::int32_t DeviceID, bool IsSettingsUpdate, bool needFeedList) {
  TerminalsSnapshot s;
  s.settings = IsSettingsUpdate;
  if (!IsSettingsUpdate) {
    return s;
  }
  // The feed resistor values are read only when the caller says its list needs them; otherwise
  // feedOhms stays zero and feedValuesRead stays false.
  if (needFeedList) {
    s.feedValuesRead = ReadFeedResistorValues(api, DeviceID, s.feedOhms) == 0;
  }
  s.selectionRead = GetFeedResistor(api, DeviceID, s.selection) == 0;
  s.externalRead = GetExternalSwitch(api, DeviceID, s.external) == 0;
  s.lineRead = GetLineSwitches(api, DeviceID, s.openPlus, s.openNeg, s.shortLine, s.reverse) == 0;
  s.groundRead = GetGroundSwitch(api, DeviceID, s.ground) == 0;
  return s;
}

CaptureSnapshot ReadCapture(ApiSystem &api, std::int32_t DeviceID, bool IsSettingsUpdate) {
  CaptureSnapshot s;
  s.statusRead = GetCaptureStatus(api, DeviceID, s.captureNumber, s.state) == 0;
  s.settings = IsSettingsUpdate;
  if (!IsSettingsUpdate) {
    return s;
  }
  std::int32_t rate = 0, buffers = 0, download = 0;
  double unused = 0;
  // rate, buffers and download stay local because the snapshot does not carry them; they are read
  // only to be checked against the settings the program needs.
  s.settingsRead = GetCaptureSettings(api, DeviceID, rate, buffers, s.length, unused, download) == 0;
  if (s.settingsRead) {
    // Each value that fix holds is written back to the instrument; the results of those writes are
    // not checked.
    const CaptureSettingsFix fix = CaptureSettingsToFix(rate, buffers, download);
    if (fix.sampleRateK) {
      SetCaptureSampleRate(api, DeviceID, *fix.sampleRateK);
    }
    if (fix.bufferCount) {
      SetCaptureBufferCount(api, DeviceID, *fix.bufferCount);
    }
    if (fix.downloadMode) {
      SetCaptureDownloadMode(api, DeviceID, *fix.downloadMode);
    }
    // After any write the settings are read again, so length reflects the corrected settings;
    // settingsRead still reports the first read.
    if (fix.any()) {
      GetCaptureSettings(api, DeviceID, rate, buffers, s.length, unused, download);
    }
  }
  s.triggerRead = GetCaptureTrigger(api, DeviceID, s.runMode, s.source, s.position, s.level, s.rising) == 0;
  return s;
}

MeasurementsSnapshot ReadMeasurements(ApiSystem &api, std::int32_t DeviceID, bool IsSettingsUpdate,
                                      const MeasurementsReadInput &input) {
  MeasurementsSnapshot s;
  // One set of outputs for both meters, as the accessors leave them.
  double first = 0, dcMin = 0, dcMax = 0;
  std::int32_t flags = 0;
  double dc = 0, ac = 0;
  s.voltage.read = ReadVoltage(api, DeviceID, input.averageVoltage, first, dcMin, dcMax, dc, ac, flags) == 0;
  s.voltage = {s.voltage.read, dc, ac, dcMin, dcMax, flags};
  // Cleared so the current read starts from zero rather than from the voltage values left in the
  // shared outputs.
  dc = 0;
  ac = 0;
  s.current.read = ReadCurrent(api, DeviceID, input.averageCurrent, first, dcMin, dcMax, dc, ac, flags) == 0;
  s.current = {s.current.read, dc, ac, dcMin, dcMax, flags};

  s.resistanceRead = ReadResistance(api, DeviceID, s.resistance, s.averagedResistance, s.resistanceFlags) == 0;
  s.impedanceRead = ReadImpedance(api, DeviceID, s.magnitude, s.phase, s.averagedMagnitude, s.averagedPhase,
                                  s.magnitudeFlags, s.phaseFlags) == 0;

  s.settings = IsSettingsUpdate;
  if (!IsSettingsUpdate) {
    return s;
  }
  std::int32_t lowRange = 0;
  s.settingsRead = GetMeasurementSettings(api, DeviceID, s.minIntegrationMs, s.minCycles, s.averagingLength,
                                          s.integrationMsInUse, lowRange) == 0;
  // Without the settings the range cannot be compared, so lowRange stays false and no range
  // command is sent.
  if (!s.settingsRead) {
    return s;
  }
  s.lowRange = lowRange != 0;
  // Example: the panel last showed the normal range and the instrument reports 1. Only the current
  // min/max are reset, because only the second flag is true. The low range is then set to the
  // value just read, and rangeChanged tells the panel.
  if (s.lowRange != input.lowRangeReported) {
    ResetDeviceMinMax(api, DeviceID, false, true, false);
    SetLowCurrentRange(api, DeviceID, s.lowRange);
    s.rangeChanged = true;
  }
  return s;
}

} // namespace kv
