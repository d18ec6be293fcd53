#include "app/protocol/PendingFrame.h"

#include <cmath>

namespace kv {

std::string setOperatorText(SetOperator op) {
  switch (op) {
  case SetOperator::Assign:
    return "=";
  case SetOperator::Add:
    return "+=";
  case SetOperator::Subtract:
    return "-=";
  case SetOperator::And:
    return "&=";
  case SetOperator::Or:
    return "|=";
  case SetOperator::Xor:
    return "^=";
  case SetOperator::Invert:
    return "~=";
  }
  return {};
}

namespace {

// A number the wire cannot carry (NaN, infinity) would reach the instrument as
// garbage; such a command is refused before it is built.
std::int32_t firstNonFiniteNumber(const ParameterList &params) {
  for (std::int32_t i = 0; i < params.Count && i < ParameterList::kMaxValues; ++i) {
    const auto index = static_cast<std::size_t>(i);
    const bool isText = index < params.Signature.size() && params.Signature[index] == 'S';
    if (!isText && !std::isfinite(parameterNumber(params.Values[index]))) {
      return i;
    }
  }
  return -1;
}

} // namespace

std::int32_t PendingFrame::AddCommand(DeviceContext &ctx, CommandKind kind, std::int32_t registerNumber,
                                      SetOperator op, const ParameterList &params,
                                      const std::string &expectedSignature) {
  if (IsSent) {
    Text.clear();
    Length = 0;
    IsSent = false;
    CommandCount = 0;
  }
  if (CommandCount >= kMaxCommands) {
    ctx.errors.RaiseError(ctx.deviceId, rc::TooManyCommands,
                          "The maximum number of commands allowed in a frame is " +
                              std::to_string(kMaxCommands) + ".");
    return rc::TooManyCommands;
  }

  std::string command = Length > 0 ? ":" : "";
  switch (kind) {
  case CommandKind::Get:
    command += '?' + std::to_string(registerNumber);
    break;
  case CommandKind::Set: {
    const std::string opText = setOperatorText(op);
    if (opText.empty()) {
      ctx.errors.RaiseError(ctx.deviceId, rc::UnknownSetOperator,
                            "The specified set command operator type # " +
                                std::to_string(static_cast<std::int32_t>(op)) + " is invalid.");
      return rc::UnknownSetOperator;
    }
    command += '>' + std::to_string(registerNumber) + opText + FormatParameters(params);
    break;
  }
  case CommandKind::Do:
    command += '#' + std::to_string(registerNumber) + '(' + FormatParameters(params) + ')';
    break;
  case CommandKind::FrameId:
    command += '@' + FormatParameters(params);
    break;
  default:
    ctx.errors.RaiseError(ctx.deviceId, rc::UnknownCommandType,
                          "The specified command type # " + std::to_string(static_cast<std::int32_t>(kind)) +
                              " is invalid.");
    return rc::UnknownCommandType;
  }
  if (kind != CommandKind::Get) {
    const std::int32_t bad = firstNonFiniteNumber(params);
    if (bad >= 0) {
      ctx.errors.RaiseError(ctx.deviceId, rc::ParameterOutOfRange,
                            "Parameter " + std::to_string(bad + 1) + " is not a finite number.");
      return rc::ParameterOutOfRange;
    }
  }

  const auto n = static_cast<std::int32_t>(command.size());
  if (static_cast<std::int64_t>(Length) + n > kMaxTextLength) {
    ctx.errors.RaiseError(ctx.deviceId, rc::FrameTooLong,
                          "Can not add a command with length " + std::to_string(n) +
                              " to an existing frame of length " + std::to_string(Length) +
                              " because it exceeds the maximum frame length of " +
                              std::to_string(kStatedMaxLength) + ".");
    return rc::FrameTooLong;
  }
  Text += command;
  Length += n;
  const auto index = static_cast<std::size_t>(CommandCount);
  CommandKinds[index] = kind;
  ExpectedSignatures[index] = expectedSignature;
  CommandCount += 1;
  return rc::Ok;
}

std::int32_t PendingFrame::SendFrame(DeviceContext &ctx, AsyncState &async) {
  // A frame already handed to the port is refused by TransmitFrame; giving it a
  // frame ID first would start a new frame holding nothing but that ID.
  if (async.FrameIdEnabled && !IsSent) {
    async.CurrentFrameId = (async.CurrentFrameId + 1) % AsyncState::kFrameIdModulus;
    // No room for the ID: the frame goes out without it (the refusal stays queued).
    (void)AddCommand(ctx, CommandKind::FrameId, 0, SetOperator::Assign,
                     MakeParameters({async.CurrentFrameId}), "NN");
  }
  const std::int32_t result = TransmitFrame(ctx);
  if (result != rc::Ok) {
    ctx.errors.AddErrorDetail(ctx.deviceId, "Sending command frame.");
    // Nothing (or only part of the frame) went out: no response can be owed to it.
    async.AwaitingResponse = false;
    return result;
  }
  async.AwaitingResponse = true;
  return rc::Ok;
}

std::int32_t PendingFrame::TransmitFrame(DeviceContext &ctx) {
  if (IsSent) {
    ctx.errors.RaiseError(ctx.deviceId, rc::FrameSentTwice, "");
    return rc::FrameSentTwice;
  }
  ctx.log.AddCommLogEntry(CommLogValue::text(Text), CommLogKind::FrameTX);
  const std::int32_t result = ctx.link.writeText(Text + '\r');
  IsSent = true;
  return result;
}

void PendingFrame::ClearFrame() {
  // A cleared frame is a fresh one: commands counted before must not be
  // validated against the responses of the next frame.
  Text.clear();
  Length = 0;
  IsSent = false;
  CommandCount = 0;
}

bool PendingFrame::GetCommandInfo(std::int32_t index, CommandKind &kind,
                                  std::string &expectedSignature) const {
  if (index < 0 || index >= CommandCount) {
    return false;
  }
  kind = CommandKinds[static_cast<std::size_t>(index)];
  expectedSignature = ExpectedSignatures[static_cast<std::size_t>(index)];
  return true;
}

} // namespace kv
