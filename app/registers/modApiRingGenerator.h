// The typed register accessors: one function per use of an instrument
// register, so that no caller ever builds a command itself.
//
// Every accessor works the same way:
//   1. all outputs are set to zero first (texts empty, dates to
//      RegisterDate::fallback()), so a failed call never leaves stale values;
//   2. a device ID that is not open gives 2 at once and nothing is sent;
//   3. doubles bound for settings registers are limited by ClampToInt16Range;
//   4. its commands run in the order its comment lists them, each as a
//      complete round trip with its expected response signature; the first
//      failing command ends the call with its result code, later commands are
//      not sent and their outputs stay zero;
//   5. response numbers become ints by rounding halves to even (roundToInt32),
//      doubles as they are, bools by a nonzero test unless noted.
// The result is 0 or the code of the failing transaction.
#pragma once

#include "app/protocol/modApiSystem.h"
#include "app/registers/RegisterDate.h"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

// ---- System and housekeeping (registers 1 to 8) ----------------------------

// GET 1. The unit identifier is 16 upper-case hex digits (high word first); the
// comm/system version is the text of packedVersionText.
std::int32_t GetDeviceIdentity(ApiSystem &api, std::int32_t DeviceID, std::string &description,
                               std::string &serialNumber, std::int32_t &productIdentifier,
                               std::string &unitIdentifier, std::string &commSysVersion);
// DO 1 (2).
std::int32_t GetDeviceVersions(ApiSystem &api, std::int32_t DeviceID, std::string &firmwareVersion,
                               std::string &hardwareVersion);
// DO 1 (3); both dates read by RegisterDate::parse.
std::int32_t GetDeviceDates(ApiSystem &api, std::int32_t DeviceID, RegisterDate &birthDate,
                            RegisterDate &calibrationDate);

inline constexpr std::int32_t kResetToDefaults = 1;
inline constexpr std::int32_t kResetReboot = 2;
// DO 3 (action): kResetToDefaults or kResetReboot.
std::int32_t ResetDevice(ApiSystem &api, std::int32_t DeviceID, std::int32_t action);

// DO 4 (item).
std::int32_t ReadDeviceItem(ApiSystem &api, std::int32_t DeviceID, std::int32_t item, double &value);
// DO 4 (67, 68, 69, 70, 71, 72): the base feed resistance, then the five
// switchable series resistances, in ohms.
std::int32_t ReadFeedResistorValues(ApiSystem &api, std::int32_t DeviceID, std::array<double, 6> &ohms);
// DO 5 (item, value).
std::int32_t WriteDeviceItem(ApiSystem &api, std::int32_t DeviceID, std::int32_t item, double value);
// DO 6 (1001) and DO 6 (1002).
std::int32_t SaveItemsToEeprom(ApiSystem &api, std::int32_t DeviceID);
std::int32_t RestoreDefaultItems(ApiSystem &api, std::int32_t DeviceID);

// The remaining register 6 requests of the debug window and the firmware update.
// DO 6 (2000, error type, flags, code, critical, message): logs a test error.
std::int32_t PostTestSystemError(ApiSystem &api, std::int32_t DeviceID, std::int32_t errorType,
                                 std::int32_t flags, std::int32_t code, bool critical,
                                 const std::string &message);
// DO 6 (kFaultPostCode, fault code, message): raises a test fatal fault.
std::int32_t PostTestFatalFault(ApiSystem &api, std::int32_t DeviceID, std::int32_t faultCode,
                                const std::string &message);
// DO 6 (3000, kFirmwareUpdateConfirmation, 1), expecting "NNN".
std::int32_t EnterFirmwareUpdateMode(ApiSystem &api, std::int32_t DeviceID);

// GET 7; the second number is passed on as the instrument sends it.
std::int32_t GetDeviceErrorCount(ApiSystem &api, std::int32_t DeviceID, std::int32_t &count,
                                 std::int32_t &second);
// DO 7 (1).
std::int32_t ClearDeviceErrors(ApiSystem &api, std::int32_t DeviceID);
// DO 8 (index). `indexInClassOut` carries the entry index in (-1: the first
// entry) and the entry's class out (negative: no entry); walk the log by
// passing `nextIndex` back in until it is negative.
std::int32_t ReadDeviceErrorEntry(ApiSystem &api, std::int32_t DeviceID, std::int32_t &indexInClassOut,
                                  std::int32_t &flags, std::int32_t &code, std::int32_t &count,
                                  std::int32_t &timeMs, std::int32_t &nextIndex, std::string &message);

