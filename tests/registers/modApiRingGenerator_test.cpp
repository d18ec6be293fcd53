// The register accessors end to end: the real connection object and serial
// transport against the simulated instrument on a pseudo-terminal.
#include "app/diagnostics/ResultCodes.h"
#include "app/registers/RegisterConstants.h"
#include "app/registers/modApiRingGenerator.h"
#include "sim/kvsimConstants.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kvtest::SimWorld;
using Commands = std::vector<std::string>;

// ---- The shared procedure: device check, zeroing, clamp, stop at first failure ----

TEST(Accessors, ClosedDeviceGivesTwoZeroedOutputsAndSendsNothing) {
  // None of these ids reaches the instrument: every accessor returns 2 and no frame is sent.
  SimWorld w;
  for (const std::int32_t id : {0, 7, 101, -1}) {
    // Outputs start at 9 or "stale" so the checks prove each accessor clears them, even when it
    // fails before any exchange.
    double f = 9, dc = 9, peak = 9, rms = 9;
    EXPECT_EQ(kv::GetGeneratorSettings(w.api, id, f, dc, peak, rms), 2);
    EXPECT_EQ(f + dc + peak + rms, 0.0);
    std::string description = "stale", serial = "stale", unit = "stale", version = "stale";
    std::int32_t product = 9;
    EXPECT_EQ(kv::GetDeviceIdentity(w.api, id, description, serial, product, unit, version), 2);
    EXPECT_EQ(description + serial + unit + version, "");
    EXPECT_EQ(product, 0);
    // On this failure the date outputs are set to RegisterDate::fallback (2001-01-01), not left at
    // 1990-05-05 and not set to day 0.
    kv::RegisterDate birth = *kv::RegisterDate::fromCalendar(1990, 5, 5), calibrated = birth;
    EXPECT_EQ(kv::GetDeviceDates(w.api, id, birth, calibrated), 2);
    EXPECT_EQ(birth, kv::RegisterDate::fallback());
    EXPECT_EQ(calibrated, kv::RegisterDate::fallback());
    EXPECT_EQ(kv::SetGeneratorSettings(w.api, id, 25, -48, 60, true), 2);
    EXPECT_EQ(kv::ResetDeviceMinMax(w.api, id, true, true, true), 2);
  }
  EXPECT_EQ(w.newCommands(), Commands{});
  // Result 2 is returned but is not recorded in errorCodes, unlike the timeout in the half-failed
  // read further down.
  EXPECT_EQ(w.errorCodes(), std::vector<std::int32_t>{});
}

// Every double bound for a settings register is limited to -32768..32767
// before it goes out; the instrument refuses what it cannot take, and the
// accessor stops at that first failure.
TEST(Accessors, GeneratorSettingsAreClampedAndStopAtTheFirstFailure) {
  struct Case {
    double frequency, dcOffset, level;
    bool isPeak;
    std::int32_t result;
    Commands sent;
  };
  // Whole doubles go out without a decimal point and fractional ones with six decimals. isPeak
  // picks register 24 for a peak level and 25 for an rms level. Each failing case sends frames up
  // to and including the refused one and no further.
  const Case cases[] = {
      // 50000 Hz goes out as 32767, which the instrument refuses: nothing after it is sent.
      {50000, -48, 60, false, 56, {">21=32767"}},
      {25, -50000, 60, false, 56, {">21=25", ">22=-32768"}},
      {25, -48, -32768, true, 56, {">21=25", ">22=-48", ">24=-32768"}},
      {25, -48, 60, true, 0, {">21=25", ">22=-48", ">24=60"}},
      {30, 10, 40.5, false, 0, {">21=30", ">22=10", ">25=40.500000"}},
  };
  SimWorld w;
  for (const Case &c : cases) {
    // The last expected frame names the case in failure output.
    SCOPED_TRACE(c.sent.back());
    EXPECT_EQ(kv::SetGeneratorSettings(w.api, w.id, c.frequency, c.dcOffset, c.level, c.isPeak), c.result);
    EXPECT_EQ(w.newCommands(), c.sent);
  }
  // The last case left 30 Hz, offset 10 and rms 40.5. Reading back fetches all four registers in
  // order, and the peak comes back as rms times the square root of 2, about 57.276.
  double f = 0, dc = 0, peak = 0, rms = 0;
  ASSERT_EQ(kv::GetGeneratorSettings(w.api, w.id, f, dc, peak, rms), 0);
  EXPECT_EQ(w.newCommands(), (Commands{"?21", "?22", "?24", "?25"}));
  EXPECT_DOUBLE_EQ(f, 30);
  EXPECT_DOUBLE_EQ(dc, 10);
  EXPECT_NEAR(rms, 40.5, 1e-3);
  EXPECT_NEAR(peak, 40.5 * std::sqrt(2.0), 1e-3);
}

