/*
 * Steps one local socket to the Discord client as a small state machine that never waits for data.
 * Each updateConnection round connects if needed, queues the handshake, sends what out_ holds,
 * reads into in_, cuts that into frames and turns them into events. runCallbacks later hands those
 * events to the handlers, so reading and reacting stay apart. Methods ending in Locked need the
 * caller to hold mutex_, which is not recursive, so they must not call the public ones. The
 * encoding and parsing helpers are static and touch no connection state.
 */
#include "source/backend/DiscordIpcClient.h"

#include <fcntl.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "runtime/Record.h"
#include "runtime/json/Json.h"
#include "runtime/sys/Log.h"

namespace game {

namespace {

// Retry times are compared with this clock because it never jumps when the system time is changed.
// Its values mean something only relative to each other.
double nowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Pauses between connection attempts while no peer answers.
constexpr double kFirstRetry = 0.5, kLongestRetry = 30.0;

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void writeText(Writer& w, const char* key, const std::optional<std::string>& value) {
  // An unset text leaves its key out altogether, while a set but empty one is still written as "".
  if (!value) return;
  w.Key(key);
  w.String(value->data(), rapidjson::SizeType(value->size()));
}

// A member's text; numbers are read as their decimal text (some peers send
// the discriminator as a number). Anything else gives "".
std::string textOf(const rt::Value& object, const char* key) {
  if (!object.isRecord()) return {};
  const rt::Value v = object.asRecord()->get(key);
  if (v.isString()) return DiscordIpcClient::cleanText(v.asString());
  if (v.isInt()) return std::to_string(v.asInt());
  // The range check comes before the cast, since casting a double that int64_t can't hold is
  // undefined. Up to 2^53 a double holds every whole number exactly. So 1234.0 gives "1234", and
  // 12.5, NaN or 1e300 give "".
  if (v.isFloat() && std::isfinite(v.asFloat()) && std::floor(v.asFloat()) == v.asFloat() &&
      std::fabs(v.asFloat()) <= 9007199254740992.0)
    return std::to_string(int64_t(v.asFloat()));
  return {};
}

int32_t codeOf(const rt::Value& object) {
  if (!object.isRecord()) return 0;
  const rt::Value v = object.asRecord()->get("code");
  return v.isInt() ? v.asInt() : 0;
}

// Gives null for anything that is no record, so lookups can be chained without checks: with "data"
// missing, the user is null too and each of its texts reads as "".
rt::Value memberOf(const rt::Value& object, const char* key) {
  return object.isRecord() ? object.asRecord()->get(key) : rt::Value();
}

}  // namespace

DiscordIpcClient::DiscordIpcClient() = default;

// Closes the socket. The pumping thread must have stopped by now, as it would otherwise use a
// destroyed mutex.
DiscordIpcClient::~DiscordIpcClient() { shutdown(); }

std::vector<std::string> DiscordIpcClient::socketPaths() {
  // The peer's own convention for where it listens.
  std::string dir = "/tmp";
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"}) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset, and the next one is tried.
    if (v && *v) {
      dir = v;
      break;
    }
  }
  // A lone "/" is kept; otherwise one trailing slash goes, so "/tmp/" gives "/tmp/discord-ipc-0".
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  std::vector<std::string> out;
  for (int i = 0; i < 10; ++i) out.push_back(dir + "/discord-ipc-" + std::to_string(i));
  return out;
}

std::string DiscordIpcClient::encodeFrame(uint32_t opcode, std::string_view payload) {
  std::string out(kHeaderSize, '\0');
  const uint32_t len = uint32_t(payload.size());
  // Shifting writes the lowest byte first whatever the byte order of the machine. A payload of 300
  // bytes (0x12C) gets the length bytes 2C 01 00 00.
  for (int i = 0; i < 4; ++i) {
    out[size_t(i)] = char((opcode >> (8 * i)) & 0xFF);
    out[size_t(4 + i)] = char((len >> (8 * i)) & 0xFF);
  }
  out.append(payload);
  return out;
}

