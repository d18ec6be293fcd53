// A network serial server as a port's target: "tcp://HOST:PORT" carries the
// bytes of the serial line as they are, "rfc2217://HOST:PORT" carries them in
// Telnet with the serial settings negotiated (COM-PORT-OPTION).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

enum class NetProtocol { RawTcp, Rfc2217 };

struct NetAddress {
  NetProtocol protocol = NetProtocol::RawTcp;
  std::string host; // a name, an IPv4 address or an IPv6 address (without brackets)
  std::uint16_t port = 0;

  // "HOST:PORT" as messages name the server ("[::1]:2000" for IPv6).
  std::string hostPort() const;
  // The address as it is written: "tcp://HOST:PORT", "rfc2217://HOST:PORT".
  std::string text() const;
};

// Whether the text names a network address at all (it starts with a scheme
// and "://"), so that it is parsed as one and never taken for a device node.
bool isNetAddressText(std::string_view text);

// Parses "tcp://HOST:PORT" or "rfc2217://HOST:PORT" (scheme in any case, IPv6
// in brackets). nullopt with a plain-words reason in `why` otherwise.
std::optional<NetAddress> parseNetAddress(std::string_view text, std::string *why = nullptr);

// What the port list says about an address: "network serial server, raw TCP".
std::string describeNetAddress(const NetAddress &address);

} // namespace kv
