// A port mapped to a network serial server: a TcpLink behind the same seam as
// a serial device, so the transport opens, reads, writes, waits and closes it
// the same way. A connection the server ends is port error EIO, as an adapter
// that went away is, so it closes the same way and opens again once the
// server is back. Failures are said in the link's own words, which name the
// server instead of a device node.
#include "app/transport/SerialDevice.h"

#include "app/transport/posix/TcpLink.h"

#include <cerrno>
#include <utility>

namespace kv {

namespace {

class NetSerialDevice final : public SerialDevice {
public:
  explicit NetSerialDevice(std::unique_ptr<TcpLink> link) : link_(std::move(link)) {}

  int write(const std::string &bytes, int timeoutMs, InterruptHandle interrupt) override {
    last_ = {};
    return link_->write(bytes, timeoutMs, interrupt, last_) ? 0 : last_.err;
  }

  int read(std::uint8_t *dest, std::size_t room, std::size_t &count) override {
    last_ = {};
    count = 0;
    return link_->read(dest, room, count, last_) ? 0 : last_.err;
  }

  bool wait(int timeoutMs, InterruptHandle interrupt) override { return link_->waitReadable(timeoutMs, interrupt); }

  bool hungUp() override {
    if (!link_->endedByServer()) {
      return false;
    }
    last_ = {EIO, TcpLink::closedText(link_->address())};
    return true;
  }

  std::string settingsText() const override { return link_->settingsText(); }

  std::string describeFailure(int err, const std::string &devicePath) const override {
    if (err == last_.err && !last_.text.empty()) {
      return last_.text + ".";
    }
    return SerialDevice::describeFailure(err, devicePath);
  }

private:
  std::unique_ptr<TcpLink> link_;
  NetFailure last_; // the link's words for its latest failure
};

} // namespace

std::unique_ptr<SerialDevice> openNetworkPort(const NetAddress &address, int timeoutMs, InterruptHandle interrupt,
                                              int &err, std::string &why) {
  NetFailure failure;
  std::unique_ptr<TcpLink> link = TcpLink::open(address, timeoutMs, interrupt, failure);
  if (!link) {
    err = failure.err;
    why = failure.text + ".";
    return nullptr;
  }
  return std::make_unique<NetSerialDevice>(std::move(link));
}

} // namespace kv