// Leaves the buffer and `out` untouched unless it returns FRAME, so the caller can append more
// bytes after NEED_MORE and simply ask again.
DiscordIpcClient::Take DiscordIpcClient::takeFrame(std::string& buffer, Frame& out) {
  if (buffer.size() < kHeaderSize) return Take::NEED_MORE;
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    // Goes from the highest byte down: 2C 01 00 00 reads as 300. Without the uint8_t cast a byte
    // from 0x80 up could be sign-extended and spoil the higher bits.
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(buffer[at + size_t(i)]);
    return v;
  };
  const uint32_t opcode = u32(0), len = u32(4);
  // Must come before the wait for the payload: a huge length would otherwise keep the buffer
  // growing for a frame that never completes. It also keeps kHeaderSize + len from overflowing.
  if (opcode > PONG || len > kMaxPayload) return Take::BROKEN;
  if (buffer.size() < kHeaderSize + len) return Take::NEED_MORE;
  out.opcode = opcode;
  out.payload.assign(buffer, kHeaderSize, len);
  buffer.erase(0, kHeaderSize + len);
  return Take::FRAME;
}

DiscordIpcClient::Message DiscordIpcClient::readMessage(const Frame& frame) {
  Message m;
  if (frame.opcode != FRAME && frame.opcode != CLOSE) return m;
  // The peer's text goes through the runtime's strict reader, which is
  // hardened against hostile input; nothing beyond these few fields is read.
  rt::Value doc;
  const bool object = rt::Json::tryParse(frame.payload, doc) && doc.isRecord();
  // A close counts even when its payload can't be read; the code is then 0 and the message empty.
  if (frame.opcode == CLOSE) {
    m.kind = Message::CLOSED;
    if (object) {
      m.code = codeOf(doc);
      m.message = textOf(doc, "message");
    }
    return m;
  }
  if (!object) return m;
  const std::string evt = textOf(doc, "evt");
  const rt::Value data = memberOf(doc, "data");
  if (evt == "READY" && textOf(doc, "cmd") == "DISPATCH") {
    const rt::Value user = memberOf(data, "user");
    m.kind = Message::READY;
    m.user.userId = textOf(user, "id");
    m.user.username = textOf(user, "username");
    m.user.discriminator = textOf(user, "discriminator");
  } else if (evt == "ERROR") {
    m.kind = Message::ERROR;
    m.code = codeOf(data);
    m.message = textOf(data, "message");
  }
  return m;
}

std::string DiscordIpcClient::handshakeJson(const std::string& applicationId) {
  rapidjson::StringBuffer buf;
  Writer w(buf);
  w.StartObject();
  w.Key("v");
  w.Int(1);
  w.Key("client_id");
  w.String(applicationId.data(), rapidjson::SizeType(applicationId.size()));
  w.EndObject();
  return buf.GetString();
}

std::string DiscordIpcClient::presenceJson(const DiscordPresence& p, int64_t pid, uint64_t nonce) {
  rapidjson::StringBuffer buf;
  Writer w(buf);
  w.StartObject();
  w.Key("cmd");
  w.String("SET_ACTIVITY");
  w.Key("args");
  w.StartObject();
  w.Key("pid");
  w.Int64(pid);
  w.Key("activity");
  w.StartObject();
  writeText(w, "details", p.details);
  writeText(w, "state", p.state);
  // The group is opened only when it gets a member, so no empty "timestamps" object is sent. The
  // same holds for "assets" below.
  if (p.startTimestamp || p.endTimestamp) {
    w.Key("timestamps");
    w.StartObject();
    if (p.startTimestamp) {
      w.Key("start");
      w.Int64(p.startTimestamp);
    }
    if (p.endTimestamp) {
      w.Key("end");
      w.Int64(p.endTimestamp);
    }
    w.EndObject();
  }
  if (p.largeImageKey || p.largeImageText || p.smallImageKey) {
    w.Key("assets");
    w.StartObject();
    writeText(w, "large_image", p.largeImageKey);
    writeText(w, "large_text", p.largeImageText);
    writeText(w, "small_image", p.smallImageKey);
    w.EndObject();
  }
  w.Key("instance");
  w.Bool(false);
  w.EndObject();
  w.EndObject();
  w.Key("nonce");
  const std::string n = std::to_string(nonce);
  w.String(n.data(), rapidjson::SizeType(n.size()));
  w.EndObject();
  return buf.GetString();
}

