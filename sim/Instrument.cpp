/*
 * Simulates the instrument behind the command link. handleFrame brings the model up to the clock
 * with service, parses the frame, and sends each command through execute to a handler chosen by
 * register number. It returns any pending binary output followed by the response frame.
 * Asynchronous frames (errors, power-up, faults, capture blocks) collect in async_ until takeAsync
 * empties it, and the sequencer runs stored commands through runSequencerCommand at their own
 * times. System items live in items_, with eeprom_ as the saved copy that reboot restores, while
 * nextDeadline tells the caller when service next has work.
 */
#include "sim/Instrument.h"

#include "sim/CommandParser.h"
#include "sim/FrameWriter.h"
#include "sim/RegisterArgs.h"
#include "sim/kvsimConstants.h"

#include <algorithm>
#include <cmath>

namespace kvsim {
namespace {
constexpr TimeUs kUpdateModeUs = 3'000'000;

// Values at power-up, a few taken from the configuration; restoreItems reads the writable ones
// back from here.
std::map<int, double> factoryItems(const InstrumentConfig &c) {
  std::map<int, double> m;
  m[1] = 12.0;   // supply voltage, V
  m[2] = 35.0;   // board temperature, degrees C
  m[3] = 0.0;    // high-voltage supply output, V (live)
  m[4] = 0.0;    // seconds since power-up (live)
  m[50] = 1.0;   // voltage calibration gain
  m[51] = 0.0;   // voltage calibration offset, V
  m[52] = 1.0;   // current calibration gain
  m[53] = 0.0;   // current calibration offset, mA
  m[62] = 250.0; // largest output |dc| + peak, V
  m[63] = 1.0;   // lowest frequency, Hz
  m[64] = 100.0; // highest frequency, Hz
  m[65] = 100.0; // supply limit in low mode, V
  m[66] = 250.0; // supply limit in high mode, V
  m[67] = c.feedBaseOhms;
  for (int k = 0; k < 5; ++k)
    m[68 + k] = c.feedSeriesOhms[static_cast<std::size_t>(k)];
  m[73] = 100.0;  // current full scale, normal range, mA
  m[74] = 1000.0; // current full scale, low range, uA
  m[75] = 300.0;  // voltage full scale, V
  m[76] = 100.0;  // default minimum integration time, ms
  m[77] = c.sequencerCapacity;
  m[78] = c.errorLogCapacity;
  m[79] = kMaxCaptureSamples;
  m[80] = 115200.0;
  m[1000] = 0.0; // EEPROM saves
  m[1001] = 1.0; // power-ups
  m[1002] = 0.0; // cause of the last start: 0 power-on, 1 reboot command, 2 firmware update
  return m;
}

// Only these can be written through register 5 or restored. Each of them is in factoryItems, so
// the at() in restoreItems finds it.
bool itemWritable(int n) {
  return (n >= 50 && n <= 53) || (n >= 62 && n <= 76);
}
} // namespace

Instrument::Instrument(InstrumentConfig config, const SimClock &clock)
    : config_(std::move(config)), clock_(clock), sequencer_(config_.sequencerCapacity) {
  now_ = clock_.now();
  bootTime_ = now_;
  items_ = factoryItems(config_);
  eeprom_ = items_;
  offHook_ = config_.startOffHook;
  // Runs after items_ is filled, since resetSettings reads item 76.
  resetSettings();
}

void Instrument::resetSettings() {
  gen_ = Generator{};
  gen_.lastSwitch = now_;
  hv_ = HvSupply{1, now_ - 1'000'000}; // automatic mode, already switched up to high
  // The hook state detected on the line survives a settings reset.
  const bool detected = hook_.detected;
  hook_ = HookDetect{};
  hook_.detected = detected;
  hook_.candidate = detected;
  meas_ = Measure{};
  // Taken from item 76, so items_ must already hold its current value.
  meas_.minIntegrationMs = item(76);
  meas_.nextTick = now_;
  dio_ = DigitalIo{};
  term_ = Terminals{};
  bnc_ = Bnc{};
  sequencer_.stop();
  capture_.reset();
}

void Instrument::restoreItems() {
  // Only writable items go back to factory values; counters keep theirs, and eeprom_ is untouched
  // until a save.
  const auto factory = factoryItems(config_);
  for (auto &[n, v] : items_)
    if (itemWritable(n))
      v = factory.at(n);
}

double Instrument::item(int number) const {
  const auto it = items_.find(number);
  // Unknown numbers read as 0.
  return it == items_.end() ? 0.0 : it->second;
}

void Instrument::logError(int cls, std::uint32_t flags, int code, const std::string &message) {
  const std::int64_t ms = (now_ - bootTime_) / 1000;
  // An error with the same class, code and flags adds to the count and time of its entry, which
  // keeps its first message.
  for (auto &e : errorLog_) {
    if (e.cls == cls && e.code == code && e.flags == flags) {
      ++e.count;
      e.timeMs = ms;
      return;
    }
  }
  // A full log drops its oldest entry.
  if (static_cast<int>(errorLog_.size()) >= config_.errorLogCapacity)
    errorLog_.erase(errorLog_.begin());
  errorLog_.push_back(ErrorLogEntry{cls, flags, code, 1, ms, message});
}

void Instrument::raiseSystemError(int cls, std::uint32_t flags, int code, const std::string &message,
                                  bool notify) {
  // Moves now_ up to the clock without going back, so the logged time is current.
  now_ = std::max(now_, clock_.now());
  logError(cls, flags, code, message);
  if (!notify)
    return;
  // logError has just added or updated this entry, so the notice carries its running count and
  // latest time.
  const auto &e = *std::find_if(errorLog_.begin(), errorLog_.end(), [&](const ErrorLogEntry &x) {
    return x.cls == cls && x.code == code && x.flags == flags;
  });
  async_.push_back(asyncFrame("*ERR", {OutValue::num(cls), OutValue::hexWord(flags), OutValue::num(code),
                                       OutValue::num(e.count), OutValue::num(static_cast<double>(e.timeMs)),
                                       OutValue::text(message)}));
}

void Instrument::sendPowerUp() {
  const auto &id = config_.identity;
  async_.push_back(asyncFrame("*PUP", {OutValue::text(id.description), OutValue::text(id.serial),
                                       OutValue::num(id.productId), OutValue::hexWord(id.systemVersion),
                                       OutValue::hexWord(id.unitIdHigh), OutValue::hexWord(id.unitIdLow)}));
}

void Instrument::reboot() {
  now_ = std::max(now_, clock_.now());
  bootTime_ = now_;
  // Unsaved item writes are lost: items come back from the last save, then the boot counter and
  // the cause of start are set.
  items_ = eeprom_;
  items_[1001] = ++bootCount_;
  items_[1002] = 1.0;
  errorLog_.clear();
  sequencer_.clear();
  // Runs after items_ is restored, so measurement picks up the saved item 76.
  resetSettings();
  // A reboot ends any firmware-update wait.
  updateModeUntil_ = -1;
  sendPowerUp();
}

std::vector<std::string> Instrument::takeAsync() {
  std::vector<std::string> out;
  out.swap(async_);
  return out;
}

std::string Instrument::refuseLongFrame(std::size_t length) {
  // The model is brought up to date first, so the error carries the current time. The empty return
  // means no response frame at all; the host sees only the *ERR notice.
  service();
  raiseSystemError(1, 0x4, 4, "Command frame of " + std::to_string(length) + " characters refused.", true);
  return {};
}

std::string Instrument::handleFrame(std::string_view frame) {
  if (static_cast<int>(frame.size()) > kMaxFrameText)
    return refuseLongFrame(frame.size());
  // Commands act on the state as of now.
  service();
  std::vector<Reply> replies;
  for (const Command &cmd : parseFrame(frame)) {
    Reply r;
    if (cmd.failed) {
      r = huhReply(cmd.error.number, cmd.error.position, cmd.error.code);
    } else if (cmd.kind == CmdKind::Empty) {
      const auto p = static_cast<std::size_t>(cmd.start);
      // The byte reported is the one at the empty command's start, or 13 at the frame's end: in
      // "?1::?2" it is the second ':'.
      r = huhReply(1, cmd.start, p < frame.size() ? static_cast<unsigned char>(frame[p]) : 13);
    } else if (cmd.kind == CmdKind::FrameId) {
      std::uint32_t sum = 0;
      // Sums each byte before this command: for "?1:@7" that is 63+49+58 = 170, and the reply is
      // 7,170. Only the low 16 bits are kept.
      for (int k = 0; k < cmd.start; ++k)
        sum += static_cast<unsigned char>(frame[static_cast<std::size_t>(k)]);
      sum &= 0xFFFF;
      // On a mismatch, the position field carries the computed sum and the code field carries the
      // value sent.
      if (!cmd.params.empty() && cmd.params[0].i != static_cast<std::int64_t>(sum))
        r = huhReply(15, static_cast<int>(sum), static_cast<int>(cmd.params[0].i));
      else
        r = valuesReply({OutValue::num(cmd.reg), OutValue::num(sum)});
      // Recorded whether or not the checksums match.
      lastFrameId_ = cmd.reg;
    } else {
      r = execute(cmd, false);
      // Handlers do not see the frame, so the byte at the reported offset is filled in here;
      // errors 14 and 15 keep the code the handler set.
      if (r.kind == Reply::Kind::Huh && r.error.number != 14 && r.error.number != 15) {
        const auto p = static_cast<std::size_t>(r.error.position);
        r.error.code = p < frame.size() ? static_cast<unsigned char>(frame[p]) : 13;
      }
    }
    replies.push_back(std::move(r));
  }
  std::string out;
  // Binary output from this frame's commands goes ahead of the response frame, and the swap leaves
  // pendingBinary_ empty.
  out.swap(pendingBinary_);
  out += responseFrame(replies);
  return out;
}

Reply Instrument::execute(const Command &cmd, bool fromSequencer) {
  const int r = cmd.reg;
  if (r == 1 || (r >= 3 && r <= 8))
    return systemRegister(cmd, fromSequencer);
  if (r >= 9 && r <= 11)
    return sequencerRegister(cmd);
  if (r >= 20 && r <= 29)
    return generatorRegister(cmd);
  if (r >= 30 && r <= 32)
    return lineRegister(cmd);
  if (r == 33 || r == 34 || r == 37)
    return measureRegister(cmd);
  if (r >= 39 && r <= 49)
    return ioRegister(cmd);
  if (r >= 50 && r <= 52)
    return captureRegister(cmd);
  // Unrouted registers give error 2 at the first register digit, just past the command character.
  return huhReply(2, cmd.start + 1);
}

Reply Instrument::runSequencerCommand(const Command &cmd, TimeUs at) {
  // The model reaches the command's scheduled time before the command runs.
  advanceTo(at);
  Reply r = execute(cmd, true);
  // A capture a sequence asks for goes out on its own, not ahead of the next response.
  if (!pendingBinary_.empty()) {
    async_.push_back(std::move(pendingBinary_));
    // Cleared after the move so the next check finds it empty.
    pendingBinary_.clear();
  }
  return r;
}

Reply Instrument::systemRegister(const Command &cmd, bool fromSequencer) {
  switch (cmd.reg) {
  case 1:
    return identityRegister(cmd);
  case 3:
    return resetRegister(cmd, fromSequencer);
  case 4:
    return readItems(cmd);
  case 5:
    return writeItem(cmd);
  case 6:
    return systemAction(cmd, fromSequencer);
  case 7:
    return errorLogStatus(cmd);
  case 8:
    return errorLogEntry(cmd);
  // execute routes only 1 and 3 to 8 here, so calls from it do not reach this case.
  default:
    return huhReply(2, cmd.start + 1);
  }
}

// Register 1: the identity; DO 2 and 3 give the versions and the dates.
Reply Instrument::identityRegister(const Command &cmd) {
  Reply err;
  Args a(cmd, err);
  const auto &id = config_.identity;
  // GET gives the same fields as the power-up notice.
  if (cmd.kind == CmdKind::Get)
    return valuesReply({OutValue::text(id.description), OutValue::text(id.serial), OutValue::num(id.productId),
                        OutValue::hexWord(id.systemVersion), OutValue::hexWord(id.unitIdHigh),
                        OutValue::hexWord(id.unitIdLow)});
  if (cmd.kind != CmdKind::Do)
    return huhReply(13, cmd.start);
  long long sel = 0;
  if (!a.count(1) || !a.integer(0, sel))
    return err;
  if (sel == 2)
    return valuesReply({OutValue::hexWord(id.firmwareVersion), OutValue::hexWord(id.hardwareVersion)});
  if (sel == 3)
    return valuesReply({OutValue::text(id.birthDate), OutValue::text(id.calibrationDate)});
  a.fail(0, kFailUnknownSelector);
  return err;
}

// Register 3: DO 1 resets the settings, DO 2 reboots (never from a sequence,
// which would lose itself with the reboot).
Reply Instrument::resetRegister(const Command &cmd, bool fromSequencer) {
  Reply err;
  Args a(cmd, err);
  if (cmd.kind != CmdKind::Do)
    return huhReply(13, cmd.start);
  long long sel = 0;
  if (!a.count(1) || !a.integer(0, sel))
    return err;
  if (sel == 1) {
    resetSettings();
    return valuesReply({OutValue::num(1)});
  }
  // Selector 2 from a sequence falls through to an unknown-selector failure.
  if (sel == 2 && !fromSequencer) {
    reboot();
    return valuesReply({OutValue::num(2)});
  }
  a.fail(0, kFailUnknownSelector);
  return err;
}

// Register 4: up to seven system items by number; items 3 and 4 are live.
Reply Instrument::readItems(const Command &cmd) {
  Reply err;
  Args a(cmd, err);
  if (cmd.kind != CmdKind::Do)
    return huhReply(13, cmd.start);
  if (!a.countBetween(1, 7))
    return err;
  std::vector<OutValue> out;
  for (std::size_t i = 0; i < a.size(); ++i) {
    long long n = 0;
    if (!a.integer(i, n))
      return err;
    // The first unknown number fails with its parameter index, and no values are returned.
    if (!items_.count(static_cast<int>(n))) {
      a.fail(i, kFailUnknownItem);
      return err;
    }
    double v = item(static_cast<int>(n));
    // Item 3 is the supply limit at this moment; item 4 is whole seconds since boot, so 2.7 s
    // reads 2.
    if (n == 3)
      v = supplyLimit(now_);
    else if (n == 4)
      v = std::floor(static_cast<double>(now_ - bootTime_) / 1e6);
    out.push_back(OutValue::num(v));
  }
  return valuesReply(std::move(out));
}

// Register 5: one writable system item.
Reply Instrument::writeItem(const Command &cmd) {
  Reply err;
  Args a(cmd, err);
  if (cmd.kind != CmdKind::Do)
    return huhReply(13, cmd.start);
  long long n = 0;
  double v = 0;
  // The value itself gets no range check.
  if (!a.count(2) || !a.integer(0, n) || !a.number(1, v))
    return err;
  if (!items_.count(static_cast<int>(n))) {
    a.fail(0, kFailUnknownItem);
    return err;
  }
  // Existence is checked first, so an unknown number reports an unknown item rather than
  // read-only.
  if (!itemWritable(static_cast<int>(n))) {
    a.fail(0, kFailReadOnly);
    return err;
  }
  items_[static_cast<int>(n)] = v;
  return valuesReply({OutValue::num(0)});
}

// Register 6: system actions by selector. The loop and wait selectors belong
// to the sequencer's own commands.
Reply Instrument::systemAction(const Command &cmd, bool fromSequencer) {
  Reply err;
  Args a(cmd, err);
  if (cmd.kind != CmdKind::Do)
    return huhReply(13, cmd.start);
  long long sel = 0;
  // Up to seven parameters pass here; each selector then checks its own count.
  if (!a.countBetween(1, 7) || !a.integer(0, sel))
    return err;
  if (sel == kSeqLoopStart || sel == kSeqLoopEnd || sel == kSeqWait) {
    a.fail(0, kFailSequenceOnly);
    return err;
  }
  if (sel == kItemSaveToEeprom || sel == kItemRestoreDefaults) {
    if (!a.count(1))
      return err;
    if (sel == kItemSaveToEeprom) {
      // The save count goes up before the copy, so the saved set holds the new count too.
      items_[1000] += 1;
      eeprom_ = items_;
    } else {
      restoreItems();
    }
    return valuesReply({OutValue::num(0)});
  }
  if (sel == kPostSystemError)
    return postSystemError(a, err);
  if (sel == kFaultPostCode)
    return postFault(a, err);
  if (sel == kEnterFirmwareUpdate)
    return enterFirmwareUpdate(a, err, fromSequencer);
  a.fail(0, kFailUnknownSelector);
  return err;
}

// Logs a system error given in full by the caller, as if the firmware had raised it.
Reply Instrument::postSystemError(Args &a, Reply &err) {
  long long cls = 0, flags = 0, code = 0, critical = 0;
  std::string message;
  // Parameter 0 is the selector; the error fills parameters 1 to 5, and a nonzero critical flag
  // also sends an *ERR notice.
  if (!a.count(6) || !a.integer(1, cls) || !a.integer(2, flags) || !a.integer(3, code) ||
      !a.integer(4, critical) || !a.text(5, message))
    return err;
  raiseSystemError(static_cast<int>(cls), static_cast<std::uint32_t>(flags), static_cast<int>(code), message,
                   critical != 0);
  return valuesReply({OutValue::num(0)});
}

// Raises a hard fault given by the caller: the notice goes out on its own.
Reply Instrument::postFault(Args &a, Reply &err) {
  long long code = 0;
  std::string message;
  if (!a.count(3) || !a.integer(1, code) || !a.text(2, message))
    return err;
  // Nothing is logged; only the *FLT notice goes out.
  async_.push_back(asyncFrame("*FLT", {OutValue::num(static_cast<double>(code)), OutValue::text(message)}));
  return valuesReply({OutValue::num(0)});
}

// Enters firmware-update mode, which ends in a reboot three seconds later;
// only with the confirmation word, and never from a sequence.
Reply Instrument::enterFirmwareUpdate(Args &a, Reply &err, bool fromSequencer) {
  long long confirm = 0, flag = 0;
  if (!a.count(3) || !a.integer(1, confirm) || !a.integer(2, flag))
    return err;
  // Checks run in order: the confirmation word, then the flag, then whether a sequence sent it.
  if (confirm != kFirmwareUpdateConfirmation) {
    a.fail(1, kFailWrongConfirmation);
    return err;
  }
  if (flag != 1) {
    a.fail(2, kFailOutOfRange);
    return err;
  }
  if (fromSequencer) {
    a.fail(0, kFailUnknownSelector);
    return err;
  }
  // nextDeadline includes this time, so service is due when the wait ends.
  updateModeUntil_ = now_ + kUpdateModeUs;
  return valuesReply(
      {OutValue::num(kEnterFirmwareUpdate), OutValue::num(static_cast<double>(confirm)), OutValue::num(1)});
}

// Register 7: the internal error log's fill and size; DO 1 clears it.
Reply Instrument::errorLogStatus(const Command &cmd) {
  Reply err;
  Args a(cmd, err);
  if (cmd.kind == CmdKind::Get)
    return valuesReply(
        {OutValue::num(static_cast<double>(errorLog_.size())), OutValue::num(config_.errorLogCapacity)});
  if (cmd.kind != CmdKind::Do)
    return huhReply(13, cmd.start);
  long long sel = 0;
  if (!a.count(1) || !a.integer(0, sel))
    return err;
  if (sel != 1) {
    a.fail(0, kFailUnknownSelector);
    return err;
  }
  errorLog_.clear();
  return valuesReply({OutValue::num(0), OutValue::num(config_.errorLogCapacity)});
}

// Register 8: one entry of the internal error log, with the index of the entry
// to read next; an index past the end reads as an empty entry.
Reply Instrument::errorLogEntry(const Command &cmd) {
  Reply err;
  Args a(cmd, err);
  long long sel = 0;
  if (cmd.kind != CmdKind::Do)
    return huhReply(13, cmd.start);
  if (!a.count(1) || !a.integer(0, sel))
    return err;
  // Negative indices read entry 0.
  const long long index = sel < 0 ? 0 : sel;
  if (index >= static_cast<long long>(errorLog_.size()))
    return valuesReply({OutValue::num(-1), OutValue::num(-1), OutValue::hexWord(0), OutValue::num(0),
                        OutValue::num(0), OutValue::num(0), OutValue::text("")});
  const auto &e = errorLog_[static_cast<std::size_t>(index)];
  const long long last = config_.errorLogLoops ? 0 : -1;
  // After the last entry, next is 0 when the log loops and -1 otherwise: with three entries, index
  // 2 gives 0 or -1.
  const long long next = index + 1 < static_cast<long long>(errorLog_.size()) ? index + 1 : last;
  return valuesReply({OutValue::num(static_cast<double>(next)), OutValue::num(e.cls),
                      OutValue::hexWord(e.flags), OutValue::num(e.code), OutValue::num(e.count),
                      OutValue::num(static_cast<double>(e.timeMs)), OutValue::text(e.message)});
}

Reply Instrument::sequencerRegister(const Command &cmd) {
  Reply err;
  Args a(cmd, err);
  switch (cmd.reg) {
  case 9: {
    if (cmd.kind == CmdKind::Get)
      return valuesReply({OutValue::num(sequencer_.held()), OutValue::num(sequencer_.spaceLeft())});
    if (cmd.kind != CmdKind::Set)
      return huhReply(13, cmd.start);
    if (cmd.op != SetOp::Assign && cmd.op != SetOp::Add)
      return huhReply(4, cmd.start + 1 + static_cast<int>(std::to_string(cmd.reg).size()));
    std::string text;
    if (!a.count(1) || !a.text(0, text))
      return err;
    // = replaces the stored program text and += appends to it; text that does not fit fails with
    // kFailTooLong.
    const bool fits = cmd.op == SetOp::Assign ? sequencer_.replaceText(text) : sequencer_.appendText(text);
    if (!fits) {
      a.fail(0, kFailTooLong);
      return err;
    }
    return okReply();
  }
  case 10: {
    if (cmd.kind == CmdKind::Get)
      return valuesReply({OutValue::num(sequencer_.state()), OutValue::num(sequencer_.position())});
    if (cmd.kind != CmdKind::Do)
      return huhReply(13, cmd.start);
    long long action = 0;
    if (!a.count(1) || !a.integer(0, action))
      return err;
    if (action == 0)
      sequencer_.stop();
    else if (action == 1)
      sequencer_.pause(now_);
    else if (action == 2) {
      sequencer_.run(now_);
      // Advancing at once runs any commands already due, within this frame.
      sequencer_.advance(now_, *this);
    } else {
      a.fail(0, kFailUnknownSelector);
      return err;
    }
    return valuesReply({OutValue::num(sequencer_.state()), OutValue::num(sequencer_.position())});
  }
  default:
    if (cmd.kind != CmdKind::Get)
      return huhReply(13, cmd.start);
    // Register 11, the only other number routed here, reads the sequencer's last error.
    return valuesReply({OutValue::num(sequencer_.errorNumber()), OutValue::text(sequencer_.errorMessage())});
  }
}

void Instrument::service() {
  // Never behind now_, so model time never runs backward.
  const TimeUs target = std::max(now_, clock_.now());
  // The sequencer goes first, bringing the model to each of its commands' times. The model then
  // reaches the target, and finished captures go out.
  sequencer_.advance(target, *this);
  advanceTo(target);
  sendCaptureBlocks();
}

TimeUs Instrument::nextDeadline() const {
  TimeUs t = std::min(sequencer_.nextEventTime(), gen_.pendingOffAt);
  t = std::min(t, meas_.nextTick);
  if (const TimeUs due = hookDeadline(); due != kNever)
    t = std::min(t, std::max(due, now_ + 1000));
  if (capture_.isActive())
    t = std::min(t, now_ + 20'000);
  if (updateModeUntil_ >= 0)
    t = std::min(t, updateModeUntil_);
  // In automatic mode, the end of the first second after switching is a deadline of its own.
  if (hv_.mode == 1 && now_ - hv_.onSince < 1'000'000)
    t = std::min(t, hv_.onSince + 1'000'000);
  return t;
}

void Instrument::sendCaptureBlocks() {
  // '!' marks these blocks as unsolicited, unlike binary output sent ahead of a response.
  for (const auto &block : capture_.takeCompleted())
    async_.push_back(binaryFrame('!', block));
}

} // namespace kvsim
