/*
 * Reads and writes the network addresses a port may name instead of a device node.
 * isNetAddressText only checks for a scheme followed by "://", so callers can tell such text from
 * a device path. parseNetAddress then splits off the scheme, host and port, checks each with the
 * helpers here, and reports the first problem in plain words through `why` when a pointer is
 * given. NetAddress::text and hostPort rebuild the written form, putting an IPv6 host back in
 * brackets.
 */
#include "app/transport/NetAddress.h"

#include <algorithm>

namespace kv {

namespace {

constexpr std::string_view kSeparator = "://";
constexpr std::size_t kLongestHostName = 253; // the longest name DNS carries

std::string lower(std::string_view s) {
  std::string out(s);
  for (char &c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isAlnum(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A host name or an IPv4 address: letters, digits, '-', '.', '_' only, so that
// nothing but a name ever reaches the name service.
bool isHostName(std::string_view host) {
  return !host.empty() && host.size() <= kLongestHostName &&
         std::all_of(host.begin(), host.end(), [](char c) { return isAlnum(c) || c == '-' || c == '.' || c == '_'; });
}

// An IPv6 address as written between brackets, with an optional zone ("%eth0").
bool isIpv6Literal(std::string_view host) {
  // The zone is split off at the first '%': "fe80::1%eth0" gives the address "fe80::1" and the
  // zone "eth0", which may hold only letters, digits and '_'. Without a '%', find gives npos and
  // substr keeps the whole text as the address.
  const std::size_t zone = host.find('%');
  const std::string_view address = host.substr(0, zone);
  if (address.size() < 2 || address.find(':') == std::string_view::npos ||
      !std::all_of(address.begin(), address.end(), [](char c) { return isHex(c) || c == ':' || c == '.'; })) {
    return false;
  }
  if (zone == std::string_view::npos) {
    return true;
  }
  const std::string_view name = host.substr(zone + 1);
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return isAlnum(c) || c == '_'; });
}

// Stores the reason only when the caller asked for one, and always returns false, so a check can
// end with return fail(...).
bool fail(std::string *why, std::string text) {
  if (why != nullptr) {
    *why = std::move(text);
  }
  return false;
}

bool parsePort(std::string_view text, std::uint16_t &port, std::string_view whole, std::string *why) {
  if (text.empty()) {
    return fail(why, "no port number in \"" + std::string(whole) + "\": write the server's TCP port after the "
                     "host, as in tcp://HOST:PORT");
  }
  unsigned long value = 0;
  // More than five characters, or any non-digit, leaves value at 0, so "123456", "20a0" and "0"
  // all fail the range check below. "65536" has five digits but is above 65535 and fails too.
  if (text.size() <= 5 && std::all_of(text.begin(), text.end(), isDigit)) {
    for (char c : text) {
      value = value * 10 + static_cast<unsigned long>(c - '0');
    }
  }
  if (value < 1 || value > 65535) {
    return fail(why, "\"" + std::string(text) + "\" in \"" + std::string(whole) +
                         "\" is no TCP port number (1 to 65535)");
  }
  port = static_cast<std::uint16_t>(value);
  return true;
}

} // namespace

std::string NetAddress::hostPort() const {
  // A host can only hold a colon if it is an IPv6 address, since parseNetAddress rejects colons in
  // hosts written without brackets. For example, host "::1" with port 2000 gives "[::1]:2000".
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string NetAddress::text() const {
  return std::string(protocol == NetProtocol::Rfc2217 ? "rfc2217" : "tcp") + "://" + hostPort();
}

bool isNetAddressText(std::string_view text) {
  const std::size_t at = text.find(kSeparator);
  return at != std::string_view::npos && at > 0 &&
         std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), isAlnum);
}

std::optional<NetAddress> parseNetAddress(std::string_view text, std::string *why) {
  if (!isNetAddressText(text)) {
    fail(why, "\"" + std::string(text) + "\" is no network address: write tcp://HOST:PORT or rfc2217://HOST:PORT");
    return std::nullopt;
  }
  const std::size_t at = text.find(kSeparator);
  NetAddress address;
  const std::string scheme = lower(text.substr(0, at));
  if (scheme == "tcp") {
    address.protocol = NetProtocol::RawTcp;
  } else if (scheme == "rfc2217") {
    address.protocol = NetProtocol::Rfc2217;
  } else {
    fail(why, "unknown kind of network address \"" + std::string(text.substr(0, at)) +
                  "://\": write tcp://HOST:PORT (raw TCP) or rfc2217://HOST:PORT (Telnet, RFC 2217)");
    return std::nullopt;
  }
  const std::string_view rest = text.substr(at + kSeparator.size());
  std::string_view host;
  std::string_view port;
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    // For "[::1]:2000", close is 4 and after is ":2000". For "[::1]", after is empty, which leads
    // on to the missing-port message from parsePort.
    const std::string_view after = close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
    if (close == std::string_view::npos || (!after.empty() && after.front() != ':')) {
      fail(why, "\"" + std::string(text) + "\" is no network address: an IPv6 address is written "
                                           "[ADDRESS]:PORT");
      return std::nullopt;
    }
    host = rest.substr(1, close - 1);
    port = after.empty() ? after : after.substr(1);
    if (!isIpv6Literal(host)) {
      fail(why, "\"" + std::string(host) + "\" in \"" + std::string(text) + "\" is no IPv6 address");
      return std::nullopt;
    }
  } else {
    // The last colon splits the host from the port: "box:2000" gives host "box" and port "2000".
    // With no colon, the whole rest is the host and the port is empty. A host that still holds a
    // colon, as in "::1:2000", is an IPv6 address written without brackets.
    const std::size_t colon = rest.rfind(':');
    host = rest.substr(0, colon);
    port = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (host.find(':') != std::string_view::npos) {
      fail(why, "\"" + std::string(text) + "\" is no network address: an IPv6 address is written in brackets, "
                                           "as in tcp://[::1]:2000");
      return std::nullopt;
    }
    if (!isHostName(host)) {
      fail(why, host.empty() ? "no host in \"" + std::string(text) + "\": write tcp://HOST:PORT"
                             : "\"" + std::string(host) + "\" in \"" + std::string(text) +
                                   "\" is no host name or address");
      return std::nullopt;
    }
  }
  // The host is checked before the port, so text with both parts wrong reports the host.
  if (!parsePort(port, address.port, text, why)) {
    return std::nullopt;
  }
  address.host = std::string(host);
  return address;
}

std::string describeNetAddress(const NetAddress &address) {
  return address.protocol == NetProtocol::Rfc2217 ? "network serial server, Telnet with RFC 2217"
                                                  : "network serial server, raw TCP";
}

} // namespace kv