std::string DiscordIpcClient::cleanText(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Counts only the bytes kept, so dropped control characters don't use up the limit.
    if (out.size() >= kMaxText) break;
    const auto u = uint8_t(c);
    if (u < 0x20 || u == 0x7F) continue;
    out.push_back(c);
  }
  // A multi-byte character cut at the end is dropped whole.
  size_t end = out.size(), i = end;
  while (i > 0 && (uint8_t(out[i - 1]) & 0xC0) == 0x80) --i;
  // After 127 plain letters, a two-byte character loses its second byte to the limit. Its lead
  // byte 0xC3 needs 2 bytes but only 1 is there, so the text is cut back to 127 bytes.
  if (i > 0 && uint8_t(out[i - 1]) >= 0xC0) {
    const uint8_t lead = uint8_t(out[i - 1]);
    const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (end - (i - 1) < need) out.resize(i - 1);
  }
  return out;
}

// Also forgets the stored presence, so updatePresence has to be called after this, not before. An
// open connection is closed without a CLOSE frame; shutdown is what sends one. A next attempt at 0
// lets the following round connect without a pause.
void DiscordIpcClient::initialize(const std::string& applicationId, DiscordHandlers handlers) {
  std::lock_guard<std::mutex> lock(mutex_);
  closeLocked();
  events_.clear();
  presence_.reset();
  applicationId_ = applicationId;
  handlers_ = std::move(handlers);
  initialized_ = true;
  nextAttempt_ = 0;
  backoff_ = kFirstRetry;
}

void DiscordIpcClient::shutdown() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd_ >= 0) {
    // Appended behind whatever is still queued, so a frame already sent in part is completed
    // first. There is one try: bytes the socket doesn't take now are discarded by closeLocked.
    out_ += encodeFrame(CLOSE, "{}");
    flushLocked();
  }
  closeLocked();
  // Has to follow the flush, which may itself queue a CLOSED event when sending fails. Events that
  // runCallbacks has already taken are still delivered.
  events_.clear();
  presence_.reset();
  initialized_ = false;
}

// True from the moment the socket is open, so possibly before the peer has answered the handshake;
// isReady tells that.
bool DiscordIpcClient::isConnected() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fd_ >= 0;
}

bool DiscordIpcClient::isReady() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ready_;
}

// Sends nothing itself. Of several calls between two rounds only the last presence goes out.
void DiscordIpcClient::updatePresence(const DiscordPresence& presence) {
  std::lock_guard<std::mutex> lock(mutex_);
  presence_ = presence;
  presenceSent_ = false;
}

bool DiscordIpcClient::connectLocked() {
  for (const std::string& path : socketPaths()) {
    sockaddr_un addr{};
    // The path must fit together with its ending zero byte, which the copy below includes.
    if (path.size() >= sizeof addr.sun_path) continue;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // The socket is still blocking here, so connect gives its final result at once; it becomes
    // non-blocking only after the peer is accepted.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd);
      continue;
    }
    // Only a peer of our own user may see what we send.
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::geteuid()) {
      ::close(fd);
      RT_TRACE("Discord: " + path + " belongs to another user; not used");
      continue;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    fd_ = fd;
    return true;
  }
  return false;
}

// Both buffers are emptied so that half a frame of the old session can't run into the bytes of the
// next. The presence stays, ready for that session.
void DiscordIpcClient::closeLocked() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ready_ = false;
  in_.clear();
  out_.clear();
}

