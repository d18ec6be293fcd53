// The client side of Telnet with the COM-PORT-OPTION (RFC 854, 855, 856, 2217)
// as a pure byte filter: what the network serial server sends is split into
// the serial line's data and the negotiation, which the filter answers; what
// goes to the server is escaped. No system calls, so that every byte sequence
// can be fed to it in tests and in the fuzzer, split anywhere.
//
// The client asks for binary transmission both ways and for the
// COM-PORT-OPTION; once the server agrees, it sets the line to 115200 bit/s,
// 8 data bits, no parity, 1 stop bit and no flow control. Options the client
// does not use are refused, echo among them (an echo would come back as
// answers from the instrument).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

class TelnetFilter {
public:
  static constexpr std::uint32_t kBaudRate = 115200;

  enum class ComPort { Pending, Agreed, Refused };

  // The negotiation the client opens with, to be sent first.
  std::string opening();

  // Takes bytes received from the server, in pieces of any size: the serial
  // data in them is appended to `data`, the answers the negotiation needs to
  // `reply` (to be sent before anything else).
  void receive(std::string_view bytes, std::string &data, std::string &reply);

  // Serial data as it goes to the server: every IAC (0xFF) doubled, and a
  // carriage return made "CR NUL" while the client may not send binary.
  std::string encode(std::string_view data) const;

  ComPort comPort() const { return comPort_; }
  // True once the server has confirmed the line settings, or refused the
  // COM-PORT-OPTION (then its own settings stand).
  bool settled() const;
  // The settings the server confirmed, as the serial port reports its own
  // ("115200,n,8,1"); empty until it has confirmed them.
  std::string settingsText() const;

  // Telnet's bytes, named as RFC 854 names them.
  enum : std::uint8_t {
    SE = 240,
    NOP = 241,
    SB = 250,
    WILL = 251,
    WONT = 252,
    DO = 253,
    DONT = 254,
    IAC = 255,
  };
  enum : std::uint8_t {
    OptBinary = 0,
    OptEcho = 1,
    OptSuppressGoAhead = 3,
    OptComPort = 44,
  };
  // COM-PORT-OPTION commands, client to server; the server answers each with 100 more.
  enum : std::uint8_t {
    CpSetBaudRate = 1,
    CpSetDataSize = 2,
    CpSetParity = 3,
    CpSetStopSize = 4,
    CpSetControl = 5,
    CpServerOffset = 100,
  };

private:
  // Where an option stands on one side (RFC 1143, without the queue: this
  // client never asks to turn an option off).
  enum class Side : std::uint8_t { No, Yes, WantYes };

  enum class State : std::uint8_t { Data, Iac, Verb, Sub, SubIac };

  void option(std::uint8_t verb, std::uint8_t opt, std::string &reply);
  // One side of an option the server offers (WILL, DO): agreed when
  // `accepted`, else refused. True when the option has just come on.
  static bool offered(Side &side, bool accepted, std::uint8_t agree, std::uint8_t refuse, std::uint8_t opt,
                      std::string &reply);
  // One side the server turns off (WONT, DONT): acknowledged when it was on.
  static void withdrawn(Side &side, std::uint8_t acknowledge, std::uint8_t opt, std::string &reply);
  void subnegotiation();
  void comPortAgreed(std::string &reply);
  static void appendCommand(std::string &out, std::uint8_t verb, std::uint8_t opt);
  static bool weAccept(std::uint8_t opt);   // options this client enables on its side
  static bool theyMay(std::uint8_t opt);    // options this client lets the server enable

  std::array<Side, 256> us_{};   // this client's side (WILL/WONT)
  std::array<Side, 256> them_{}; // the server's side (DO/DONT)
  State state_ = State::Data;
  std::uint8_t verb_ = 0;
  bool afterCr_ = false; // the last data byte was CR (a NUL after it is padding outside binary)
  std::string sub_;      // the subnegotiation being received
  bool subOverflow_ = false;
  ComPort comPort_ = ComPort::Pending;
  bool settingsSent_ = false;
  unsigned confirmed_ = 0; // bit n: the answer to COM-PORT command n has come
  std::uint32_t baud_ = 0;
  std::uint8_t dataSize_ = 0, parity_ = 0, stopSize_ = 0;
};

} // namespace kv