TEST(Accessors, AReadThatFailsHalfwayLeavesTheRestZeroAndUnsent) {
  SimWorld w;
  // No answer to the second frame from now: GET 22 times out.
  kvsim::FaultOptions faults;
  // framesReceived counts the frames so far, so the next frame (GET 21) is answered and the one
  // after it (GET 22) is dropped. The accessor gives up at that timeout.
  faults.dropEvery = static_cast<int>(w.sim->framesReceived()) + 2;
  w.sim->setFaults(faults);
  double f = 9, dc = 9, peak = 9, rms = 9;
  // Result 34 comes from that timeout. The frequency keeps what GET 21 returned, and the three
  // outputs after the failure are zero.
  EXPECT_EQ(kv::GetGeneratorSettings(w.api, w.id, f, dc, peak, rms), 34);
  EXPECT_EQ(w.newCommands(), (Commands{"?21", "?22"}));
  EXPECT_DOUBLE_EQ(f, 20.0); // the instrument's default
  EXPECT_EQ(dc, 0.0);
  EXPECT_EQ(peak, 0.0);
  EXPECT_EQ(rms, 0.0);
  // The timeout is recorded once in errorCodes.
  EXPECT_EQ(w.errorCodes(), std::vector<std::int32_t>{34});
}

// ---- System and housekeeping ----

TEST(SystemRegisters, IdentityVersionsAndDates) {
  // Identity words with high bits set show that version bytes and unit-id words are read unsigned.
  kvsim::SimulatorOptions options;
  options.instrument.identity.firmwareVersion = 0x0A0B0C0D;
  options.instrument.identity.hardwareVersion = 0xFF000102;
  options.instrument.identity.unitIdHigh = 0x0000ABCD;
  options.instrument.identity.unitIdLow = 0x80000001;
  options.instrument.identity.birthDate = "y2024-m3-d15";
  options.instrument.identity.calibrationDate = "y99-m2-d30"; // 30 February 1999 does not exist
  SimWorld w(options);

  std::string description, serial, unit, version;
  std::int32_t product = 0;
  ASSERT_EQ(kv::GetDeviceIdentity(w.api, w.id, description, serial, product, unit, version), 0);
  EXPECT_EQ(description, "KV-5220 Ringing Generator (simulated)");
  EXPECT_EQ(serial, "SIM-000001");
  EXPECT_EQ(product, 5220);
  // The unit id is the high word then the low word, eight zero-padded digits each, and the low
  // word's top bit shows up as 8.
  EXPECT_EQ(unit, "0000ABCD80000001");
  EXPECT_EQ(version, "1.0.2");

  std::string firmware, hardware;
  ASSERT_EQ(kv::GetDeviceVersions(w.api, w.id, firmware, hardware), 0);
  // Firmware 0x0A0B0C0D shows bytes 3, 2 and 0 as 10.11.13, and hardware 0xFF000102 gives 255.0.2.
  EXPECT_EQ(firmware, "10.11.13");
  EXPECT_EQ(hardware, "255.0.2");

  kv::RegisterDate birth, calibrated;
  ASSERT_EQ(kv::GetDeviceDates(w.api, w.id, birth, calibrated), 0);
  EXPECT_EQ(birth.isoText(), "2024-03-15");
  // An impossible date from the instrument becomes day 0 here, not the fallback date.
  EXPECT_EQ(calibrated.dayCount(), 0);
  EXPECT_EQ(calibrated.isoText(), "1899-12-30");
  // Identity, versions and dates each take one exchange, in call order.
  EXPECT_EQ(w.newCommands(), (Commands{"?1", "#1(2)", "#1(3)"}));
}

