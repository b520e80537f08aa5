// DiscordIpcClient: the rich-presence connection to the Discord client on the
// same machine, over its local socket.
//
// The peer listens on "discord-ipc-<n>" (n = 0 to 9) in the user's runtime
// folder. Each message is a frame: a little-endian 32-bit opcode, a 32-bit
// payload length, then that many bytes of JSON. The client sends a handshake
// with the application ID, then presence updates; the peer answers the
// handshake with a READY dispatch naming the user, and may send errors,
// pings and a close.
//
// Everything from the peer is untrusted: frames longer than kMaxPayload or
// with an unknown opcode end the connection, payloads that are not JSON
// objects are ignored, only a few text fields are read, and texts are
// cleaned of control characters and cut short before anyone logs them. The
// peer must run as the same user. The application ID and presence texts go
// out only as JSON strings.
//
// Thread use: `updateConnection` and `runCallbacks` run on one pumping
// thread; `initialize`, `shutdown` and `updatePresence` may come from any
// thread. One mutex guards the state; handlers run without it held, on the
// thread that calls `runCallbacks`. No runtime values (rt::Ref) are used, so
// the pumping thread never touches the game's objects.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The presence record: texts not set are left out of the message; a
// timestamp of 0 means none.
struct PX_GAME_API DiscordPresence {
  std::optional<std::string> details;
  std::optional<std::string> state;
  std::optional<std::string> largeImageKey;
  std::optional<std::string> largeImageText;
  std::optional<std::string> smallImageKey;
  int64_t startTimestamp = 0;
  int64_t endTimestamp = 0;
};

struct PX_GAME_API DiscordUser {
  std::string userId;
  std::string username;
  std::string discriminator;
};

struct PX_GAME_API DiscordHandlers {
  std::function<void(const DiscordUser&)> ready;
  std::function<void(int32_t code, const std::string& message)> disconnected;
  std::function<void(int32_t code, const std::string& message)> errored;
};

class PX_GAME_API DiscordIpcClient {
 public:
  enum Opcode : uint32_t { HANDSHAKE = 0, FRAME = 1, CLOSE = 2, PING = 3, PONG = 4 };
  static constexpr uint32_t kHeaderSize = 8;
  static constexpr uint32_t kMaxPayload = 64 * 1024 - kHeaderSize;
  // Longest peer text kept for logs.
  static constexpr size_t kMaxText = 128;

  struct Frame {
    uint32_t opcode = 0;
    std::string payload;
  };
  // What a frame from the peer means to the client.
  struct Message {
    enum Kind { NONE, READY, ERROR, CLOSED } kind = NONE;
    DiscordUser user;
    int32_t code = 0;
    std::string message;
  };
  enum class Take { NEED_MORE, FRAME, BROKEN };

  DiscordIpcClient();
  ~DiscordIpcClient();
  DiscordIpcClient(const DiscordIpcClient&) = delete;
  DiscordIpcClient& operator=(const DiscordIpcClient&) = delete;

  // Starts over with this application ID and these handlers; connects on
  // the next updateConnection.
  void initialize(const std::string& applicationId, DiscordHandlers handlers);
  // Says goodbye to the peer if connected, drops the connection and every
  // queued event; nothing is sent afterwards until initialize.
  void shutdown();
  // Connects (retrying with a growing pause while no peer is there), reads
  // what the peer sent, answers pings and sends the latest presence once the
  // peer is ready.
  void updateConnection();
  // Runs the handlers of the events read since the last call.
  void runCallbacks();
  // Keeps the presence to be sent; only the latest one is sent, and it is
  // sent again after a reconnection.
  void updatePresence(const DiscordPresence& presence);

  bool isConnected() const;
  bool isReady() const;

  // The socket paths tried, in order.
  static std::vector<std::string> socketPaths();
  static std::string encodeFrame(uint32_t opcode, std::string_view payload);
  // Takes one frame off the front of `buffer` when it holds a whole one.
  static Take takeFrame(std::string& buffer, Frame& out);
  static Message readMessage(const Frame& frame);
  static std::string handshakeJson(const std::string& applicationId);
  static std::string presenceJson(const DiscordPresence& presence, int64_t pid, uint64_t nonce);
  // Printable text of at most kMaxText bytes (control characters dropped).
  static std::string cleanText(std::string_view text);

 private:
  struct Event {
    Message::Kind kind;
    DiscordUser user;
    int32_t code;
    std::string message;
  };
  bool connectLocked();
  void closeLocked();
  void flushLocked();
  void dropConnectionLocked(int32_t code, const std::string& message);

  mutable std::mutex mutex_;
  bool initialized_ = false;
  std::string applicationId_;
  DiscordHandlers handlers_;
  int fd_ = -1;
  bool ready_ = false;
  std::string in_;
  std::string out_;
  // The latest presence, sent once per session with the peer.
  std::optional<DiscordPresence> presence_;
  bool presenceSent_ = false;
  std::vector<Event> events_;
  uint64_t nonce_ = 0;
  double nextAttempt_ = 0;
  double backoff_ = 0;
  bool noPeerLogged_ = false;
};

}  // namespace game