// DO 20 (action): the high-voltage supply buttons of the debug window.
inline constexpr std::int32_t kSupplyOn = 100;
inline constexpr std::int32_t kSupplyOff = 101;
inline constexpr std::int32_t kSupplyForceLow = 102;
inline constexpr std::int32_t kSupplyForceHigh = 103;
std::int32_t HighVoltageSupplyControl(ApiSystem &api, std::int32_t DeviceID, std::int32_t action);

// ---- Cadence sequencer (registers 9 to 11) ---------------------------------

// SET 9 with "=" (replace) or, when `append`, "+=".
std::int32_t WriteSequencerText(ApiSystem &api, std::int32_t DeviceID, bool append, const std::string &text);
// GET 9.
std::int32_t GetSequencerTextInfo(ApiSystem &api, std::int32_t DeviceID, std::int32_t &held,
                                  std::int32_t &space);
inline constexpr std::int32_t kSequencerStop = 0;
inline constexpr std::int32_t kSequencerRun = 2;
// DO 10 (action).
std::int32_t SequencerControl(ApiSystem &api, std::int32_t DeviceID, std::int32_t action);
// GET 10: state 0 stopped, 1 paused, 2 running, anything else an error.
std::int32_t GetSequencerState(ApiSystem &api, std::int32_t DeviceID, std::int32_t &state,
                               std::int32_t &position);
// GET 11.
std::int32_t GetSequencerError(ApiSystem &api, std::int32_t DeviceID, std::int32_t &number,
                               std::string &message);

// ---- Ringing generator (registers 21 to 29) --------------------------------

// GET 21, GET 22, GET 24, GET 25.
std::int32_t GetGeneratorSettings(ApiSystem &api, std::int32_t DeviceID, double &frequency, double &dcOffset,
                                  double &acPeak, double &acRms);
// SET 21, SET 22, then SET 24 when `isPeak`, else SET 25; each value clamped.
std::int32_t SetGeneratorSettings(ApiSystem &api, std::int32_t DeviceID, double frequency, double dcOffset,
                                  double acLevel, bool isPeak);
// GET 23 / SET 23.
std::int32_t GetWaveshape(ApiSystem &api, std::int32_t DeviceID, std::int32_t &shape);
std::int32_t SetWaveshape(ApiSystem &api, std::int32_t DeviceID, std::int32_t shape);
// GET 28, GET 29, GET 27.
std::int32_t GetPhaseSettings(ApiSystem &api, std::int32_t DeviceID, double &startPhase, double &endPhase,
                              std::int32_t &turnOffMode);
// SET 28, SET 29, SET 27; the phases clamped.
std::int32_t SetPhaseSettings(ApiSystem &api, std::int32_t DeviceID, double startPhase, double endPhase,
                              std::int32_t turnOffMode);
// GET 26: state code; clip (bit 0), low voltage (bit 2) and off (bit 1).
std::int32_t GetGeneratorState(ApiSystem &api, std::int32_t DeviceID, std::int32_t &state, bool &clip,
                               bool &lowVoltage, bool &off);
// SET 26 (the program only ever sends 0: off).
std::int32_t SetGeneratorState(ApiSystem &api, std::int32_t DeviceID, std::int32_t state);

// ---- Line state and off-hook detection (registers 30 to 32) ----------------

// GET 30: true when off-hook.
std::int32_t GetHookState(ApiSystem &api, std::int32_t DeviceID, bool &offHook);
// GET 31 / SET 31: 0 no action, 1 mute, 3 stop the generator.
std::int32_t GetOffHookAction(ApiSystem &api, std::int32_t DeviceID, std::int32_t &action);
std::int32_t SetOffHookAction(ApiSystem &api, std::int32_t DeviceID, std::int32_t action);
// GET 32. The fourth item is the impedance (ring-trip) delay; the instrument
// counts it in ringing cycles, and the line-state panel labels it so.
std::int32_t GetHookDetectSettings(ApiSystem &api, std::int32_t DeviceID, double &currentThreshold,
                                   double &impedanceThreshold, std::int32_t &currentDelayMs,
                                   std::int32_t &impedanceDelayMs, std::int32_t &blindTimeMs);