TEST(SystemRegisters, DeviceItemsAndFeedResistors) {
  SimWorld w;
  std::array<double, 6> ohms{};
  // The six feed resistances come from device items 67..72 in one #4 exchange, and they match the
  // defaults used for the resistance list texts.
  ASSERT_EQ(kv::ReadFeedResistorValues(w.api, w.id, ohms), 0);
  EXPECT_EQ(ohms, (std::array<double, 6>{200, 100, 200, 400, 800, 1600}));

  // Item 50 is written, read back, then reset to 1.0 by RestoreDefaultItems (selector 1002 on
  // register 6) and saved with selector 1001.
  ASSERT_EQ(kv::WriteDeviceItem(w.api, w.id, 50, 1.25), 0);
  double value = 0;
  ASSERT_EQ(kv::ReadDeviceItem(w.api, w.id, 50, value), 0);
  EXPECT_DOUBLE_EQ(value, 1.25);
  ASSERT_EQ(kv::RestoreDefaultItems(w.api, w.id), 0);
  ASSERT_EQ(kv::ReadDeviceItem(w.api, w.id, 50, value), 0);
  EXPECT_DOUBLE_EQ(value, 1.0);
  ASSERT_EQ(kv::SaveItemsToEeprom(w.api, w.id), 0);
  // Item 1000 is read the same way, and after one save it holds 1.0.
  ASSERT_EQ(kv::ReadDeviceItem(w.api, w.id, 1000, value), 0);
  EXPECT_DOUBLE_EQ(value, 1.0); // one save so far

  value = 5;
  // A refused read still zeroes its output, here from 5 to 0.
  EXPECT_EQ(kv::ReadDeviceItem(w.api, w.id, 999, value), 56); // no such item
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(w.newCommands(), (Commands{"#4(67,68,69,70,71,72)", "#5(50,1.250000)", "#4(50)", "#6(1002)",
                                       "#4(50)", "#6(1001)", "#4(1000)", "#4(999)"}));
}

TEST(SystemRegisters, ErrorLogIsWalkedByNextIndexAndCleared) {
  SimWorld w;
  std::int32_t cls = -1, flags = 9, code = 9, count = 9, timeMs = 9, next = 9;
  std::string message = "stale";
  // An empty log: a negative class, and a negative next index ends the walk.
  ASSERT_EQ(kv::ReadDeviceErrorEntry(w.api, w.id, cls, flags, code, count, timeMs, next, message), 0);
  EXPECT_LT(cls, 0);
  EXPECT_LT(next, 0);
  EXPECT_EQ(message, "");

  // Two errors are posted: class 0 with flags 0x81 (129) and class 2 with flags 1. The second
  // message holds a colon, which must survive the round trip.
  ASSERT_EQ(kv::PostTestSystemError(w.api, w.id, 0, 0x81, 11, false, "first"), 0);
  ASSERT_EQ(kv::PostTestSystemError(w.api, w.id, 2, 0x1, 12, false, "second: with a colon"), 0);
  std::int32_t entries = 0, capacity = 0;
  ASSERT_EQ(kv::GetDeviceErrorCount(w.api, w.id, entries, capacity), 0);
  EXPECT_EQ(entries, 2);

  std::vector<std::string> listed;
  std::int32_t index = -1;
  // The walk starts at -1 and passes each next index back in through the in/out slot, which
  // returns the entry's class (0 and 2 here). It ends on a negative next, and guard caps it at ten
  // reads so a log that never ends cannot hang the test.
  for (int guard = 0; index >= -1 && guard < 10; ++guard) {
    std::int32_t entry = index;
    ASSERT_EQ(kv::ReadDeviceErrorEntry(w.api, w.id, entry, flags, code, count, timeMs, next, message), 0);
    // A negative value back in that slot means no entry was read.
    if (entry >= 0) {
      listed.push_back(std::to_string(entry) + "/" + std::to_string(flags) + "/" + std::to_string(code) +
                       "/" + message);
    }
    if (next < 0) {
      break;
    }
    index = next;
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"0/129/11/first", "2/1/12/second: with a colon"}));

  ASSERT_EQ(kv::ClearDeviceErrors(w.api, w.id), 0);
  ASSERT_EQ(kv::GetDeviceErrorCount(w.api, w.id, entries, capacity), 0);
  EXPECT_EQ(entries, 0);
}

