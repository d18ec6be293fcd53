/*
 * Splits the bytes a network serial server sends into serial-line data and Telnet negotiation,
 * answers that negotiation, and escapes outgoing data. receive() runs a byte state machine whose
 * state lives in state_, verb_ and sub_, so a command split across calls resumes where it stopped.
 * Complete option commands go to option(), which tracks each side in us_ and them_. A finished
 * subnegotiation goes to subnegotiation(), which records the server's COM-PORT answers in
 * confirmed_. opening() should be sent first, because the WantYes marks it sets are what let the
 * server's agreement pass without a further reply.
 */
#include "app/transport/TelnetFilter.h"

namespace kv {

namespace {

// COM-PORT-OPTION values this client asks for.
constexpr std::uint8_t kDataBits8 = 8;
constexpr std::uint8_t kParityNone = 1;
constexpr std::uint8_t kStopBits1 = 1;
constexpr std::uint8_t kNoFlowControl = 1;

// A subnegotiation longer than this is no COM-PORT answer; its bytes are
// dropped until it ends, so a server cannot make the filter hold memory.
constexpr std::size_t kLongestSubnegotiation = 64;

// Maps a COM-PORT command number to its flag in confirmed_; CpSetParity (3) gives 1 << 3 = 8.
constexpr unsigned bit(unsigned command) { return 1u << command; }
// The four answers settled() and settingsText() wait for: bits 1 to 4, 2 + 4 + 8 + 16 = 30. The
// answer to CpSetControl sets bit 5 but is not needed.
constexpr unsigned kLineSettings =
    bit(TelnetFilter::CpSetBaudRate) | bit(TelnetFilter::CpSetDataSize) | bit(TelnetFilter::CpSetParity) |
    bit(TelnetFilter::CpSetStopSize);

} // namespace

// COM-PORT is accepted only on this client's side, so a server's WILL for it is refused with DONT
// through theyMay().
bool TelnetFilter::weAccept(std::uint8_t opt) {
  return opt == OptBinary || opt == OptSuppressGoAhead || opt == OptComPort;
}

bool TelnetFilter::theyMay(std::uint8_t opt) {
  return opt == OptBinary || opt == OptSuppressGoAhead;
}

// Three bytes, IAC then verb then option: DO BINARY is 255, 253, 0.
void TelnetFilter::appendCommand(std::string &out, std::uint8_t verb, std::uint8_t opt) {
  out += static_cast<char>(IAC);
  out += static_cast<char>(verb);
  out += static_cast<char>(opt);
}

std::string TelnetFilter::opening() {
  std::string out;
  // Asks only from No, so a second call to opening() sends nothing again. WantYes makes offered()
  // take the server's agreement without answering it.
  auto ask = [&out](Side &side, std::uint8_t verb, std::uint8_t opt) {
    if (side == Side::No) {
      side = Side::WantYes;
      appendCommand(out, verb, opt);
    }
  };
  ask(us_[OptBinary], WILL, OptBinary);
  ask(them_[OptBinary], DO, OptBinary);
  ask(us_[OptComPort], WILL, OptComPort);
  return out;
}

void TelnetFilter::comPortAgreed(std::string &reply) {
  comPort_ = ComPort::Agreed;
  // The settings go out only once, even if the server turns COM-PORT off and on again.
  if (settingsSent_) {
    return;
  }
  settingsSent_ = true;
  // Frames one command as IAC SB 44 code value IAC SE, doubling any 0xFF inside the value so the
  // server does not read it as a command.
  auto command = [&reply](std::uint8_t code, std::string_view value) {
    reply += static_cast<char>(IAC);
    reply += static_cast<char>(SB);
    reply += static_cast<char>(OptComPort);
    reply += static_cast<char>(code);
    for (char c : value) {
      reply += c;
      if (static_cast<std::uint8_t>(c) == IAC) {
        reply += c;
      }
    }
    reply += static_cast<char>(IAC);
    reply += static_cast<char>(SE);
  };
  // Big-endian: 115200 is 0x0001C200, so the bytes are 0x00, 0x01, 0xC2, 0x00.
  const char baud[4] = {static_cast<char>(kBaudRate >> 24), static_cast<char>((kBaudRate >> 16) & 0xFF),
                        static_cast<char>((kBaudRate >> 8) & 0xFF), static_cast<char>(kBaudRate & 0xFF)};
  command(CpSetBaudRate, std::string_view(baud, 4));
  command(CpSetDataSize, std::string(1, static_cast<char>(kDataBits8)));
  command(CpSetParity, std::string(1, static_cast<char>(kParityNone)));
  command(CpSetStopSize, std::string(1, static_cast<char>(kStopBits1)));
  command(CpSetControl, std::string(1, static_cast<char>(kNoFlowControl)));
}

bool TelnetFilter::offered(Side &side, bool accepted, std::uint8_t agree, std::uint8_t refuse, std::uint8_t opt,
                           std::string &reply) {
  // An option that is already on gets no reply. Answering a repeat would let both sides echo each
  // other forever.
  if (side == Side::Yes) {
    return false;
  }
  if (!accepted) {
    appendCommand(reply, refuse, opt);
    return false;
  }
  // From WantYes, the server's WILL or DO answers this client's request, so only an unsolicited
  // offer is agreed to aloud.
  if (side == Side::No) {
    appendCommand(reply, agree, opt); // an offer of the server's; an answer to this client's own needs none
  }
  side = Side::Yes;
  return true;
}

void TelnetFilter::withdrawn(Side &side, std::uint8_t acknowledge, std::uint8_t opt, std::string &reply) {
  // Only an option that was on is acknowledged, so a refusal of this client's own request gets no
  // reply.
  if (side == Side::Yes) {
    appendCommand(reply, acknowledge, opt);
  }
  side = Side::No;
}

void TelnetFilter::option(std::uint8_t verb, std::uint8_t opt, std::string &reply) {
  switch (verb) {
  case WILL:
    offered(them_[opt], theyMay(opt), DO, DONT, opt, reply);
    return;
  case WONT:
    withdrawn(them_[opt], DONT, opt, reply);
    return;
  case DO:
    if (offered(us_[opt], weAccept(opt), WILL, WONT, opt, reply) && opt == OptComPort) {
      comPortAgreed(reply);
    }
    return;
  case DONT:
    withdrawn(us_[opt], WONT, opt, reply);
    // Refused is set even if COM-PORT never came on, so settled() turns true and the server's own
    // settings stand.
    if (opt == OptComPort) {
      comPort_ = ComPort::Refused;
    }
    return;
  default:
    return;
  }
}

void TelnetFilter::subnegotiation() {
  // sub_ holds the option byte, the command code, then the value with IAC doubling already undone.
  // A subnegotiation that overflowed is ignored whole.
  if (subOverflow_ || sub_.size() < 2 || static_cast<std::uint8_t>(sub_[0]) != OptComPort) {
    return;
  }
  const unsigned code = static_cast<std::uint8_t>(sub_[1]);
  if (code <= CpServerOffset) {
    return; // a request to the client, or the server's signature: nothing this client needs
  }
  // Server answers carry code plus 100: code 101 with bytes 00 01 C2 00 gives command 1 and a baud
  // of 115200.
  const unsigned command = code - CpServerOffset;
  const std::string_view value = std::string_view(sub_).substr(2);
  if (command == CpSetBaudRate && value.size() == 4) {
    baud_ = 0;
    for (char c : value) {
      baud_ = (baud_ << 8) | static_cast<std::uint8_t>(c);
    }
  } else if (command >= CpSetDataSize && command <= CpSetControl && value.size() == 1) {
    const auto v = static_cast<std::uint8_t>(value[0]);
    if (command == CpSetDataSize) {
      dataSize_ = v;
    } else if (command == CpSetParity) {
      parity_ = v;
    } else if (command == CpSetStopSize) {
      stopSize_ = v;
    }
  } else {
    return; // notices of line and modem state, flow control: nothing this client acts on
  }
  // Only an answer whose value has the expected size sets its confirmed bit.
  confirmed_ |= bit(command);
}

void TelnetFilter::receive(std::string_view bytes, std::string &data, std::string &reply) {
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    switch (state_) {
    case State::Data:
      if (b == IAC) {
        state_ = State::Iac;
      } else if (b == 0 && afterCr_ && them_[OptBinary] != Side::Yes) {
        afterCr_ = false; // "CR NUL" is a bare carriage return in a Telnet text stream
      } else {
        data += c;
        afterCr_ = b == '\r';
      }
      break;
    // IAC SE ends the subnegotiation, and IAC IAC is a literal 0xFF in its value. Any other byte
    // is taken as a command.
    case State::SubIac:
      if (b == SE) {
        subnegotiation();
        state_ = State::Data;
        break;
      }
      if (b == IAC) {
        if (sub_.size() < kLongestSubnegotiation) {
          sub_ += c;
        } else {
          subOverflow_ = true;
        }
        state_ = State::Sub;
        break;
      }
      // A command inside a subnegotiation ends it unread; the command counts.
      [[fallthrough]];
    case State::Iac:
      state_ = State::Data;
      if (b == IAC) {
        data += c;
        afterCr_ = false;
      } else if (b >= WILL) {
        verb_ = b;
        state_ = State::Verb;
      } else if (b == SB) {
        sub_.clear();
        subOverflow_ = false;
        state_ = State::Sub;
      }
      // Any other command (NOP, data mark, break, go ahead, ...) carries nothing for the line.
      break;
    // The byte after a verb is the option it names.
    case State::Verb:
      option(verb_, b, reply);
      state_ = State::Data;
      break;
    case State::Sub:
      if (b == IAC) {
        state_ = State::SubIac;
      } else if (sub_.size() < kLongestSubnegotiation) {
        sub_ += c;
      } else {
        subOverflow_ = true;
      }
      break;
    }
  }
}

