// Fuzz harness of the host a script's network address names (what the
// player is asked about): any text (any bytes, no scheme, user parts, ports,
// brackets, queries, text of any script). Nothing may fail; the host is
// bounded, lower-case ASCII of the characters a host name has (or an IPv6
// address in brackets), and holds no part of the path, the query or a
// user's name; the text a prompt shows of the address is one bounded line.
// fuzz-libs: prism
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "prism/net/Launcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string address(reinterpret_cast<const char*>(data), size);
  const std::string host = prism::Launcher::hostOf(address);
  if (host.size() > 253) std::abort();
  const bool bracketed = !host.empty() && host[0] == '[';
  for (char c : host) {
    const bool name = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    const bool v6 = bracketed && (std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '[' || c == ']');
    if (!name && !v6) std::abort();
  }
  if (!host.empty() && address.find("://") == std::string::npos) std::abort();
  const std::string shown = prism::Launcher::shownText(address);
  if (shown.size() > 163) std::abort();
  for (char c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
  return 0;
}