// The fixed numbers of register 6 are agreed with the instrument by value.
TEST(SystemRegisters, FixedRegisterSixNumbersMatchTheInstrument) {
  // These static_asserts stop the build if the application's register-6 numbers and the
  // simulator's drift apart.
  static_assert(kv::kFaultPostCode == kvsim::kFaultPostCode);
  static_assert(kv::kFirmwareUpdateConfirmation == kvsim::kFirmwareUpdateConfirmation);
  static_assert(kv::kPostSystemErrorSelector == kvsim::kPostSystemError);
  static_assert(kv::kEnterFirmwareUpdateSelector == kvsim::kEnterFirmwareUpdate);
  static_assert(kv::kSaveItemsToEepromSelector == kvsim::kItemSaveToEeprom);
  static_assert(kv::kRestoreDefaultItemsSelector == kvsim::kItemRestoreDefaults);

  SimWorld w;
  // The fault frame carries the code and then the text, which follows a single quote.
  ASSERT_EQ(kv::PostTestFatalFault(w.api, w.id, 77, "test fault"), 0);
  // The fault notice follows the answer; the next exchange reads past it.
  std::int32_t state = 0, position = 0;
  // This call collects the answer. The notice comes after it, so further exchanges are needed to
  // read it in.
  ASSERT_EQ(kv::GetSequencerState(w.api, w.id, state, position), 0);
  std::int32_t count = 0;
  // waitFor repeats the poll until the asynchronous count is above zero. Each GetSequencerState is
  // there only to drive another exchange, and its result is ignored.
  ASSERT_TRUE(SimWorld::waitFor([&] {
    kv::GetSequencerState(w.api, w.id, state, position);
    w.api.GetAsyncCount(w.id, count);
    return count > 0;
  }));
  kv::ResponseKind kind{};
  kv::ParameterList params;
  std::string description;
  // Entry 0 of the asynchronous queue is the fault notice, of kind HardFault, and its first
  // parameter is the posted code 77.
  ASSERT_EQ(w.api.GetAsyncResponse(w.id, 0, kind, params, description), 0);
  EXPECT_EQ(kind, kv::ResponseKind::HardFault);
  EXPECT_EQ(kv::parameterNumber(params.Values[0]), 77.0);

  // The instrument accepts the confirmation number and goes quiet for its update.
  ASSERT_EQ(kv::EnterFirmwareUpdateMode(w.api, w.id), 0);
  const Commands sent = w.newCommands();
  ASSERT_FALSE(sent.empty());
  // The first new command is the fault post and the last is the update request. The polls sent
  // while waiting lie between them, so only the two ends are checked.
  EXPECT_EQ(sent.front(), "#6(2718,77,'test fault)");
  EXPECT_EQ(sent.back(), "#6(3000,52201,1)");
  bool inUpdate = false;
  w.sim->inspect([&](const kvsim::Instrument &i) { inUpdate = i.inUpdateMode(); });
  EXPECT_TRUE(inUpdate);
}

TEST(SystemRegisters, ResetAndSupplyCommands) {
  SimWorld w;
  // SetWaveshape writes register 23. ResetDevice with kResetToDefaults sends #3(1), which brings
  // the waveshape back to 0.
  ASSERT_EQ(kv::SetWaveshape(w.api, w.id, 3), 0);
  ASSERT_EQ(kv::ResetDevice(w.api, w.id, kv::kResetToDefaults), 0);
  std::int32_t shape = 9;
  ASSERT_EQ(kv::GetWaveshape(w.api, w.id, shape), 0);
  EXPECT_EQ(shape, 0);
  // kSupplyForceHigh goes out as 103 on register 20. The value 104 reaches the instrument and is
  // refused with 56.
  EXPECT_EQ(kv::HighVoltageSupplyControl(w.api, w.id, kv::kSupplyForceHigh), 0);
  EXPECT_EQ(kv::HighVoltageSupplyControl(w.api, w.id, 104), 56);
  EXPECT_EQ(w.newCommands(), (Commands{">23=3", "#3(1)", "?23", "#20(103)", "#20(104)"}));
}

// ---- Cadence sequencer ----

