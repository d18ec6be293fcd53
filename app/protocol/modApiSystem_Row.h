// One device's row of the connection object, and the byte link that binds its
// encoder and decoder to the serial transport. Private to the modApiSystem sources.
#pragma once

#include "app/protocol/modApiSystem.h"

namespace kv {

class TransportLink final : public ByteLink {
public:
  TransportLink(CommTransport &transport, std::int32_t deviceId)
      : transport_(transport), deviceId_(deviceId) {}
  std::int32_t writeText(const std::string &text) override { return transport_.WriteText(deviceId_, text); }
  std::int32_t readBytes(std::int32_t room, std::uint8_t *dest, std::int32_t &count) override {
    return transport_.ReadBytes(deviceId_, room, 0, count, dest);
  }
  bool waitReadable(int timeoutMs) override { return transport_.WaitReadable(deviceId_, timeoutMs); }
  bool isOpen() const override {
    const PortRecord *rec = transport_.record(deviceId_);
    return rec != nullptr && rec->IsOpen;
  }

private:
  CommTransport &transport_;
  std::int32_t deviceId_;
};

struct ApiSystem::DeviceRow {
  DeviceRow(CommTransport &transport, std::int32_t deviceId) : link(transport, deviceId) {}
  bool IsOpen = false; // the DeviceConnection row: the ID is in use
  PendingFrame frame;
  FrameDecoder decoder;
  AsyncState async;
  mutable TransportLink link;
};

} // namespace kv
