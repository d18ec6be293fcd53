// What a network serial server sends, through the Telnet filter: any bytes
// split anywhere give what the whole gives (data and answers alike), the
// answers are well-formed Telnet, and data escaped for the server comes back
// whole once binary transmission is agreed.
#include "app/transport/TelnetFilter.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Every IAC in an answer begins a command of this client's: an option verb
// with its option, or a subnegotiation that ends with IAC SE.
bool wellFormed(std::string_view reply) {
  std::size_t i = 0;
  while (i < reply.size()) {
    if (static_cast<std::uint8_t>(reply[i]) != kv::TelnetFilter::IAC || i + 1 >= reply.size()) {
      return false;
    }
    const auto verb = static_cast<std::uint8_t>(reply[i + 1]);
    if (verb >= kv::TelnetFilter::WILL && verb <= kv::TelnetFilter::DONT) {
      if (i + 2 >= reply.size()) {
        return false;
      }
      i += 3;
    } else if (verb == kv::TelnetFilter::SB) {
      const std::size_t end = reply.find("\xff\xf0", i + 2);
      if (end == std::string_view::npos) {
        return false;
      }
      i = end + 2;
    } else {
      return false;
    }
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 1) {
    return 0;
  }
  // The first byte chooses where the stream is cut: every (n+1)-th byte, and
  // again after each IAC, so that commands are split at every point.
  const std::size_t step = static_cast<std::size_t>(data[0] % 7) + 1;
  const std::string_view stream(reinterpret_cast<const char *>(data + 1), size - 1);

  kv::TelnetFilter whole;
  whole.opening();
  std::string wholeData, wholeReply;
  whole.receive(stream, wholeData, wholeReply);

  kv::TelnetFilter pieces;
  pieces.opening();
  std::string pieceData, pieceReply;
  std::size_t at = 0;
  while (at < stream.size()) {
    std::size_t length = std::min(step, stream.size() - at);
    const std::size_t iac = stream.substr(at, length).find('\xff');
    if (iac != std::string_view::npos) {
      length = iac + 1;
    }
    pieces.receive(stream.substr(at, length), pieceData, pieceReply);
    at += length;
  }
  if (pieceData != wholeData || pieceReply != wholeReply || pieces.settled() != whole.settled() ||
      pieces.settingsText() != whole.settingsText() || !wellFormed(wholeReply)) {
    std::abort();
  }
  // Data never grows in the filter: each byte out came in.
  if (wholeData.size() > stream.size()) {
    std::abort();
  }

  // Once the server has agreed to binary both ways, data escaped by the one
  // side comes back whole through the other.
  kv::TelnetFilter binary;
  binary.opening();
  std::string ignored, reply;
  const char agree[] = {'\xff', '\xfb', '\x00', '\xff', '\xfd', '\x00'};
  binary.receive(std::string_view(agree, sizeof agree), ignored, reply);
  std::string back;
  binary.receive(binary.encode(stream), back, reply);
  if (back != stream) {
    std::abort();
  }
  return 0;
}
