// Ports mapped to network addresses, against loopback servers of the test's
// own: the bytes, the failures in plain words within the time-out, and a
// server that ends the connection met as a serial adapter that went away.
#include "app/transport/modCommTransport.h"

#include "support/Ser2netBridge.h"
#include "transport/TransportWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

using kvtest::LoopbackListener;
using Clock = std::chrono::steady_clock;

// The transport, and what arrives on a port within a while.
struct World : kvtest::TransportWorld {
  std::string readSome(std::int32_t id, int timeoutMs = 2000) {
    std::string out;
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < until) {
      transport.WaitReadable(id, 50);
      std::uint8_t buf[512];
      std::int32_t count = 0;
      if (transport.ReadBytes(id, sizeof buf, 0, count, buf) != 0) {
        break;
      }
      out.append(reinterpret_cast<char *>(buf), static_cast<std::size_t>(count));
      if (count == 0 && !out.empty()) {
        break;
      }
    }
    return out;
  }
};

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

TEST(NetPort, RawTcpCarriesEveryByteBothWays) {
  LoopbackListener server;
  World w;
  w.ports.setOverride(5, server.address());
  ASSERT_EQ(w.transport.OpenPort(1, "COM: 5"), 0) << w.nextError(1).second;
  const int peer = server.accept();
  ASSERT_GE(peer, 0);

  EXPECT_EQ(w.portInfo(1), (kvtest::PortInfo{true, "COM: 5", "raw TCP"}));
  EXPECT_EQ(w.transport.record(1)->devicePath, server.address());

  std::string every;
  for (int b = 0; b < 256; ++b) {
    every += static_cast<char>(b);
  }
  ASSERT_EQ(w.transport.WriteText(1, ">1?\r" + every), 0);
  EXPECT_EQ(kvtest::readUntilQuiet(peer), ">1?\r" + every);
  ASSERT_TRUE(kvtest::writeAll(peer, every + "$1\r"));
  EXPECT_EQ(w.readSome(1), every + "$1\r");
  EXPECT_TRUE(w.transport.CheckLink(1));

  // Nothing waiting: a read is empty and a wait runs out.
  std::uint8_t buf[8];
  std::int32_t count = -1;
  EXPECT_EQ(w.transport.ReadBytes(1, sizeof buf, 0, count, buf), 0);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(w.transport.WaitReadable(1, 20));
  EXPECT_EQ(w.nextError(1).first, 0);
}

// The server ends the connection, with the last bytes of a frame still on
// their way or with the link idle: the bytes that came are read, then the
// port error that a vanished adapter gives, the port closed as gone.
TEST(NetPort, AConnectionTheServerEndsIsAPortThatWentAway) {
  for (const bool idle : {false, true}) {
    LoopbackListener server;
    World w;
    w.ports.setOverride(2, server.address());
    ASSERT_EQ(w.transport.OpenPort(1, "COM: 2"), 0);
    const int peer = server.accept();
    ASSERT_GE(peer, 0);
    const std::string expectedCause =
        "connection closed by 127.0.0.1:" + std::to_string(server.port()) + ".";
    if (idle) {
      ::shutdown(peer, SHUT_RDWR);
      const auto t0 = Clock::now();
      while (w.transport.CheckLink(1) && msSince(t0) < 2000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      EXPECT_FALSE(w.transport.CheckLink(1));
      EXPECT_EQ(w.nextError(1), std::make_pair(10005, std::string("Receiving from port access error:  ") +
                                                          expectedCause));
    } else {
      ASSERT_TRUE(kvtest::writeAll(peer, "$12,3"));
      ::shutdown(peer, SHUT_RDWR);
      ASSERT_TRUE(w.transport.WaitReadable(1, 2000));
      std::uint8_t buf[8];
      std::int32_t count = 0;
      EXPECT_EQ(w.transport.ReadBytes(1, sizeof buf, 0, count, buf), 0);
      EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), static_cast<std::size_t>(count)), "$12,3");
      EXPECT_EQ(w.transport.ReadBytes(1, sizeof buf, 0, count, buf), 10005);
      EXPECT_EQ(w.nextError(1).second, "Receiving from port access error:  " + expectedCause);
    }
    EXPECT_TRUE(w.transport.PortGone(1)) << idle;
    EXPECT_FALSE(w.transport.record(1)->IsOpen) << idle;
    // As for a vanished adapter, the port opens again once the server is back.
    ASSERT_EQ(w.transport.OpenPort(1, "COM: 2"), 0) << idle;
    EXPECT_FALSE(w.transport.PortGone(1));
  }
}

