// Digital I/O, terminal switches and the BNC ports.
#include "sim/Instrument.h"
#include "sim/RegisterArgs.h"

namespace kvsim {

// Modes other than 2 are returned unchanged as the output's level. Mode 2 makes the output follow
// a state: output 0 follows ringing, output 1 hook detection, and any other index the sequencer.
// The index is not checked, so callers must pass one inside outMode.
int Instrument::outputLevel(int output) const {
  const int mode = dio_.outMode[static_cast<std::size_t>(output)];
  if (mode != 2)
    return mode;
  switch (output) {
  case 0:
    return ringing() ? 1 : 0;
  case 1:
    return hook_.detected ? 1 : 0;
  default:
    return sequencer_.isRunning() ? 1 : 0;
  }
}

void Instrument::setDigitalInput(int input, bool high) {
  if (input < 0 || input > 1)
    return;
  service();
  const auto i = static_cast<std::size_t>(input);
  // An unchanged level is not an edge, so nothing is logged and the sequencer is left alone.
  if (dio_.level[i] == high)
    return;
  dio_.level[i] = high;
  // These codes are the values registers 42 and 43 store as start and stop edges. An edge setting
  // of 0 never matches, so it disables that action.
  const int edge = high ? 1 : 2; // 1 rising, 2 falling
  // Each input has two event bits, shifted by two per input. For example, a falling edge on input
  // 1 logs kTrigInAFalling << 2.
  capture_.lineEvent((high ? kTrigInARising : kTrigInAFalling) << (2 * input), now_);
  // Inputs can start and stop the sequencer on the chosen edges.
  if (dio_.stopEdge[i] == edge && sequencer_.isRunning()) {
    sequencer_.stop();
  } else if (dio_.startEdge[i] == edge && !sequencer_.isRunning()) {
    // Advancing at once runs the first steps at now_, with this instrument as the host for their
    // commands.
    sequencer_.run(now_);
    sequencer_.advance(now_, *this);
  }
}

void Instrument::setBncInputVolts(double volts) {
  bnc_.inVolts = volts;
}

Reply Instrument::ioRegister(const Command &cmd) {
  Reply err;
  Args a(cmd, err);
  const int reg = cmd.reg;
  long long n = 0, m = 0;
  // Registers 39-41 are outputs 0-2. GET gives the mode and the present level. DO sets the mode to
  // 0-2 and echoes both values. Any other kind is HUH 13.
  if (reg >= 39 && reg <= 41) {
    const auto o = static_cast<std::size_t>(reg - 39);
    if (cmd.kind == CmdKind::Get)
      return valuesReply({OutValue::num(dio_.outMode[o]), OutValue::num(outputLevel(static_cast<int>(o)))});
    if (cmd.kind != CmdKind::Do)
      return huhReply(13, cmd.start);
    if (!a.count(1) || !a.intInRange(0, 0, 2, n, kFailOutOfRange))
      return err;
    dio_.outMode[o] = static_cast<int>(n);
    return valuesReply(
        {OutValue::num(static_cast<double>(n)), OutValue::num(outputLevel(static_cast<int>(o)))});
  }
  // Registers 42-43 are inputs 0-1. DO takes a start and a stop edge, each 0-2. Both DO and GET
  // reply with the start edge, the stop edge and the input level.
  if (reg == 42 || reg == 43) {
    const auto i = static_cast<std::size_t>(reg - 42);
    if (cmd.kind == CmdKind::Do) {
      if (!a.count(2) || !a.intInRange(0, 0, 2, n, kFailOutOfRange) ||
          !a.intInRange(1, 0, 2, m, kFailOutOfRange))
        return err;
      dio_.startEdge[i] = static_cast<int>(n);
      dio_.stopEdge[i] = static_cast<int>(m);
    } else if (cmd.kind != CmdKind::Get) {
      return huhReply(13, cmd.start);
    }
    return valuesReply({OutValue::num(dio_.startEdge[i]), OutValue::num(dio_.stopEdge[i]),
                        OutValue::num(dio_.level[i] ? 1 : 0)});
  }
  // Registers 44-47 are changed only by SET. Only register 46 sets target, and the others are
  // written by register number. The limits are 0-31 for 44, 0-15 for 46 and 0-1 for 45 and 47.
  if (reg >= 44 && reg <= 47) {
    int *target = nullptr;
    int current = 0, hi = 1;
    switch (reg) {
    case 44:
      current = term_.feedSelection;
      hi = 31;
      break;
    case 45:
      current = term_.external ? 1 : 0;
      break;
    case 46:
      target = &term_.lineSwitches;
      current = term_.lineSwitches;
      hi = 15;
      break;
    default:
      current = term_.ground ? 1 : 0;
      break;
    }
    if (cmd.kind == CmdKind::Get) {
      if (reg == 44)
        return valuesReply({OutValue::num(current), OutValue::num(feedOhms())});
      return valuesReply({OutValue::num(current)});
    }
    if (cmd.kind != CmdKind::Set)
      return huhReply(13, cmd.start);
    if (!a.count(1) || !a.integer(0, n))
      return err;
    // The range check applies to the result of the operator, not to the operand. With lineSwitches
    // at 5, "|= 8" gives 13 and is stored, but "+= 20" gives 25, so it fails out of range and
    // nothing changes.
    const double v = applySetOp(cmd.op, current, static_cast<double>(n));
    if (v < 0 || v > hi) {
      a.fail(0, kFailOutOfRange);
      return err;
    }
    if (reg == 44)
      term_.feedSelection = static_cast<int>(v);
    else if (reg == 45)
      term_.external = v != 0;
    else if (target)
      *target = static_cast<int>(v);
    else
      term_.ground = v != 0;
    return okReply();
  }
  // 48 BNC output, 49 BNC input.
  const bool out = reg == 48;
  if (cmd.kind == CmdKind::Do) {
    double gain = 0;
    // DO takes a selector and a value. Selector 1 sets the mode, 0-4 on the output and 0-1 on the
    // input. Selector 2 sets a gain from -1000 to 1000.
    if (!a.count(2) || !a.intInRange(0, 1, 2, n, kFailUnknownSelector))
      return err;
    if (n == 1) {
      if (!a.intInRange(1, 0, out ? 4 : 1, m, kFailOutOfRange))
        return err;
      (out ? bnc_.outMode : bnc_.inMode) = static_cast<int>(m);
    } else {
      if (!a.numberInRange(1, -1000.0, 1000.0, gain, kFailOutOfRange))
        return err;
      (out ? bnc_.outGain : bnc_.inGain) = gain;
    }
  } else if (cmd.kind != CmdKind::Get) {
    return huhReply(13, cmd.start);
  }
  // DO and GET both end here. The input reply also carries inVolts as last set by
  // setBncInputVolts.
  if (out)
    return valuesReply({OutValue::num(bnc_.outMode), OutValue::num(bnc_.outGain)});
  return valuesReply({OutValue::num(bnc_.inMode), OutValue::num(bnc_.inVolts), OutValue::num(bnc_.inGain)});
}

} // namespace kvsim