std::string TelnetFilter::encode(std::string_view data) const {
  const bool binary = us_[OptBinary] == Side::Yes;
  std::string out;
  out.reserve(data.size() + data.size() / 16 + 2);
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    out += c;
    if (static_cast<std::uint8_t>(c) == IAC) {
      out += c;
    } else if (c == '\r' && !binary && (i + 1 == data.size() || data[i + 1] != '\n')) {
      out += '\0';
    }
  }
  return out;
}

bool TelnetFilter::settled() const {
  return comPort_ == ComPort::Refused ||
         (comPort_ == ComPort::Agreed && (confirmed_ & kLineSettings) == kLineSettings);
}

std::string TelnetFilter::settingsText() const {
  if ((confirmed_ & kLineSettings) != kLineSettings) {
    return {};
  }
  static constexpr char kParity[] = {'?', 'n', 'o', 'e', 'm', 's'};
  // Indexes the parity code into the table: 1 gives 'n' and 3 gives 'e'. Codes 0 and 6 or more
  // give '?'.
  const char parity = parity_ < sizeof kParity ? kParity[parity_] : '?';
  const char *stop = stopSize_ == 1 ? "1" : stopSize_ == 2 ? "2" : stopSize_ == 3 ? "1.5" : "?";
  // Baud 115200, data size 8, parity 1 and stop size 1 give "115200,n,8,1".
  return std::to_string(baud_) + "," + parity + "," + std::to_string(dataSize_) + "," + stop;
}

} // namespace kv
