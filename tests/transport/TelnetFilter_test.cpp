#include "app/transport/TelnetFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kv::TelnetFilter;

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) {
    out += static_cast<char>(v);
  }
  return out;
}

constexpr int IAC = 255, WILL = 251, WONT = 252, DO = 253, DONT = 254, SB = 250, SE = 240;
constexpr int BINARY = 0, ECHO = 1, SGA = 3, COMPORT = 44;

// What a ser2net 4 server in telnet(rfc2217) mode sends as a client connects.
const std::string kServerGreeting = bytes({IAC, WILL, SGA, IAC, DO, SGA, IAC, WILL, ECHO, IAC, DONT, ECHO, IAC, DO,
                                           BINARY, IAC, WILL, BINARY, IAC, DO, COMPORT});
// Its answers to the settings: 115200 bit/s, 8 bits, no parity, 1 stop bit, no flow control.
const std::string kServerConfirms =
    bytes({IAC, SB, COMPORT, 101, 0, 1, 0xC2, 0, IAC, SE, IAC, SB, COMPORT, 102, 8, IAC, SE, IAC, SB, COMPORT, 103,
           1, IAC, SE, IAC, SB, COMPORT, 104, 1, IAC, SE, IAC, SB, COMPORT, 105, 1, IAC, SE});
const std::string kSettingsAsked =
    bytes({IAC, SB, COMPORT, 1, 0, 1, 0xC2, 0, IAC, SE, IAC, SB, COMPORT, 2, 8, IAC, SE, IAC, SB, COMPORT, 3, 1,
           IAC, SE, IAC, SB, COMPORT, 4, 1, IAC, SE, IAC, SB, COMPORT, 5, 1, IAC, SE});

struct Fed {
  std::string data;
  std::string reply;
};

Fed feed(TelnetFilter &f, const std::string &in) {
  Fed out;
  f.receive(in, out.data, out.reply);
  return out;
}

// A filter that has opened and heard ser2net's greeting and confirmations.
TelnetFilter negotiated() {
  TelnetFilter f;
  f.opening();
  feed(f, kServerGreeting);
  feed(f, kServerConfirms);
  return f;
}

TEST(TelnetFilter, NegotiatesWithASer2netServerAndSetsTheLine) {
  TelnetFilter f;
  EXPECT_EQ(f.opening(), bytes({IAC, WILL, BINARY, IAC, DO, BINARY, IAC, WILL, COMPORT}));
  EXPECT_FALSE(f.settled());

  // Go-ahead suppression is taken both ways, echo refused (it would come back
  // as the instrument's answers); what this client asked for itself is
  // confirmed without a further answer; then the line settings follow.
  const Fed greeting = feed(f, kServerGreeting);
  EXPECT_EQ(greeting.data, "");
  EXPECT_EQ(greeting.reply, bytes({IAC, DO, SGA, IAC, WILL, SGA, IAC, DONT, ECHO}) + kSettingsAsked);
  EXPECT_EQ(f.comPort(), TelnetFilter::ComPort::Agreed);
  EXPECT_FALSE(f.settled());
  EXPECT_EQ(f.settingsText(), "");

  const Fed confirms = feed(f, kServerConfirms);
  EXPECT_EQ(confirms.data, "");
  EXPECT_EQ(confirms.reply, "");
  EXPECT_TRUE(f.settled());
  EXPECT_EQ(f.settingsText(), "115200,n,8,1");

  // The same offers again change nothing and are not answered (no loops).
  EXPECT_EQ(feed(f, kServerGreeting).reply, bytes({IAC, DONT, ECHO}));
}

TEST(TelnetFilter, ServerConfirmingOtherSettingsIsReportedAsItSaysThem) {
  TelnetFilter f;
  f.opening();
  feed(f, bytes({IAC, DO, COMPORT}));
  feed(f, bytes({IAC, SB, COMPORT, 101, 0, 0, 0x25, 0x80, IAC, SE, IAC, SB, COMPORT, 102, 7, IAC, SE, IAC, SB,
                 COMPORT, 103, 3, IAC, SE, IAC, SB, COMPORT, 104, 3, IAC, SE}));
  EXPECT_TRUE(f.settled());
  EXPECT_EQ(f.settingsText(), "9600,e,7,1.5");
}

TEST(TelnetFilter, AServerWithoutTheComPortOptionIsSettledWithItsOwnSettings) {
  TelnetFilter f;
  f.opening();
  EXPECT_EQ(feed(f, bytes({IAC, DONT, COMPORT})).reply, "");
  EXPECT_EQ(f.comPort(), TelnetFilter::ComPort::Refused);
  EXPECT_TRUE(f.settled());
  EXPECT_EQ(f.settingsText(), "");
}