TEST(SequencerRegisters, TextIsReplacedThenAppended) {
  SimWorld w;
  // The first write replaces the sequencer text and the second, with append true, adds to it using
  // +=. Characters such as ')' and ':' go out percent-encoded as %29 and %3A.
  ASSERT_EQ(kv::WriteSequencerText(w.api, w.id, false, "#26(1)"), 0);
  ASSERT_EQ(kv::WriteSequencerText(w.api, w.id, true, ":#26(0)"), 0);
  std::int32_t held = 0, space = 0;
  ASSERT_EQ(kv::GetSequencerTextInfo(w.api, w.id, held, space), 0);
  // The held text is the 6 characters of #26(1) plus the 7 of :#26(0), 13 in all, and held plus
  // free space is 4096.
  EXPECT_EQ(held, 13);
  EXPECT_EQ(held + space, 4096);
  std::int32_t state = 9, position = 9;
  // kSequencerStop sends #10(0), after which the state reads 0.
  ASSERT_EQ(kv::SequencerControl(w.api, w.id, kv::kSequencerStop), 0);
  ASSERT_EQ(kv::GetSequencerState(w.api, w.id, state, position), 0);
  EXPECT_EQ(state, 0);
  std::int32_t number = 9;
  std::string message = "stale";
  ASSERT_EQ(kv::GetSequencerError(w.api, w.id, number, message), 0);
  EXPECT_EQ(w.newCommands(), (Commands{">9='#26(1%29", ">9+='%3A#26(0%29", "?9", "#10(0)", "?10", "?11"}));
}

// ---- Ringing generator ----

TEST(GeneratorRegisters, PhasesWaveshapeAndState) {
  SimWorld w;
  // A whole start phase goes out without decimals and a fractional end phase with six. The mode
  // goes to register 27 after both phases.
  ASSERT_EQ(kv::SetPhaseSettings(w.api, w.id, 90, 270.5, 1), 0);
  double start = 0, end = 0;
  std::int32_t mode = 0;
  ASSERT_EQ(kv::GetPhaseSettings(w.api, w.id, start, end, mode), 0);
  EXPECT_DOUBLE_EQ(start, 90);
  EXPECT_DOUBLE_EQ(end, 270.5);
  EXPECT_EQ(mode, 1);
  // A phase beyond the fixed-point range goes out clamped and is refused there.
  EXPECT_EQ(kv::SetPhaseSettings(w.api, w.id, 1e9, 0, 0), 56);

  std::int32_t state = 9;
  // The flags start opposite to the expected answers, so each check proves the flag was written.
  bool clip = true, lowVoltage = true, off = false;
  ASSERT_EQ(kv::GetGeneratorState(w.api, w.id, state, clip, lowVoltage, off), 0);
  EXPECT_EQ(state, 0);
  EXPECT_TRUE(off);
  EXPECT_FALSE(clip);
  EXPECT_FALSE(lowVoltage);
  ASSERT_EQ(kv::SetGeneratorState(w.api, w.id, 0), 0);
  EXPECT_EQ(w.newCommands(), (Commands{">28=90", ">29=270.500000", ">27=1", "?28", "?29", "?27", ">28=32767",
                                       "?26", ">26=0"}));
}

// ---- Line state ----

TEST(LineStateRegisters, DetectionSettingsActionAndHookState) {
  SimWorld w;
  // Each of the five settings is its own #32(n,value) frame, in order 1..5, and the call stops at
  // the first refusal.
  ASSERT_EQ(kv::SetHookDetectSettings(w.api, w.id, -40000, 12.25, 60, 3, 150), 56);
  // The current threshold went out clamped to -32768, which the instrument
  // refuses; nothing after it was sent.
  EXPECT_EQ(w.newCommands(), (Commands{"#32(1,-32768)"}));
  // An impedance threshold above the range goes out as 32767, which the instrument accepts in this
  // slot.
  ASSERT_EQ(kv::SetHookDetectSettings(w.api, w.id, 7.5, 40000, 60, 3, 150), 0);
  EXPECT_EQ(w.newCommands(),
            (Commands{"#32(1,7.500000)", "#32(2,32767)", "#32(3,60)", "#32(4,3)", "#32(5,150)"}));
  ASSERT_EQ(kv::SetHookDetectSettings(w.api, w.id, 7.5, 12.25, 60, 3, 150), 0);
  EXPECT_EQ(w.newCommands(),
            (Commands{"#32(1,7.500000)", "#32(2,12.250000)", "#32(3,60)", "#32(4,3)", "#32(5,150)"}));
  double current = 0, impedance = 0;
  std::int32_t currentDelay = 0, impedanceDelay = 0, blind = 0;
  ASSERT_EQ(kv::GetHookDetectSettings(w.api, w.id, current, impedance, currentDelay, impedanceDelay, blind),
            0);
  EXPECT_DOUBLE_EQ(current, 7.5);
  EXPECT_DOUBLE_EQ(impedance, 12.25);
  EXPECT_EQ(currentDelay, 60);
  EXPECT_EQ(impedanceDelay, 3);
  EXPECT_EQ(blind, 150);

  ASSERT_EQ(kv::SetOffHookAction(w.api, w.id, 3), 0);
  std::int32_t action = 0;
  ASSERT_EQ(kv::GetOffHookAction(w.api, w.id, action), 0);
  EXPECT_EQ(action, 3);

  bool offHook = true;
  ASSERT_EQ(kv::GetHookState(w.api, w.id, offHook), 0);
  EXPECT_FALSE(offHook);
  w.sim->setOffHook(true);
  // The hook state is polled until the simulator's change shows up as off-hook.
  EXPECT_TRUE(SimWorld::waitFor([&] { return kv::GetHookState(w.api, w.id, offHook) == 0 && offHook; }));
}

