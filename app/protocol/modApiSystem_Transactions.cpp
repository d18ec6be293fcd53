// GET, SET and DO transactions: build, send, receive and check one frame.
#include "app/protocol/modApiSystem.h"

#include "app/protocol/modApiSystem_Row.h"

namespace kv {

namespace {

// True whenever the prefix is empty. A response signature passes when it begins with the expected
// one, so an expected "N" accepts "NN".
bool startsWith(const std::string &text, const std::string &prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Gives the numeric value of the kind, used in error messages.
std::string kindNumber(ResponseKind kind) {
  return std::to_string(static_cast<std::int32_t>(kind));
}

} // namespace

// Shared body of GET, SET and DO. It clears the output, marks the watch, checks the connection,
// adds the command to the pending frame and stops there when only queuing. Otherwise it sends the
// frame, receives response 0 and copies its parameters. Each failure adds a detail naming the step
// and register to the error already queued, then returns that code.
std::int32_t ApiSystem::runTransaction(std::int32_t deviceId, bool sendNow, CommandKind kind,
                                       std::int32_t registerNumber, SetOperator op,
                                       const ParameterList &params, const std::string &expectedSignature,
                                       const char *name, ParameterList *responseParams) {
  // Cleared at the start, so every failure return leaves an empty list rather than an earlier
  // answer.
  if (responseParams != nullptr) {
    *responseParams = ParameterList{};
  }
  // Stores the start tick on entry and -1 in the destructor. Every return path, including the
  // early ones, therefore resets the watch.
  struct WatchScope {
    std::atomic<std::int64_t> *watch;
    WatchScope(std::atomic<std::int64_t> *w, std::int64_t now) : watch(w) {
      if (watch != nullptr) {
        watch->store(now);
      }
    }
    ~WatchScope() {
      if (watch != nullptr) {
        watch->store(-1);
      }
    }
  } watchScope(transactionWatch_, transactionWatch_ != nullptr ? clock_.tickMs() : 0);
  // Only an open connection runs transactions: a closed ID may still hold the
  // port of a failed opening, and nothing may be sent to it.
  if (!IsDeviceOpen(deviceId) || closeIfPortGone(deviceId)) {
    return rc::InvalidDevice;
  }
  const std::string reg = std::to_string(registerNumber);
  // With sendNow false, the command stays in the pending frame, and SendQueuedCommands later sends
  // all the queued commands together.
  std::int32_t result = AddCommand(deviceId, kind, registerNumber, op, params, expectedSignature);
  if (result != rc::Ok) {
    errors_.AddErrorDetail(deviceId, std::string("Building '") + name + "' command to register # " + reg);
    return result;
  }
  if (!sendNow) {
    return rc::Ok;
  }
  result = SendFrame(deviceId);
  if (result != rc::Ok) {
    errors_.AddErrorDetail(deviceId, std::string("Sending '") + name + "' command to register # " + reg);
    return result;
  }
  DeviceResponse response;
  std::int32_t count = 0;
  // Reads only the first response. ValidateResponses, run inside ReceiveResponse, also requires
  // the frame's response count to equal its command count.
  result = ReceiveResponse(deviceId, 0, count, response);
  if (result != rc::Ok) {
    errors_.AddErrorDetail(deviceId,
                           std::string("Receiving '") + name + "' command response to register # " + reg);
    return result;
  }
  if (responseParams != nullptr) {
    *responseParams = response.Params;
  }
  return rc::Ok;
}

// Only clears IsOpen and does not call CloseDevice. Callers check IsDeviceOpen first, so the row
// exists here.
bool ApiSystem::closeIfPortGone(std::int32_t deviceId) {
  // The port error that closed the port is queued already; the connection
  // ends with it, so the transactions still to come in this refresh return at
  // once instead of each queueing "port is not open" over the cause.
  if (!transport_.PortGone(deviceId)) {
    return false;
  }
  row(deviceId)->IsOpen = false;
  return true;
}

std::int32_t ApiSystem::CommandGet(std::int32_t deviceId, bool sendNow, std::int32_t registerNumber,
                                   const std::string &expectedSignature, ParameterList &params) {
  // GET sends an empty parameter list with Assign as its operator.
  return runTransaction(deviceId, sendNow, CommandKind::Get, registerNumber, SetOperator::Assign,
                        ParameterList{}, expectedSignature, "GET", &params);
}

std::int32_t ApiSystem::CommandSet(std::int32_t deviceId, bool sendNow, std::int32_t registerNumber,
                                   SetOperator op, const ParameterList &params) {
  // SET passes no expected signature and takes no response parameters. ValidateResponses accepts
  // only an OK response for it.
  return runTransaction(deviceId, sendNow, CommandKind::Set, registerNumber, op, params, "", "SET", nullptr);
}

std::int32_t ApiSystem::CommandDo(std::int32_t deviceId, bool sendNow, std::int32_t registerNumber,
                                  const ParameterList &params, const std::string &expectedSignature,
                                  ParameterList &responseParams) {
  return runTransaction(deviceId, sendNow, CommandKind::Do, registerNumber, SetOperator::Assign, params,
                        expectedSignature, "DO", &responseParams);
}

// Uses the same connection and port checks as a transaction. For example, after two CommandSet
// calls with sendNow false, the count is 2 and IsSent is false, so the frame is sent. Otherwise
// NothingQueued is raised and returned.
std::int32_t ApiSystem::SendQueuedCommands(std::int32_t deviceId) {
  if (!IsDeviceOpen(deviceId) || closeIfPortGone(deviceId)) {
    return rc::InvalidDevice;
  }
  const PendingFrame &frame = row(deviceId)->frame;
  // Queued means built and not yet sent: a sent frame holds no queued commands.
  if (frame.GetCommandCount() > 0 && !frame.IsSent) {
    return SendFrame(deviceId);
  }
  errors_.RaiseError(deviceId, rc::NothingQueued, "");
  return rc::NothingQueued;
}

std::int32_t ApiSystem::GetQueuedResponse(std::int32_t deviceId, std::int32_t index, std::int32_t &count,
                                          DeviceResponse &response) {
  // Requires an open connection, whereas ReceiveResponse only needs a row for the ID.
  count = 0;
  if (!IsDeviceOpen(deviceId)) {
    return rc::InvalidDevice;
  }
  return ReceiveResponse(deviceId, index, count, response);
}

// Takes one of two paths. If AwaitingResponse is set, it clears the flag so that only the first
// call after a send waits, then decodes frames until a response frame passes validation. Otherwise
// it reads response `index` from the frame decoded earlier. Any failure appends the frame text and
// whether it was sent.
std::int32_t ApiSystem::ReceiveResponse(std::int32_t deviceId, std::int32_t index, std::int32_t &count,
                                        DeviceResponse &response) {
  count = 0;
  DeviceRow *r = row(deviceId);
  if (r == nullptr) {
    return rc::InvalidDevice;
  }
  std::int32_t result = rc::Ok;
  std::int32_t asyncReceived = 0;
  if (r->async.AwaitingResponse) {
    r->async.AwaitingResponse = false;
    // One deadline for the whole wait, however many other frames arrive meanwhile.
    WaitTimer responseTimer;
    responseTimer.StartWaitTimer(clock_);
    for (;;) {
      // The context is rebuilt on each pass with the shared timer attached, so every decode waits
      // against the same deadline.
      DeviceContext ctx = context(deviceId);
      ctx.responseTimer = &responseTimer;
      result = r->decoder.DecodeFrame(ctx);
      if (result != rc::Ok) {
        break;
      }
      std::int32_t frameResponses = 0;
      const FrameClass frameClass = GetDecodedFrameInfo(deviceId, frameResponses);
      // Asynchronous frames are buffered and counted, and the loop keeps waiting for the response.
      if (frameClass == FrameClass::Async) {
        storeAsyncFrame(deviceId, *r);
        asyncReceived += frameResponses;
        continue;
      }
      if (frameClass != FrameClass::Response) {
        errors_.RaiseError(deviceId, rc::InternalError, "Unknown frame type received from.");
        result = rc::InternalError;
        break;
      }
      result = ValidateResponses(deviceId, count);
      if (result == rc::Ok) {
        result = GetDecodedResponse(deviceId, index, response);
        break;
      }
      // A frame-ID mismatch is treated as a response to an earlier frame, so the loop reads the
      // next frame instead of failing.
      if (result == rc::FrameIdMismatch) {
        errors_.AddErrorDetail(deviceId, "Attempting to get another frame to re-sync.");
        continue;
      }
      break;
    }
  } else {
    // Later responses of the frame already read (the batch path).
    GetDecodedFrameInfo(deviceId, count);
    result = GetDecodedResponse(deviceId, index, response);
  }
  // Only when the wait ended with no response does it note how many asynchronous responses were
  // buffered meanwhile.
  if (result == rc::NoResponse && asyncReceived > 0) {
    errors_.AddErrorDetail(deviceId, std::to_string(asyncReceived) +
                                         " asynchronous responses arrived meanwhile; they are buffered.");
  }
  if (result != rc::Ok) {
    bool isSent = false;
    const std::string text = GetFrameText(deviceId, isSent);
    errors_.AddErrorDetail(deviceId, "Frame '" + text + "' was sent: " + (isSent ? "True" : "False"));
  }
  // Every call counts toward the run. NoResponse lengthens it, and any other result, including
  // other failures and the batch path, resets it.
  CountTimeouts(deviceId, result == rc::NoResponse);
  return result;
}

// Checks, in order: the frame class, then any CommandError (the first found wins), then that the
// count equals the command count, then each response against its command. SET needs OK. Other
// kinds need Data with the expected signature prefix, and a FrameId command also needs its value
// to match CurrentFrameId.
std::int32_t ApiSystem::ValidateResponses(std::int32_t deviceId, std::int32_t &count) {
  count = 0;
  DeviceRow *r = row(deviceId);
  if (r == nullptr) {
    return rc::InvalidDevice;
  }
  if (GetDecodedFrameInfo(deviceId, count) != FrameClass::Response) {
    errors_.RaiseError(deviceId, rc::NoValidFrame,
                       "No frame with the correct class has been received.  Has the frame been sent?");
    return rc::NoValidFrame;
  }
  const std::vector<DeviceResponse> &responses = r->decoder.Responses;
  for (std::int32_t i = 0; i < count; ++i) {
    const DeviceResponse &resp = responses[static_cast<std::size_t>(i)];
    if (resp.Kind == ResponseKind::CommandError) {
      errors_.RaiseError(deviceId, rc::CommandRejected, DescribeResponse(resp));
      return rc::CommandRejected;
    }
  }
  const std::int32_t commands = GetCommandCount(deviceId);
  if (count != commands) {
    errors_.RaiseError(deviceId, rc::ResponseCountMismatch,
                       "Received " + std::to_string(count) + " responses, but was expecting " +
                           std::to_string(commands) + ".");
    return rc::ResponseCountMismatch;
  }
  // Walks from the last response back to the first, so when several are wrong, the last command's
  // error is the one reported.
  for (std::int32_t i = count - 1; i >= 0; --i) {
    const DeviceResponse &resp = responses[static_cast<std::size_t>(i)];
    CommandKind kind{};
    std::string expected;
    GetCommandInfo(deviceId, i, kind, expected);
    if (kind == CommandKind::Set) {
      if (resp.Kind != ResponseKind::Ok) {
        errors_.RaiseError(deviceId, rc::WrongResponseType,
                           "Expecting an *OK response to the SET command, but received response type of " +
                               kindNumber(resp.Kind) + " instead.");
        return rc::WrongResponseType;
      }
      continue;
    }
    if (resp.Kind != ResponseKind::Data) {
      errors_.RaiseError(deviceId, rc::WrongResponseType,
                         "Expecting a command response, but received response type of " +
                             kindNumber(resp.Kind) + " instead.");
      return rc::WrongResponseType;
    }
    if (!startsWith(resp.Params.Signature, expected)) {
      errors_.RaiseError(deviceId, rc::WrongSignature,
                         "Expecting a command response signature of '" + expected +
                             "' but instead have received '" + resp.Params.Signature + "'.");
      return rc::WrongSignature;
    }
    // Compares the first value as a double with the ID sent. For example, receiving 7 after
    // sending 8 gives FrameIdMismatch, which ReceiveResponse treats as a re-sync.
    if (kind == CommandKind::FrameId) {
      const double id = parameterNumber(resp.Params.Values[0]);
      const std::int32_t sent = r->async.CurrentFrameId;
      if (id != static_cast<double>(sent)) {
        errors_.RaiseError(deviceId, rc::FrameIdMismatch,
                           "Received frame ID " + plainDecimal(id) + " but sent frame ID " +
                               std::to_string(sent));
        return rc::FrameIdMismatch;
      }
    }
  }
  return rc::Ok;
}

// TimeoutCount counts consecutive timeouts. Any other result resets it to 0, and an unknown ID is
// ignored.
void ApiSystem::CountTimeouts(std::int32_t deviceId, bool timedOut) {
  DeviceErrors *e = errors_.row(deviceId);
  if (e == nullptr) {
    return;
  }
  if (!timedOut) {
    e->TimeoutCount = 0;
    return;
  }
  e->TimeoutCount += 1;
  // Uses equality, so the error is raised and the device closed only on the fourth consecutive
  // timeout.
  if (e->TimeoutCount == kTimeoutsToClose) {
    errors_.RaiseError(deviceId, rc::TooManyTimeouts,
                       "Encountered " + std::to_string(kTimeoutsToClose) + " back-to-back time outs.");
    CloseDevice(deviceId);
  }
}

} // namespace kv
