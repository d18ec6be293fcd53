/*
 * Tests network serial addresses. Valid addresses are parsed field by field and written back, and
 * invalid ones must fail with a reason that contains a given fragment. isNetAddressText is tested
 * apart, because it only recognises the scheme form.
 */
#include "app/transport/NetAddress.h"

#include <gtest/gtest.h>

namespace {

using kv::NetProtocol;

TEST(NetAddress, AddressesAsUsersWriteThem) {
  struct Case {
    const char *text;
    NetProtocol protocol;
    const char *host;
    int port;
    const char *written; // text() and, in messages, hostPort()
    const char *hostPort;
  };
  const Case cases[] = {
      {"tcp://bench2:2000", NetProtocol::RawTcp, "bench2", 2000, "tcp://bench2:2000", "bench2:2000"},
      {"rfc2217://10.0.0.7:4001", NetProtocol::Rfc2217, "10.0.0.7", 4001, "rfc2217://10.0.0.7:4001",
       "10.0.0.7:4001"},
      {"TCP://Lab-Server.example.org:65535", NetProtocol::RawTcp, "Lab-Server.example.org", 65535,
       "tcp://Lab-Server.example.org:65535", "Lab-Server.example.org:65535"},
      {"RFC2217://[::1]:1", NetProtocol::Rfc2217, "::1", 1, "rfc2217://[::1]:1", "[::1]:1"},
      {"tcp://[fe80::1%eth0]:7000", NetProtocol::RawTcp, "fe80::1%eth0", 7000, "tcp://[fe80::1%eth0]:7000",
       "[fe80::1%eth0]:7000"},
  };
  for (const Case &c : cases) {
    std::string why;
    const auto a = kv::parseNetAddress(c.text, &why);
    // ASSERT stops the test at the first address that fails, since the field checks below would
    // read an empty result.
    ASSERT_TRUE(a) << c.text << ": " << why;
    EXPECT_EQ(a->protocol, c.protocol) << c.text;
    EXPECT_EQ(a->host, c.host) << c.text;
    EXPECT_EQ(a->port, c.port) << c.text;
    EXPECT_EQ(a->text(), c.written) << c.text;
    EXPECT_EQ(a->hostPort(), c.hostPort) << c.text;
    EXPECT_TRUE(kv::isNetAddressText(c.text)) << c.text;
  }
}

TEST(NetAddress, MistakesAreNamed) {
  struct Case {
    const char *text;
    const char *why; // a part of the reason
  };
  // Port text must be plain digits with no leading zeros: "0000002000" is refused though its value
  // lies in range. Trailing characters are quoted with the port, as in "2000/".
  const Case cases[] = {
      {"telnet://bench2:2000", "unknown kind of network address \"telnet://\""},
      {"tcp://bench2", "no port number in \"tcp://bench2\""},
      {"tcp://bench2:", "no port number"},
      {"tcp://:2000", "no host in \"tcp://:2000\""},
      {"tcp://bench2:0", "\"0\" in \"tcp://bench2:0\" is no TCP port number (1 to 65535)"},
      {"tcp://bench2:65536", "is no TCP port number"},
      {"tcp://bench2:2000/", "\"2000/\" in"},
      {"tcp://bench2:20x0", "is no TCP port number"},
      {"tcp://bench2:0000002000", "is no TCP port number"},
      {"tcp://be nch2:2000", "\"be nch2\" in \"tcp://be nch2:2000\" is no host name or address"},
      {"tcp://user@bench2:2000", "is no host name or address"},
      {"tcp://::1:2000", "an IPv6 address is written in brackets"},
      {"tcp://[::1]2000", "an IPv6 address is written [ADDRESS]:PORT"},
      {"tcp://[::1", "an IPv6 address is written [ADDRESS]:PORT"},
      {"tcp://[::1]", "no port number"},
      {"tcp://[bench2]:2000", "\"bench2\" in \"tcp://[bench2]:2000\" is no IPv6 address"},
      {"tcp://[::1%]:2000", "is no IPv6 address"},
  };
  for (const Case &c : cases) {
    std::string why;
    EXPECT_FALSE(kv::parseNetAddress(c.text, &why)) << c.text;
    // A substring check, so only the quoted part of each reason is pinned.
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
  }
}

TEST(NetAddress, OnlyTextsWithASchemeAreAddresses) {
  for (const char *text : {"/dev/ttyUSB0", "bench2:2000", "COM: 3", "", "://x:1", "/dev/tcp://x:1"}) {
    EXPECT_FALSE(kv::isNetAddressText(text)) << text;
  }
  for (const char *text : {"tcp://", "x://anything", "Rfc2217://h:1"}) {
    EXPECT_TRUE(kv::isNetAddressText(text)) << text;
  }
}

} // namespace