// ---- Measurements ----

TEST(MeasurementRegisters, SettingsReadingsAndMinMaxReset) {
  SimWorld w;
  // The three settings go out as #33 subfields 1..3 and the low-range switch as subfield 4. One
  // ?33 reads all of them back.
  ASSERT_EQ(kv::SetMeasurementSettings(w.api, w.id, 250, 4, 16), 0);
  ASSERT_EQ(kv::SetLowCurrentRange(w.api, w.id, true), 0);
  double minTime = 0, inUse = 0;
  std::int32_t cycles = 0, averaging = 0, lowRange = 0;
  ASSERT_EQ(kv::GetMeasurementSettings(w.api, w.id, minTime, cycles, averaging, inUse, lowRange), 0);
  EXPECT_DOUBLE_EQ(minTime, 250);
  EXPECT_EQ(cycles, 4);
  EXPECT_EQ(averaging, 16);
  // The interval in use need only be at least the requested 250.
  EXPECT_GE(inUse, 250);
  EXPECT_NE(lowRange, 0);
  EXPECT_EQ(w.newCommands(), (Commands{"#33(1,250)", "#33(2,4)", "#33(3,16)", "#33(4,1)", "?33"}));

  double a = 0, b = 0, c = 0, d = 0, e = 0;
  std::int32_t flags = 0, flags2 = 0;
  // Each reading is one #34 frame listing six codes. The bool picks codes 7 and 8 instead of 4 and
  // 5 for voltage, and 16 and 17 instead of 13 and 14 for current.
  ASSERT_EQ(kv::ReadVoltage(w.api, w.id, false, a, b, c, d, e, flags), 0);
  EXPECT_NEAR(d, -48.0, 5.0); // the instrument's default dc offset on an open line
  ASSERT_EQ(kv::ReadVoltage(w.api, w.id, true, a, b, c, d, e, flags), 0);
  ASSERT_EQ(kv::ReadCurrent(w.api, w.id, false, a, b, c, d, e, flags), 0);
  ASSERT_EQ(kv::ReadCurrent(w.api, w.id, true, a, b, c, d, e, flags), 0);
  ASSERT_EQ(kv::ReadResistance(w.api, w.id, a, b, flags), 0);
  ASSERT_EQ(kv::ReadImpedance(w.api, w.id, a, b, c, d, flags, flags2), 0);
  EXPECT_NE(flags & 1, 0); // no impedance while the generator is off
  EXPECT_EQ(w.newCommands(), (Commands{"#34(0,1,2,4,5,24)", "#34(0,1,2,7,8,24)", "#34(9,10,11,13,14,25)",
                                       "#34(9,10,11,16,17,25)", "#34(18,19,26)", "#34(20,21,22,23,27,28)"}));

  // The three flags map to codes 2, 3 and 4 in #37: true, false, true sends 2 and 4, and the
  // middle flag alone sends 3.
  EXPECT_EQ(kv::ResetDeviceMinMax(w.api, w.id, true, false, true), 0);
  EXPECT_EQ(kv::ResetDeviceMinMax(w.api, w.id, false, true, false), 0);
  // No flag: an empty parameter list expecting an empty signature. This
  // instrument refuses a DO 37 without codes.
  EXPECT_EQ(kv::ResetDeviceMinMax(w.api, w.id, false, false, false), 56);
  EXPECT_EQ(w.newCommands(), (Commands{"#37(2,4)", "#37(3)", "#37()"}));
}

// ---- Digital I/O ----