TEST(TelnetFilter, OptionsTheClientDoesNotUseAreRefusedOnce) {
  struct Case {
    const char *name;
    std::string in;
    std::string reply;
  };
  const Case cases[] = {
      {"terminal type offered", bytes({IAC, WILL, 24}), bytes({IAC, DONT, 24})},
      {"window size asked", bytes({IAC, DO, 31}), bytes({IAC, WONT, 31})},
      {"echo asked of the client", bytes({IAC, DO, ECHO}), bytes({IAC, WONT, ECHO})},
      {"refusals of what the client never had", bytes({IAC, WONT, 24, IAC, DONT, 31}), ""},
      {"binary withdrawn by the server", bytes({IAC, WILL, BINARY, IAC, WONT, BINARY}), bytes({IAC, DONT, BINARY})},
      {"go-ahead suppression given, then taken back",
       bytes({IAC, DO, SGA, IAC, DONT, SGA}), bytes({IAC, WILL, SGA, IAC, WONT, SGA})},
  };
  for (const Case &c : cases) {
    TelnetFilter f;
    f.opening();
    const Fed out = feed(f, c.in);
    EXPECT_EQ(out.reply, c.reply) << c.name;
    EXPECT_EQ(out.data, "") << c.name;
  }
}

TEST(TelnetFilter, DataBytesPassAndIacIsEscapedBothWays) {
  TelnetFilter f = negotiated();
  std::string every;
  for (int b = 0; b < 256; ++b) {
    every += static_cast<char>(b);
  }
  const std::string encoded = f.encode(every);
  EXPECT_EQ(encoded.size(), 257u);
  EXPECT_EQ(encoded.substr(254), bytes({0xFE, IAC, IAC}));
  // The server escapes the same way: a capture block full of 0xFF comes through whole.
  const Fed back = feed(f, encoded + "$1\r");
  EXPECT_EQ(back.data, every + "$1\r");
  EXPECT_EQ(back.reply, "");
}

TEST(TelnetFilter, CommandsBetweenDataBytesAreDropped) {
  TelnetFilter f = negotiated();
  // No operation, data mark, break, go ahead, an unknown command byte, a stray
  // end of subnegotiation, and a modem-state notice.
  const Fed out = feed(f, "$1" + bytes({IAC, 241, IAC, 242, IAC, 243, IAC, 249, IAC, 7, IAC, SE}) + "," +
                              bytes({IAC, SB, COMPORT, 107, 0x30, IAC, SE}) + "2\r");
  EXPECT_EQ(out.data, "$1,2\r");
  EXPECT_EQ(out.reply, "");
}

TEST(TelnetFilter, SubnegotiationsThatNeverEndWellHoldNoData) {
  TelnetFilter f = negotiated();
  // A subnegotiation far longer than any answer is read to its end and ignored.
  const Fed longOne = feed(f, bytes({IAC, SB, COMPORT, 101}) + std::string(5000, 'x') + bytes({IAC, SE}) + "ok");
  EXPECT_EQ(longOne.data, "ok");
  EXPECT_EQ(f.settingsText(), "115200,n,8,1");
  // A command inside one ends it unread, and counts.
  const Fed cut = feed(f, bytes({IAC, SB, COMPORT, 101, 0, IAC, WILL, 24}) + "x");
  EXPECT_EQ(cut.reply, bytes({IAC, DONT, 24}));
  EXPECT_EQ(cut.data, "x");
  // A doubled IAC inside one is a value byte, not its end.
  const Fed escaped = feed(f, bytes({IAC, SB, COMPORT, 102, IAC, IAC, IAC, SE}) + "y");
  EXPECT_EQ(escaped.data, "y");
  EXPECT_EQ(f.settingsText(), "115200,n,255,1");
}

TEST(TelnetFilter, PiecesOfAnySizeGiveWhatTheWholeGives) {
  const std::string stream = kServerGreeting + "$A,\xff\xff,\r" + kServerConfirms +
                             bytes({IAC, SB, COMPORT, 107, 0x10, IAC, SE}) + "\xff\xff\xff\xff" + "$B\r";
  TelnetFilter whole;
  whole.opening();
  const Fed expected = feed(whole, stream);
  ASSERT_EQ(expected.data, std::string("$A,\xff,\r\xff\xff$B\r"));
  for (std::size_t piece = 1; piece <= 7; ++piece) {
    TelnetFilter f;
    f.opening();
    Fed got;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      f.receive(std::string_view(stream).substr(at, piece), got.data, got.reply);
    }
    EXPECT_EQ(got.data, expected.data) << "pieces of " << piece;
    EXPECT_EQ(got.reply, expected.reply) << "pieces of " << piece;
    EXPECT_EQ(f.settingsText(), "115200,n,8,1") << "pieces of " << piece;
  }
}

TEST(TelnetFilter, WithoutBinaryTransmissionCarriageReturnsFollowTheTextRules) {
  // A server that refuses binary both ways: "CR NUL" is a bare carriage
  // return coming in, and one going out; "CR LF" stays as it is.
  TelnetFilter f;
  f.opening();
  const Fed refused = feed(f, bytes({IAC, DONT, BINARY, IAC, WONT, BINARY}));
  EXPECT_EQ(refused.reply, "");
  EXPECT_EQ(f.encode(">1?\r"), std::string(">1?\r\0", 5));
  EXPECT_EQ(f.encode("a\r\nb\rc"), std::string("a\r\nb\r\0c", 7));
  EXPECT_EQ(feed(f, std::string("$1\r\0$2\r\n\0", 9)).data, std::string("$1\r$2\r\n\0", 8));

  // Once binary is agreed, both are plain bytes.
  const TelnetFilter binary = negotiated();
  EXPECT_EQ(binary.encode(">1?\r"), ">1?\r");
  TelnetFilter in = negotiated();
  EXPECT_EQ(feed(in, std::string("$1\r\0", 4)).data, std::string("$1\r\0", 4));
}

} // namespace