// DO 32 (k, value) for k = 1 to 5 in order; the two thresholds clamped.
std::int32_t SetHookDetectSettings(ApiSystem &api, std::int32_t DeviceID, double currentThreshold,
                                   double impedanceThreshold, std::int32_t currentDelayMs,
                                   std::int32_t impedanceDelayMs, std::int32_t blindTimeMs);

// ---- Measurements (registers 33, 34, 37) -----------------------------------

// GET 33; `lowCurrentRange` is the instrument's number, nonzero = on.
std::int32_t GetMeasurementSettings(ApiSystem &api, std::int32_t DeviceID, double &minIntegrationMs,
                                    std::int32_t &minIntegrationCycles, std::int32_t &averagingLength,
                                    double &integrationMsInUse, std::int32_t &lowCurrentRange);
// DO 33 (1, time), (2, cycles), (3, length) in order; the time clamped.
std::int32_t SetMeasurementSettings(ApiSystem &api, std::int32_t DeviceID, double minIntegrationMs,
                                    std::int32_t minIntegrationCycles, std::int32_t averagingLength);
// DO 33 (4, 1 or 0).
std::int32_t SetLowCurrentRange(ApiSystem &api, std::int32_t DeviceID, bool on);
// DO 34 (0, 1, 2, 7, 8 or 4, 5, 24).
std::int32_t ReadVoltage(ApiSystem &api, std::int32_t DeviceID, bool useAverages, double &item0,
                         double &dcMinimum, double &dcMaximum, double &dc, double &acRms,
                         std::int32_t &flags);
// DO 34 (9, 10, 11, 16, 17 or 13, 14, 25).
std::int32_t ReadCurrent(ApiSystem &api, std::int32_t DeviceID, bool useAverages, double &item9,
                         double &dcMinimum, double &dcMaximum, double &dc, double &acRms,
                         std::int32_t &flags);
// DO 34 (18, 19, 26).
std::int32_t ReadResistance(ApiSystem &api, std::int32_t DeviceID, double &dc, double &averagedDc,
                            std::int32_t &flags);
// DO 34 (20, 21, 22, 23, 27, 28).
std::int32_t ReadImpedance(ApiSystem &api, std::int32_t DeviceID, double &magnitude, double &phaseDegrees,
                           double &averagedMagnitude, double &averagedPhase, std::int32_t &magnitudeFlags,
                           std::int32_t &phaseFlags);
// DO 37 with the codes of the set flags in the order 2 (voltage), 3 (current),
// 4 (third quantity), expecting one "N" per code; no flag sends "#37()".
std::int32_t ResetDeviceMinMax(ApiSystem &api, std::int32_t DeviceID, bool voltage, bool current, bool third);

// ---- Digital I/O (registers 39 to 43) --------------------------------------

// GET 39, 40, 41: 0 low, 1 high, 2 automatic.
std::int32_t GetDigitalOutputs(ApiSystem &api, std::int32_t DeviceID, std::int32_t &modeA,
                               std::int32_t &modeB, std::int32_t &modeC);
// DO 39, 40, 41 in order.
std::int32_t SetDigitalOutputs(ApiSystem &api, std::int32_t DeviceID, std::int32_t modeA, std::int32_t modeB,
                               std::int32_t modeC);
// GET 42 / GET 43: edges 0 neither, 1 rising, 2 falling; level 1 high.
std::int32_t GetDigitalInputA(ApiSystem &api, std::int32_t DeviceID, std::int32_t &startEdge,
                              std::int32_t &stopEdge, std::int32_t &level);
std::int32_t GetDigitalInputB(ApiSystem &api, std::int32_t DeviceID, std::int32_t &startEdge,
                              std::int32_t &stopEdge, std::int32_t &level);
// DO 42 / DO 43 (start edge, stop edge).
std::int32_t SetDigitalInputA(ApiSystem &api, std::int32_t DeviceID, std::int32_t startEdge,
                              std::int32_t stopEdge);
std::int32_t SetDigitalInputB(ApiSystem &api, std::int32_t DeviceID, std::int32_t startEdge,
                              std::int32_t stopEdge);

// ---- Terminal switches (registers 44 to 47) --------------------------------

