// The connection object: the programming interface through which the rest of
// the program talks to instruments. Owns the error queue, the serial transport
// and one row per device ID 0..100 (pending frame, decoder, asynchronous
// state). Every operation takes the device ID first and returns a result code;
// nothing here throws.
#pragma once

#include "app/diagnostics/DeviceErrors.h"
#include "app/diagnostics/modLogger.h"
#include "app/protocol/DeviceMessages.h"
#include "app/protocol/FrameDecoder.h"
#include "app/protocol/PendingFrame.h"
#include "app/transport/PortMap.h"
#include "app/transport/modCommTransport.h"
#include "app/utility/kvClock.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

class ApiSystem {
public:
  // Register 1 answers the identity read that every opening makes.
  static constexpr std::int32_t kIdentityRegister = 1;
  static constexpr const char *kIdentitySignature = "SSNNNN";
  static constexpr int kOpenAttempts = 2;
  static constexpr std::int32_t kTimeoutsToClose = 4;
  static constexpr std::int32_t kRawReadSize = 4096;

  ApiSystem(CommLog &log, PortMap &ports, const Clock &clock);
  ~ApiSystem();
  ApiSystem(const ApiSystem &) = delete;
  ApiSystem &operator=(const ApiSystem &) = delete;

  // Connections.
  std::int32_t OpenDevice(const std::string &portName, std::int32_t &deviceId);
  std::int32_t CloseDevice(std::int32_t deviceId);
  bool IsDeviceOpen(std::int32_t deviceId) const;
  std::int32_t ListPorts(std::vector<std::string> &names);
  // Also looks at the port: a device that hung up ends the connection here,
  // with its port error queued, and the result is 2 as for any closed ID.
  std::int32_t GetConnectionInfo(std::int32_t deviceId, bool &isOpen, std::string &portName,
                                 std::string &settings);

  // Transactions: one register command as a complete exchange (sendNow true),
  // or queued in the pending frame for SendQueuedCommands (sendNow false).
  std::int32_t CommandGet(std::int32_t deviceId, bool sendNow, std::int32_t registerNumber,
                          const std::string &expectedSignature, ParameterList &params);
  std::int32_t CommandSet(std::int32_t deviceId, bool sendNow, std::int32_t registerNumber, SetOperator op,
                          const ParameterList &params);
  std::int32_t CommandDo(std::int32_t deviceId, bool sendNow, std::int32_t registerNumber,
                         const ParameterList &params, const std::string &expectedSignature,
                         ParameterList &responseParams);
  std::int32_t SendQueuedCommands(std::int32_t deviceId);
  std::int32_t GetQueuedResponse(std::int32_t deviceId, std::int32_t index, std::int32_t &count,
                                 DeviceResponse &response);
  std::int32_t ReceiveResponse(std::int32_t deviceId, std::int32_t index, std::int32_t &count,
                               DeviceResponse &response);
  std::int32_t ValidateResponses(std::int32_t deviceId, std::int32_t &count);
  void CountTimeouts(std::int32_t deviceId, bool timedOut);

  // Asynchronous responses, drained by the main loop.
  std::int32_t GetAsyncCount(std::int32_t deviceId, std::int32_t &count);
  std::int32_t GetAsyncResponse(std::int32_t deviceId, std::int32_t index, ResponseKind &kind,
                                ParameterList &params, std::string &description);
  std::int32_t ClearAsync(std::int32_t deviceId);
  void ResetAsync(std::int32_t deviceId);

  // Raw text, no framing (debug window).
  std::int32_t SendRawText(std::int32_t deviceId, const std::string &text);
  std::int32_t ReceiveRawText(std::int32_t deviceId, std::string &text, std::int32_t waitMs);

  // The pending frame of a device.
  std::int32_t AddCommand(std::int32_t deviceId, CommandKind kind, std::int32_t registerNumber,
                          SetOperator op, const ParameterList &params, const std::string &expectedSignature);
  std::int32_t SendFrame(std::int32_t deviceId);
  std::int32_t TransmitFrame(std::int32_t deviceId);
  void ClearFrame(std::int32_t deviceId);
  std::string GetFrameText(std::int32_t deviceId, bool &isSent) const;
  std::int32_t GetCommandCount(std::int32_t deviceId) const;
  bool GetCommandInfo(std::int32_t deviceId, std::int32_t index, CommandKind &kind,
                      std::string &expectedSignature) const;

  // The frame decoder of a device.
  std::int32_t DecodeFrame(std::int32_t deviceId);
  FrameClass GetDecodedFrameInfo(std::int32_t deviceId, std::int32_t &responseCount) const;
  std::int32_t GetDecodedResponse(std::int32_t deviceId, std::int32_t index, DeviceResponse &response);
  void ResetDecoder(std::int32_t deviceId);
  void DumpDecoderState(std::int32_t deviceId);

  ErrorQueue &errors() { return errors_; }
  CommTransport &transport() { return transport_; }
  CommLog &log() { return log_; }
  const Clock &clock() const { return clock_; }
  // Where each register transaction records the tick it started at while it
  // runs (-1 between transactions), so another thread can tell how long the
  // instrument has kept it waiting; null for none.
  void setTransactionWatch(std::atomic<std::int64_t> *watch) { transactionWatch_ = watch; }
  // The asynchronous state of a device, or nullptr outside 0..100.
  const AsyncState *asyncState(std::int32_t deviceId) const;

private:
  struct DeviceRow;
  DeviceRow *row(std::int32_t deviceId) const;
  DeviceContext context(std::int32_t deviceId);
  std::int32_t runTransaction(std::int32_t deviceId, bool sendNow, CommandKind kind,
                              std::int32_t registerNumber, SetOperator op, const ParameterList &params,
                              const std::string &expectedSignature, const char *name,
                              ParameterList *responseParams);
  // True (and the connection closed) when the transport has closed the port
  // because the device went away.
  bool closeIfPortGone(std::int32_t deviceId);
  void storeAsyncFrame(std::int32_t deviceId, DeviceRow &r);

  CommLog &log_;
  const Clock &clock_;
  ErrorQueue errors_;
  CommTransport transport_;
  std::vector<std::unique_ptr<DeviceRow>> rows_;
  std::atomic<std::int64_t> *transactionWatch_ = nullptr;
};

} // namespace kv
