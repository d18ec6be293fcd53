// Ports mapped to a network serial server: the same result codes and the
// same lifecycle as a serial port. A connection the server ends is port
// error EIO, as an adapter that went away is, so the connection ends the same
// way and opens again once the server is back.
#include "app/transport/modCommTransport.h"

#include "app/transport/NetAddress.h"
#include "app/transport/posix/TcpLink.h"

#include <cerrno>

namespace kv {

void TcpLinkDeleter::operator()(TcpLink *link) const {
  delete link;
}

std::int32_t CommTransport::netFailure(std::int32_t deviceId, const NetFailure &failure, const char *context) {
  errors_.RaiseError(deviceId, rc::PortErrorBase + failure.err, context + failure.text + ".");
  closeIfGone(deviceId, failure.err);
  return rc::PortErrorBase + failure.err;
}

std::int32_t CommTransport::openNetPort(std::int32_t deviceId, PortRecord &rec, const std::string &address) {
  std::string why;
  const std::optional<NetAddress> parsed = parseNetAddress(address, &why);
  if (!parsed) {
    return netFailure(deviceId, {EINVAL, "port number " + std::to_string(rec.PortNumber) + " maps to " + why},
                      "Port access error:  ");
  }
  NetFailure failure;
  std::unique_ptr<TcpLink> link = TcpLink::open(*parsed, connectTimeoutMs_, interruptFd_, failure);
  if (!link) {
    return netFailure(deviceId, failure, "Port access error:  ");
  }
  rec.net.reset(link.release());
  rec.devicePath = address;
  rec.IsOpen = true;
  rec.Gone = false;
  return rc::Ok;
}

bool CommTransport::checkNetLink(std::int32_t deviceId, PortRecord &rec) {
  if (!rec.net->endedByServer()) {
    return true;
  }
  netFailure(deviceId, {EIO, TcpLink::closedText(rec.net->address())}, "Receiving from port access error:  ");
  return false;
}

std::int32_t CommTransport::writeNet(std::int32_t deviceId, PortRecord &rec, const std::string &text) {
  NetFailure failure;
  if (rec.net->write(text, kWriteTimeoutMs, interruptFd_, failure)) {
    return rc::Ok;
  }
  return netFailure(deviceId, failure, "Sending to port access error:  ");
}

std::int32_t CommTransport::readNet(std::int32_t deviceId, PortRecord &rec, std::size_t room, std::uint8_t *dest,
                                    std::int32_t &count) {
  NetFailure failure;
  std::size_t got = 0;
  if (rec.net->read(dest, room, got, failure)) {
    count = static_cast<std::int32_t>(got);
    return rc::Ok;
  }
  return netFailure(deviceId, failure, "Receiving from port access error:  ");
}

bool CommTransport::waitNet(PortRecord &rec, int timeoutMs) {
  return rec.net->waitReadable(timeoutMs, interruptFd_);
}

std::string CommTransport::netSettings(const PortRecord &rec) {
  return rec.net->settingsText();
}

} // namespace kv
