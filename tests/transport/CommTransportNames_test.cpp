// What the transport does before and without a device, on whichever platform
// the tests run: POSIX here, Windows in the cross build under Wine.
#include "app/transport/WaitInterrupt.h"
#include "app/transport/modCommTransport.h"
#include "transport/TransportWorld.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using World = kvtest::TransportWorld;

#ifdef _WIN32
const char *const kMissingDevice = "\\\\.\\COM250";
const char *const kNoSuchPortText = "Port access error:  No such port (\\\\.\\COM250): the serial port does not exist "
                                    "or its adapter is unplugged.";
#else
const char *const kMissingDevice = "/nonexistent/ttyKV";
const char *const kNoSuchPortText = "Port access error:  No such device (/nonexistent/ttyKV): the serial port "
                                    "does not exist or its adapter is unplugged.";
#endif

TEST(CommTransportNames, ClosedIdsRefuseToMoveBytes) {
  World w;
  std::uint8_t buf[4];
  std::int32_t count = 7;
  EXPECT_EQ(w.transport.WriteText(5, "x"), 1003);
  EXPECT_EQ(w.nextError(5), std::make_pair(1003, std::string("Port ID# 5 is not open.")));
  EXPECT_EQ(w.transport.ReadBytes(5, 4, 0, count, buf), 1003);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(w.nextError(5), std::make_pair(1003, std::string("Port ID# 5 is not open.")));
  EXPECT_FALSE(w.transport.WaitReadable(5, 10));
}

TEST(CommTransportNames, APortWithoutItsDeviceSaysSoInPlainWords) {
  World w;
  w.ports.setOverride(4, kMissingDevice);
  EXPECT_EQ(w.transport.OpenPort(1, "COM: 4"), 10000 + ENOENT);
  EXPECT_EQ(w.nextError(1), std::make_pair(10000 + ENOENT, std::string(kNoSuchPortText)));
  EXPECT_FALSE(w.transport.record(1)->IsOpen);
  EXPECT_EQ(w.transport.OpenPort(1, "COM: 9"), 10000 + ENODEV);
  EXPECT_EQ(w.nextError(1).second, "Port access error:  No device is mapped to port number 9.");
  std::vector<std::string> names;
  EXPECT_EQ(w.transport.EnumeratePorts(names), 0);
}

TEST(CommTransportNames, UnmappedPortNumbersTakeThePlatformsOwnDevices) {
  kv::PortMap defaults(nullptr, nullptr, [] { return kv::PortMap::scanSerialDevices(); });
#ifdef _WIN32
  // COM n is \\.\COMn, the name Windows gives its own serial ports.
  for (int n : {1, 7, 20}) {
    EXPECT_EQ(defaults.devicePath(n), "\\\\.\\COM" + std::to_string(n));
    EXPECT_EQ(defaults.source(n), "default");
  }
#else
  for (int n = kv::PortMap::kFirstPort; n <= kv::PortMap::kLastPort; ++n) {
    const std::string path = defaults.devicePath(n);
    EXPECT_TRUE(path.empty() || path.rfind("/dev/tty", 0) == 0) << path;
  }
#endif
  EXPECT_EQ(defaults.devicePath(21), "");
}

// The instrument session's interrupt on this platform's own primitive (a
// pipe, an event): a raise stays pending for every look until it is cleared,
// and one clear takes any number of raises.
TEST(CommTransportNames, AWaitInterruptStaysRaisedUntilCleared) {
  kv::WaitInterrupt interrupt;
  ASSERT_NE(interrupt.handle(), kv::kNoInterrupt);
  EXPECT_FALSE(kv::interruptPending(interrupt.handle()));
  interrupt.raise();
  interrupt.raise();
  EXPECT_TRUE(kv::interruptPending(interrupt.handle()));
  EXPECT_TRUE(kv::interruptPending(interrupt.handle()));
  interrupt.clear();
  EXPECT_FALSE(kv::interruptPending(interrupt.handle()));
  interrupt.raise();
  EXPECT_TRUE(kv::interruptPending(interrupt.handle()));
}

#ifdef _WIN32
// Network serial servers are POSIX only for now: the address is never taken
// for a device name, and the refusal says why.
TEST(CommTransportNames, ANetworkPortSaysItIsNotAvailableHere) {
  World w;
  w.ports.setOverride(4, "tcp://127.0.0.1:4000");
  EXPECT_EQ(w.transport.OpenPort(1, "COM: 4"), 10000 + EINVAL);
  EXPECT_EQ(w.nextError(1).second, "Port access error:  network serial ports (tcp://127.0.0.1:4000) are not "
                                   "available in the Windows build yet.");
  EXPECT_FALSE(w.transport.record(1)->IsOpen);
}
#endif

} // namespace
