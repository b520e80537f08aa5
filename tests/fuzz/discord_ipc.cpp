// Fuzzes what the rich-presence client reads from its peer: the byte stream
// is cut into frames as the client cuts it, and every frame is read as the
// client reads it. Nothing may crash, and a broken frame must stop the cut.
#include <cstddef>
#include <cstdint>
#include <string>

#include "source/backend/DiscordIpcClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using game::DiscordIpcClient;
  std::string buffer(reinterpret_cast<const char*>(data), size);
  DiscordIpcClient::Frame frame;
  for (;;) {
    const DiscordIpcClient::Take t = DiscordIpcClient::takeFrame(buffer, frame);
    if (t != DiscordIpcClient::Take::FRAME) break;
    DiscordIpcClient::Message m = DiscordIpcClient::readMessage(frame);
    if (m.user.username.size() > DiscordIpcClient::kMaxText || m.message.size() > DiscordIpcClient::kMaxText)
      __builtin_trap();
  }
  return 0;
}