TEST(DigitalIoRegisters, OutputsAndInputs) {
  SimWorld w;
  // Outputs A, B and C each take one frame, on registers 39, 40 and 41, in that order.
  ASSERT_EQ(kv::SetDigitalOutputs(w.api, w.id, 2, 1, 0), 0);
  std::int32_t a = 9, b = 9, c = 9;
  ASSERT_EQ(kv::GetDigitalOutputs(w.api, w.id, a, b, c), 0);
  EXPECT_EQ(std::vector<std::int32_t>({a, b, c}), std::vector<std::int32_t>({2, 1, 0}));
  // Mode 3 does not exist: output A is refused, B and C are not sent.
  EXPECT_EQ(kv::SetDigitalOutputs(w.api, w.id, 3, 0, 0), 56);

  // Input A is set on register 42 and B on 43, each with a start and a stop value. The simulator
  // then raises input 1, which shows as level 1 on B while A stays 0.
  ASSERT_EQ(kv::SetDigitalInputA(w.api, w.id, 1, 2), 0);
  ASSERT_EQ(kv::SetDigitalInputB(w.api, w.id, 2, 0), 0);
  w.sim->setDigitalInput(1, true);
  std::int32_t start = 0, stop = 0, level = 0;
  ASSERT_EQ(kv::GetDigitalInputA(w.api, w.id, start, stop, level), 0);
  EXPECT_EQ(std::vector<std::int32_t>({start, stop, level}), std::vector<std::int32_t>({1, 2, 0}));
  ASSERT_EQ(kv::GetDigitalInputB(w.api, w.id, start, stop, level), 0);
  EXPECT_EQ(std::vector<std::int32_t>({start, stop, level}), std::vector<std::int32_t>({2, 0, 1}));
  EXPECT_EQ(w.newCommands(), (Commands{"#39(2)", "#40(1)", "#41(0)", "?39", "?40", "?41", "#39(3)",
                                       "#42(1,2)", "#43(2,0)", "?42", "?43"}));
}

// ---- Terminal switches ----

TEST(TerminalRegisters, SwitchBitsAndFeedResistor) {
  SimWorld w;
  // The four switches pack into register 46 as bits: plus 1, minus 2, shorted 4, reverse 8. So
  // true, false, true, false writes 5, and the opposite pattern writes 10.
  ASSERT_EQ(kv::SetLineSwitches(w.api, w.id, true, false, true, false), 0);
  bool plus = false, minus = true, shorted = false, reverse = true;
  ASSERT_EQ(kv::GetLineSwitches(w.api, w.id, plus, minus, shorted, reverse), 0);
  EXPECT_TRUE(plus);
  EXPECT_FALSE(minus);
  EXPECT_TRUE(shorted);
  EXPECT_FALSE(reverse);
  ASSERT_EQ(kv::SetLineSwitches(w.api, w.id, false, true, false, true), 0);
  ASSERT_EQ(kv::GetLineSwitches(w.api, w.id, plus, minus, shorted, reverse), 0);
  EXPECT_FALSE(plus);
  EXPECT_TRUE(minus);
  EXPECT_FALSE(shorted);
  EXPECT_TRUE(reverse);

  // The external switch is register 45 and the ground switch 47, each written as 0 or 1.
  ASSERT_EQ(kv::SetExternalSwitch(w.api, w.id, true), 0);
  ASSERT_EQ(kv::SetGroundSwitch(w.api, w.id, true), 0);
  bool external = false, ground = false;
  ASSERT_EQ(kv::GetExternalSwitch(w.api, w.id, external), 0);
  ASSERT_EQ(kv::GetGroundSwitch(w.api, w.id, ground), 0);
  EXPECT_TRUE(external);
  EXPECT_TRUE(ground);
  ASSERT_EQ(kv::SetGroundSwitch(w.api, w.id, false), 0);

  // The feed-resistor selection goes to register 44 unchanged. It is the same 0..31 index whose
  // ohms FeedResistanceOhms computes.
  ASSERT_EQ(kv::SetFeedResistor(w.api, w.id, 21), 0);
  std::int32_t selection = 0;
  ASSERT_EQ(kv::GetFeedResistor(w.api, w.id, selection), 0);
  EXPECT_EQ(selection, 21);
  EXPECT_EQ(w.newCommands(), (Commands{">46=5", "?46", ">46=10", "?46", ">45=1", ">47=1", "?45", "?47",
                                       ">47=0", ">44=21", "?44"}));
}

// ---- BNC ports ----