void DiscordIpcClient::flushLocked() {
  while (fd_ >= 0 && !out_.empty()) {
    // Without MSG_NOSIGNAL, writing to a socket the peer has closed would raise SIGPIPE, which by
    // default ends the whole program.
    ssize_t n = ::send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL);
    if (n > 0) {
      // The socket may take only part of the data; the remainder keeps its place at the front.
      out_.erase(0, size_t(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;  // the rest goes on the next round
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      dropConnectionLocked(-1, "the connection was lost");
      return;
    }
  }
}

void DiscordIpcClient::dropConnectionLocked(int32_t code, const std::string& message) {
  // Read before closeLocked resets fd_, so a CLOSED event is queued only for a connection that was
  // really open.
  const bool wasOpen = fd_ >= 0;
  closeLocked();
  if (wasOpen) events_.push_back({Message::CLOSED, {}, code, message});
  nextAttempt_ = nowSeconds() + backoff_;
}

void DiscordIpcClient::updateConnection() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!initialized_) return;
  if (fd_ < 0) {
    const double now = nowSeconds();
    if (now < nextAttempt_) return;
    if (!connectLocked()) {
      // The pause is used first and doubled afterwards, so failed attempts are followed by 0.5, 1,
      // 2, 4, 8, 16 and then 30 seconds.
      nextAttempt_ = now + backoff_;
      backoff_ = std::min(backoff_ * 2, kLongestRetry);
      if (!noPeerLogged_) {
        // Nothing resets this flag, so the line is logged once for the life of the object.
        noPeerLogged_ = true;
        RT_TRACE("Discord: no client is running; rich presence stays off until one is");
      }
      return;
    }
    backoff_ = kFirstRetry;
    // out_ is empty after a close, which makes the handshake the first bytes of the session.
    // Presences wait until READY arrives.
    out_ += encodeFrame(HANDSHAKE, handshakeJson(applicationId_));
  }
  flushLocked();
  // Read what is there, without waiting.
  char chunk[4096];
  while (fd_ >= 0) {
    ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n > 0) {
      in_.append(chunk, size_t(n));
      // The limit is 4 * 65536 = 262144 bytes. It keeps a peer that sends without pause from
      // holding this loop; what is left in the socket is read next round.
      if (in_.size() > 4 * (kMaxPayload + kHeaderSize)) break;  // handle these first
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    dropConnectionLocked(-1, "the client closed the connection");
    return;
  }
  Frame frame;
  while (fd_ >= 0) {
    Take t = takeFrame(in_, frame);
    if (t == Take::NEED_MORE) break;
    if (t == Take::BROKEN) {
      dropConnectionLocked(-1, "the client sent a malformed frame");
      return;
    }
    if (frame.opcode == PING) {
      // The answer repeats the ping's payload and leaves with the flush at the end of the round.
      out_ += encodeFrame(PONG, frame.payload);
      continue;
    }
    Message m = readMessage(frame);
    if (m.kind == Message::CLOSED) {
      closeLocked();
      nextAttempt_ = nowSeconds() + backoff_;
      events_.push_back({Message::CLOSED, {}, m.code, m.message});
      return;
    }
    if (m.kind == Message::READY) {
      // A new session: the peer knows nothing of earlier presences.
      ready_ = true;
      presenceSent_ = false;
    }
    if (m.kind != Message::NONE) events_.push_back({m.kind, std::move(m.user), m.code, std::move(m.message)});
  }
  if (ready_ && presence_ && !presenceSent_) {
    out_ += encodeFrame(FRAME, presenceJson(*presence_, int64_t(::getpid()), ++nonce_));
    // Set when the frame is queued, not when it is delivered. If the connection breaks in between,
    // the next READY clears it and the presence goes out again.
    presenceSent_ = true;
  }
  flushLocked();
}

void DiscordIpcClient::runCallbacks() {
  std::vector<Event> events;
  DiscordHandlers handlers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Events and handlers are taken under the lock but run without it, so a handler may call
    // updatePresence, initialize or shutdown without a deadlock. If initialize swaps the handlers
    // meanwhile, events already taken still go to the old ones.
    events.swap(events_);
    handlers = handlers_;
  }
  for (const Event& e : events) {
    switch (e.kind) {
      case Message::READY:
        if (handlers.ready) handlers.ready(e.user);
        break;
      case Message::ERROR:
        if (handlers.errored) handlers.errored(e.code, e.message);
        break;
      case Message::CLOSED:
        if (handlers.disconnected) handlers.disconnected(e.code, e.message);
        break;
      case Message::NONE:
        break;
    }
  }
}

}  // namespace game