// GET 44 (0 to 31) / SET 44.
std::int32_t GetFeedResistor(ApiSystem &api, std::int32_t DeviceID, std::int32_t &selection);
std::int32_t SetFeedResistor(ApiSystem &api, std::int32_t DeviceID, std::int32_t selection);
// GET 45 / SET 45 (1 or 0).
std::int32_t GetExternalSwitch(ApiSystem &api, std::int32_t DeviceID, bool &on);
std::int32_t SetExternalSwitch(ApiSystem &api, std::int32_t DeviceID, bool on);
// GET 46 / SET 46: bits 1 open plus, 2 open minus, 4 short, 8 reverse.
std::int32_t GetLineSwitches(ApiSystem &api, std::int32_t DeviceID, bool &openPlus, bool &openMinus,
                             bool &shortLine, bool &reverse);
std::int32_t SetLineSwitches(ApiSystem &api, std::int32_t DeviceID, bool openPlus, bool openMinus,
                             bool shortLine, bool reverse);
// GET 47 / SET 47 (1 or 0).
std::int32_t GetGroundSwitch(ApiSystem &api, std::int32_t DeviceID, bool &on);
std::int32_t SetGroundSwitch(ApiSystem &api, std::int32_t DeviceID, bool on);

// ---- BNC analog ports (registers 48, 49) -----------------------------------

// GET 48.
std::int32_t GetBncOutput(ApiSystem &api, std::int32_t DeviceID, std::int32_t &mode, double &gain);
// DO 48 (1, mode) / DO 48 (2, gain clamped).
std::int32_t SetBncOutputMode(ApiSystem &api, std::int32_t DeviceID, std::int32_t mode);
std::int32_t SetBncOutputGain(ApiSystem &api, std::int32_t DeviceID, double gain);
// GET 49.
std::int32_t GetBncInput(ApiSystem &api, std::int32_t DeviceID, std::int32_t &mode, double &volts,
                         double &gain);
// DO 49 (1, mode) / DO 49 (2, gain clamped).
std::int32_t SetBncInputMode(ApiSystem &api, std::int32_t DeviceID, std::int32_t mode);
std::int32_t SetBncInputGain(ApiSystem &api, std::int32_t DeviceID, double gain);

// ---- Waveform capture (registers 50 to 52; the download is in CaptureData.h) ----

// GET 50. `reserved` keeps the place of an output that callers pass, but no
// response value fills it: it is always 0.
std::int32_t GetCaptureSettings(ApiSystem &api, std::int32_t DeviceID, std::int32_t &sampleRateK,
                                std::int32_t &bufferCount, double &lengthSeconds, double &reserved,
                                std::int32_t &downloadMode);
// DO 50 (1..4, value).
std::int32_t SetCaptureSampleRate(ApiSystem &api, std::int32_t DeviceID, std::int32_t sampleRateK);
std::int32_t SetCaptureBufferCount(ApiSystem &api, std::int32_t DeviceID, std::int32_t bufferCount);
std::int32_t SetCaptureLength(ApiSystem &api, std::int32_t DeviceID, double lengthSeconds);
std::int32_t SetCaptureDownloadMode(ApiSystem &api, std::int32_t DeviceID, std::int32_t downloadMode);
// GET 51; `rising` is true when the polarity value is 0.
std::int32_t GetCaptureTrigger(ApiSystem &api, std::int32_t DeviceID, std::int32_t &runMode,
                               std::int32_t &source, double &positionSeconds, double &level, bool &rising);
// DO 51 (1..5, value); the polarity goes out as 0 for rising, 1 for falling.
std::int32_t SetCaptureRunMode(ApiSystem &api, std::int32_t DeviceID, std::int32_t runMode);
std::int32_t SetCaptureTriggerSource(ApiSystem &api, std::int32_t DeviceID, std::int32_t source);
std::int32_t SetCaptureTriggerPosition(ApiSystem &api, std::int32_t DeviceID, double positionSeconds);
std::int32_t SetCaptureTriggerLevel(ApiSystem &api, std::int32_t DeviceID, double level);
std::int32_t SetCaptureTriggerPolarity(ApiSystem &api, std::int32_t DeviceID, bool rising);
// GET 52: capture number and state (0 stopped … 4 complete).
std::int32_t GetCaptureStatus(ApiSystem &api, std::int32_t DeviceID, std::int32_t &captureNumber,
                              std::int32_t &state);

} // namespace kv