TEST(BncRegisters, ModesGainsAndInputVoltage) {
  SimWorld w;
  // Output mode and gain are #48 subfields 1 and 2, and input mode and gain are #49 subfields 1
  // and 2. One ? read returns all of a port's values.
  ASSERT_EQ(kv::SetBncOutputMode(w.api, w.id, 3), 0);
  ASSERT_EQ(kv::SetBncOutputGain(w.api, w.id, 2.5), 0);
  std::int32_t mode = 0;
  double gain = 0, volts = 0;
  ASSERT_EQ(kv::GetBncOutput(w.api, w.id, mode, gain), 0);
  EXPECT_EQ(mode, 3);
  EXPECT_DOUBLE_EQ(gain, 2.5);

  // The simulator puts 1.25 V on the input, so GetBncInput has a known voltage to return.
  w.sim->setBncInputVolts(1.25);
  ASSERT_EQ(kv::SetBncInputMode(w.api, w.id, 1), 0);
  EXPECT_EQ(kv::SetBncInputGain(w.api, w.id, -40000), 56); // clamped to -32768, out of the port's range
  ASSERT_EQ(kv::SetBncInputGain(w.api, w.id, -0.5), 0);
  ASSERT_EQ(kv::GetBncInput(w.api, w.id, mode, volts, gain), 0);
  EXPECT_EQ(mode, 1);
  EXPECT_DOUBLE_EQ(volts, 1.25);
  EXPECT_DOUBLE_EQ(gain, -0.5);
  EXPECT_EQ(w.newCommands(), (Commands{"#48(1,3)", "#48(2,2.500000)", "?48", "#49(1,1)", "#49(2,-32768)",
                                       "#49(2,-0.500000)", "?49"}));
}

// ---- Waveform capture ----

TEST(CaptureRegisters, SettingsTriggerAndPolarity) {
  SimWorld w;
  // Rate, buffer count, length and download mode are #50 subfields 1..4. The read sets the
  // reserved output to 0, from its starting 7.
  ASSERT_EQ(kv::SetCaptureSampleRate(w.api, w.id, 8), 0);
  ASSERT_EQ(kv::SetCaptureBufferCount(w.api, w.id, 3), 0);
  ASSERT_EQ(kv::SetCaptureLength(w.api, w.id, 0.25), 0);
  ASSERT_EQ(kv::SetCaptureDownloadMode(w.api, w.id, 1), 0);
  std::int32_t rate = 0, buffers = 0, download = 0;
  double length = 0, reserved = 7;
  ASSERT_EQ(kv::GetCaptureSettings(w.api, w.id, rate, buffers, length, reserved, download), 0);
  EXPECT_EQ(rate, 8);
  EXPECT_EQ(buffers, 3);
  EXPECT_DOUBLE_EQ(length, 0.25);
  EXPECT_EQ(reserved, 0.0);
  EXPECT_EQ(download, 1);

  // Trigger source, position, level and polarity are #51 subfields 2..5. Polarity false is written
  // as 1 and true as 0, and rising reads back to match.
  ASSERT_EQ(kv::SetCaptureTriggerSource(w.api, w.id, 2), 0);
  ASSERT_EQ(kv::SetCaptureTriggerPosition(w.api, w.id, -0.125), 0);
  ASSERT_EQ(kv::SetCaptureTriggerLevel(w.api, w.id, 12.5), 0);
  ASSERT_EQ(kv::SetCaptureTriggerPolarity(w.api, w.id, false), 0);
  std::int32_t run = 9, source = 0;
  double position = 0, level = 0;
  bool rising = true;
  ASSERT_EQ(kv::GetCaptureTrigger(w.api, w.id, run, source, position, level, rising), 0);
  EXPECT_EQ(run, 0);
  EXPECT_EQ(source, 2);
  EXPECT_DOUBLE_EQ(position, -0.125);
  EXPECT_DOUBLE_EQ(level, 12.5);
  EXPECT_FALSE(rising);
  ASSERT_EQ(kv::SetCaptureTriggerPolarity(w.api, w.id, true), 0);
  ASSERT_EQ(kv::GetCaptureTrigger(w.api, w.id, run, source, position, level, rising), 0);
  EXPECT_TRUE(rising);
  EXPECT_EQ(w.newCommands(),
            (Commands{"#50(1,8)", "#50(2,3)", "#50(3,0.250000)", "#50(4,1)", "?50", "#51(2,2)",
                      "#51(3,-0.125000)", "#51(4,12.500000)", "#51(5,1)", "?51", "#51(5,0)", "?51"}));
}

} // namespace