TEST(NetPort, WritingToAConnectionTheServerReset) {
  LoopbackListener server;
  World w;
  w.ports.setOverride(2, server.address());
  ASSERT_EQ(w.transport.OpenPort(1, "COM: 2"), 0);
  const int peer = server.accept();
  // A close with unread bytes resets the connection.
  ASSERT_EQ(w.transport.WriteText(1, "unread"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ::close(peer);
  std::int32_t result = 0;
  for (int i = 0; i < 50 && result == 0; ++i) {
    result = w.transport.WriteText(1, ">1?\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(result, 10005);
  const std::string cause = w.nextError(1).second;
  EXPECT_TRUE(cause.find("reset by 127.0.0.1:") != std::string::npos ||
              cause.find("closed by 127.0.0.1:") != std::string::npos)
      << cause;
  EXPECT_TRUE(w.transport.PortGone(1));
}

// Each failure to open names its cause within the time-out.
TEST(NetPort, FailuresToConnectAreSaidInPlainWords) {
  LoopbackListener silent(0);
  silent.fillQueue();
  LoopbackListener noTelnet;
  const int closedPort = kvtest::freeLoopbackPort();
  const std::string closed = "127.0.0.1:" + std::to_string(closedPort);
  struct Case {
    std::string address;
    std::int32_t result;
    std::string detail; // its beginning
  };
  const Case cases[] = {
      {"tcp://" + closed, 10111, "Port access error:  connection refused by " + closed + "."},
      {"rfc2217://" + closed, 10111, "Port access error:  connection refused by " + closed + "."},
      {"tcp://kv5220-no-such-host.invalid:2000", 10006,
       "Port access error:  kv5220-no-such-host.invalid: name not known"},
      {silent.address(), 10110,
       "Port access error:  no answer from 127.0.0.1:" + std::to_string(silent.port()) + " within 0.8 s."},
      {noTelnet.address("rfc2217"), 10110,
       "Port access error:  no answer from 127.0.0.1:" + std::to_string(noTelnet.port()) +
           " within 0.8 s: the server did not negotiate the serial settings (RFC 2217); for a raw TCP port "
           "write tcp://127.0.0.1:" + std::to_string(noTelnet.port())},
      {"tcp://bench2", 10022, "Port access error:  port number 4 maps to no port number in \"tcp://bench2\""},
      {"telnet://bench2:23", 10022, "Port access error:  port number 4 maps to unknown kind of network address"},
  };
  for (const Case &c : cases) {
    World w;
    w.transport.setConnectTimeoutMs(800);
    w.ports.setOverride(4, c.address);
    const auto t0 = Clock::now();
    EXPECT_EQ(w.transport.OpenPort(1, "COM: 4"), c.result) << c.address;
    // The time-out, and a little for a busy machine.
    EXPECT_LT(msSince(t0), 800 + 1500) << c.address;
    const auto [code, detail] = w.nextError(1);
    EXPECT_EQ(code, c.result) << c.address;
    EXPECT_EQ(detail.substr(0, c.detail.size()), c.detail) << c.address;
    EXPECT_FALSE(w.transport.record(1)->IsOpen) << c.address;
  }
}

// The interrupt ends every wait on a network port at once: the connection
// being made, and a wait for bytes.
TEST(NetPort, TheInterruptEndsAWaitAtOnce) {
  int wake[2];
  ASSERT_EQ(::pipe(wake), 0);
  LoopbackListener silent(0);
  silent.fillQueue();
  World w;
  w.transport.setInterruptDescriptor(wake[0]);
  w.ports.setOverride(1, silent.address());
  std::thread interrupter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(::write(wake[1], "x", 1), 1);
  });
  const auto t0 = Clock::now();
  EXPECT_EQ(w.transport.OpenPort(1, "COM: 1"), 10004);
  EXPECT_LT(msSince(t0), 1500); // not the 5 s time-out
  interrupter.join();
  EXPECT_EQ(w.nextError(1).second.substr(0, 43), "Port access error:  Interrupted: the wait f");
  char drained;
  ASSERT_EQ(::read(wake[0], &drained, 1), 1);

  LoopbackListener server;
  w.ports.setOverride(1, server.address());
  ASSERT_EQ(w.transport.OpenPort(1, "COM: 1"), 0);
  std::thread again([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(::write(wake[1], "x", 1), 1);
  });
  const auto t1 = Clock::now();
  EXPECT_TRUE(w.transport.WaitReadable(1, 5000));
  EXPECT_LT(msSince(t1), 1500);
  again.join();
  std::uint8_t buf[4];
  std::int32_t count = 0;
  EXPECT_EQ(w.transport.ReadBytes(1, sizeof buf, 0, count, buf), 10004);
  ::close(wake[0]);
  ::close(wake[1]);
}

// Listing never connects: the server sees no connection, and an address
// the connection holds is not listed again.
TEST(NetPort, AddressesAreListedWithoutConnecting) {
  LoopbackListener server;
  World w;
  w.ports.setOverride(3, server.address());
  w.ports.setOverride(7, "rfc2217://kv5220-no-such-host.invalid:4001");
  std::vector<std::string> names;
  EXPECT_EQ(w.transport.EnumeratePorts(names), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"COM: 3", "COM: 7"}));
  EXPECT_EQ(server.accept(100), -1);

  ASSERT_EQ(w.transport.OpenPort(1, "COM: 3"), 0);
  w.transport.EnumeratePorts(names);
  EXPECT_EQ(names, std::vector<std::string>{"COM: 7"});
}

} // namespace
