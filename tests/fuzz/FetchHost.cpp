// Fuzz harness of the host a script's network address names (what the
// player is asked about): any text (any bytes, no scheme, user parts, ports,
// brackets, queries). Nothing may fail; the host is lower case and holds no
// part of the path, the query or a user's name.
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
  if (host.size() > address.size()) std::abort();
  for (char c : host) {
    if (std::isupper(static_cast<unsigned char>(c)) || c == '/' || c == '?' || c == '#' || c == '@') std::abort();
  }
  if (!host.empty() && address.find("://") == std::string::npos) std::abort();
  return 0;
}
