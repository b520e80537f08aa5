// Rich presence against a socket peer of the test's own: the handshake, the
// READY answer, presence updates, a change of application ID, the goodbye;
// and what the client does with a peer that breaks the rules or is absent.
#include <gtest/gtest.h>

#include <cmath>

#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Record.h"
#include "runtime/json/Json.h"
#include "runtime/sys/Log.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/DiscordIpcClient.h"
#include "source/backend/Mods.h"

using game::DiscordClient;
using game::DiscordIpcClient;
using game::DiscordPresence;
using game::DiscordUser;
using Frame = DiscordIpcClient::Frame;

namespace {

namespace fs = std::filesystem;

// Waits for a condition that another thread makes true.
bool eventually(const std::function<bool()>& cond, int ms = 5000) {
  // Runs cond on the calling thread about every 5 ms, so it may pump a client as well as look at a
  // result. The steady clock keeps the deadline right if the system time is changed.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One last look after the deadline: a condition that came true during the last sleep still
  // counts, and with ms = 0 it is still tried once.
  return cond();
}

// The discriminator "0" stands for no tag, so the log line expected for this user is "(lantern)"
// and not "(lantern#0)".
const char* kReady =
    R"({"cmd":"DISPATCH","evt":"READY","data":{"v":1,"user":{"id":"42","username":"lantern","discriminator":"0"}}})";

// Listens at discord-ipc-0 in its own folder, takes connections one after
// another, records every frame and answers a handshake with `onHandshake`
// (READY by default). Only plain C++ types cross to the test thread.
class Peer {
 public:
  // The socket is bound and listening before the thread starts, so a client that connects right
  // after the constructor finds it, even if the thread has not yet run.
  explicit Peer(fs::path dir) : dir_(std::move(dir)) {
    fs::create_directories(dir_);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = (dir_ / "discord-ipc-0").string();
    // One byte less than the array is copied and addr starts zeroed, so the path stays terminated.
    // The folder's path has to be short enough for sun_path, or the name is cut.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::listen(fd_, 4), 0);
    thread_ = std::thread([this] { run(); });
  }
  // The thread polls fd_, so it is joined before the socket is closed. Its polls time out after 10
  // or 20 ms, which is how soon it sees stop_ when nothing arrives.
  ~Peer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  // Called on the peer's thread without a lock: a test that wants another answer must set it
  // before its client connects.
  std::function<std::string()> onHandshake = [] { return DiscordIpcClient::encodeFrame(DiscordIpcClient::FRAME, kReady); };

  // Hands out a copy made under the lock, so the caller can go through it while the peer's thread
  // records more.
  std::vector<Frame> frames() {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
  }
  // Keeps the order of arrival over all connections, so index 1 of the handshakes is the second
  // session's.
  std::vector<Frame> framesOf(uint32_t opcode) {
    std::vector<Frame> out;
    for (Frame& f : frames())
      if (f.opcode == opcode) out.push_back(f);
    return out;
  }
  int connections() const { return connections_; }
  // Bytes to send on the open connection.
  void send(std::string bytes) {
    // Only queues: serve() writes the bytes out on its next round, and bytes queued while nobody
    // is connected wait for the next connection. The lock is not recursive, so serve() must not
    // hold it when it calls this.
    std::lock_guard<std::mutex> lock(mutex_);
    outbox_ += bytes;
  }

 private:
  // One connection is served to its end before the next is accepted; a client that reconnects
  // meanwhile waits in the listen queue. Frames of an old session are therefore recorded before
  // those of the new one.
  void run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      ++connections_;
      serve(c);
      ::close(c);
    }
  }
  void serve(int c) {
    // Local to the connection, so half a frame left by one client is not put in front of the next
    // one's bytes.
    std::string in;
    while (!stop_) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // MSG_NOSIGNAL turns a write to a client that has hung up into an error return, where a
        // SIGPIPE would end the whole test process.
        if (!outbox_.empty()) {
          (void)!::send(c, outbox_.data(), outbox_.size(), MSG_NOSIGNAL);
          outbox_.clear();
        }
      }
      pollfd p{c, POLLIN, 0};
      // The short timeout brings the loop back to the outbox and to stop_ while the client is
      // silent.
      if (::poll(&p, 1, 10) <= 0) continue;
      char buf[4096];
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      // Zero is the client's orderly close, less than zero an error; both end the session.
      if (n <= 0) return;
      in.append(buf, size_t(n));
      Frame f;
      // One read may hold several frames or only part of one. takeFrame removes each whole frame
      // from the front, and what is left waits for the next read.
      while (DiscordIpcClient::takeFrame(in, f) == DiscordIpcClient::Take::FRAME) {
        {
          // The lock ends with this block, since send() below takes it again. Recording before
          // answering also means a client that has its READY already has its handshake in frames_.
          std::lock_guard<std::mutex> lock(mutex_);
          frames_.push_back(f);
        }
        if (f.opcode == DiscordIpcClient::HANDSHAKE) send(onHandshake());
        // Leaving here makes run() close the socket and turn to the next client.
        if (f.opcode == DiscordIpcClient::CLOSE) return;
      }
    }
  }

  fs::path dir_;
  int fd_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  // Guards frames_ and outbox_, which both threads use; the stop flag and the connection count are
  // atomics and need no lock.
  std::mutex mutex_;
  std::vector<Frame> frames_;
  std::string outbox_;
};

// For payloads that are a JSON object only: the result of the cast is used without a check.
rt::Ref<rt::Record> json(const Frame& f) { return rt::Ref<rt::Record>(rt::Json::parse(f.payload).asObject()->as<rt::Record>()); }

// Walks down nested records key by key. Once a step gives null the rest of the path stays null, so
// a test can ask for args, activity, timestamps, end without checking each level.
rt::Value at(const rt::Ref<rt::Record>& r, std::initializer_list<const char*> path) {
  rt::Value v(r);
  for (const char* k : path) {
    rt::Record* rec = v.isNull() ? nullptr : v.asObject()->as<rt::Record>();
    v = rec ? rec->get(k) : rt::Value();
  }
  return v;
}

struct Discord : ::testing::Test {
  // The process ID in the name keeps test processes that run at the same time off each other's
  // sockets.
  fs::path dir = fs::temp_directory_path() / ("gt-discord-" + std::to_string(::getpid()));
  // Guards logs, as the hook may be called from the client's loop as well as from the test's
  // thread.
  std::mutex logMutex;
  std::vector<std::string> logs;
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    // The hook captures the fixture, so TearDown has to take it away before the fixture is gone.
    rt::Log::setHook([this](std::string_view, int32_t, std::string_view m) {
      std::lock_guard<std::mutex> lock(logMutex);
      logs.emplace_back(m);
    });
  }
  void TearDown() override {
    // The client's state is static and outlives a test, so the loop is ended and the ID reset
    // here. This comes before the hook is removed, so that what the loop still logs finds a live
    // fixture.
    if (DiscordClient::isInitialized) DiscordClient::shutdown();
    DiscordClient::resetClientID();
    rt::Log::setHook(nullptr);
    fs::remove_all(dir);
  }
  int logged(const std::string& prefix) {
    std::lock_guard<std::mutex> lock(logMutex);
    int n = 0;
    // rfind with position 0 matches at the start of the line only; each match adds 1, so the
    // result counts lines and shows a message logged twice.
    for (auto& l : logs) n += l.rfind(prefix, 0) == 0;
    return n;
  }
};

}  // namespace

TEST_F(Discord, TalksToThePeerFromHandshakeToGoodbye) {
  Peer peer(dir);
  DiscordClient::initialize();
  ASSERT_TRUE(DiscordClient::isInitialized);
  // The first FRAME is the client's reaction to READY, so once it is here the handshake has been
  // recorded too and can be read without waiting.
  ASSERT_TRUE(eventually([&] { return !peer.framesOf(DiscordIpcClient::FRAME).empty(); }));
  auto hello = peer.framesOf(DiscordIpcClient::HANDSHAKE);
  ASSERT_EQ(hello.size(), 1u);
  EXPECT_EQ(at(json(hello[0]), {"client_id"}).toString(), DiscordClient::_defaultID);
  EXPECT_EQ(at(json(hello[0]), {"v"}).toInt(), 1);

  // The READY answer logs the user and sends the menus' presence.
  auto first = json(peer.framesOf(DiscordIpcClient::FRAME)[0]);
  EXPECT_EQ(at(first, {"cmd"}).toString(), "SET_ACTIVITY");
  EXPECT_EQ(at(first, {"args", "pid"}).toInt(), ::getpid());
  EXPECT_EQ(at(first, {"args", "activity", "details"}).toString(), "In the Menus");
  EXPECT_EQ(at(first, {"args", "activity", "assets", "large_image"}).toString(), "icon");
  EXPECT_EQ(at(first, {"args", "activity", "assets", "large_text"}).toString(), "Engine Version: 0.1");
  EXPECT_TRUE(at(first, {"args", "activity", "state"}).isNull());
  EXPECT_TRUE(at(first, {"args", "activity", "timestamps"}).isNull());
  EXPECT_EQ(logged("(Discord) Connected to User (lantern)"), 1);
  EXPECT_EQ(logged("Discord Client initialized"), 1);

  // No start time and an end of 90000 ms: the end goes out as 90000 / 1000 = 90 seconds, counted
  // from zero and not from now.
  DiscordClient::changePresence(std::string("Ember Road"), std::string("Hard"), std::string("ember"), false, 90000.0);
  ASSERT_TRUE(eventually([&] { return peer.framesOf(DiscordIpcClient::FRAME).size() == 2; }));
  auto second = json(peer.framesOf(DiscordIpcClient::FRAME)[1]);
  EXPECT_EQ(at(second, {"args", "activity", "details"}).toString(), "Ember Road");
  EXPECT_EQ(at(second, {"args", "activity", "state"}).toString(), "Hard");
  EXPECT_EQ(at(second, {"args", "activity", "assets", "small_image"}).toString(), "ember");
  EXPECT_EQ(at(second, {"args", "activity", "timestamps", "end"}).toInt(), 90);
  // Each command carries a nonce of its own, also when the same session sends them.
  EXPECT_NE(at(second, {"nonce"}).toString(), at(first, {"nonce"}).toString());

  // A mod's ID goes out as the text it is; the last presence follows it.
  const std::string modID = "7\",\"v\":2,\"x\":\"";
  // The ID holds quotes and commas: pasted unescaped into the handshake it would end the string
  // and add a second "v" of 2. Read back whole, with "v" still 1, it shows that the text was
  // escaped.
  DiscordClient::set_clientID(modID);
  ASSERT_TRUE(eventually([&] { return peer.framesOf(DiscordIpcClient::HANDSHAKE).size() == 2; }));
  auto again = json(peer.framesOf(DiscordIpcClient::HANDSHAKE)[1]);
  EXPECT_EQ(at(again, {"client_id"}).toString(), modID);
  EXPECT_EQ(at(again, {"v"}).toInt(), 1);
  EXPECT_EQ(peer.framesOf(DiscordIpcClient::CLOSE).size(), 1u);  // the old session said goodbye
  ASSERT_TRUE(eventually([&] {
    for (const Frame& f : peer.framesOf(DiscordIpcClient::FRAME))
      if (at(json(f), {"args", "activity", "details"}).toString() == "Ember Road") return true;
    return false;
  }));
  const size_t handshakes = peer.framesOf(DiscordIpcClient::HANDSHAKE).size();
  DiscordClient::set_clientID(modID);  // the same ID: nothing restarts
  // Nothing can be waited for when nothing should happen, so the test gives a restart time to show
  // itself and then compares the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(peer.framesOf(DiscordIpcClient::HANDSHAKE).size(), handshakes);

  DiscordClient::shutdown();
  EXPECT_FALSE(DiscordClient::isInitialized);
  // Two goodbyes in all: one from the change of ID and one from this shutdown.
  ASSERT_TRUE(eventually([&] { return peer.framesOf(DiscordIpcClient::CLOSE).size() == 2; }));
  EXPECT_FALSE(DiscordClient::connection().isConnected());
}

TEST_F(Discord, ShutdownEndsTheLoopAndRestartingLeavesOneConnection) {
  Peer peer(dir);
  DiscordClient::initialize();
  DiscordClient::initialize();  // a second start replaces the first loop
  ASSERT_TRUE(eventually([&] { return DiscordClient::connection().isReady(); }));
  // Time for a loop left over from the first start to show itself by connecting or sending again.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  // Each accepted connection must have brought exactly one handshake.
  EXPECT_EQ(int(peer.framesOf(DiscordIpcClient::HANDSHAKE).size()), peer.connections());
  DiscordClient::shutdown();
  ASSERT_TRUE(eventually([&] { return peer.framesOf(DiscordIpcClient::CLOSE).size() == 1; }));
  // Taken after the goodbye has arrived, so any frame beyond this number was sent by a loop that
  // outlived the shutdown.
  const int frames = int(peer.frames().size());
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // no loop pumps any more
  EXPECT_EQ(int(peer.frames().size()), frames);
}

TEST_F(Discord, NoPeerMeansOneLogLineAndNothingElse) {
  // A client of its own, outside DiscordClient and its loop: the test calls updateConnection and
  // runCallbacks itself. No Peer is made, so the folder holds no socket.
  DiscordIpcClient client;
  int events = 0;
  game::DiscordHandlers h;
  h.disconnected = [&](int32_t, const std::string&) { ++events; };
  h.errored = [&](int32_t, const std::string&) { ++events; };
  client.initialize("1", h);
  client.updatePresence(DiscordPresence{});
  // The second round comes 600 ms after the first and the third right after that, so neither a
  // later try nor a quick one may add a log line.
  for (int round = 0; round < 3; ++round) {
    client.updateConnection();
    client.runCallbacks();
    std::this_thread::sleep_for(std::chrono::milliseconds(round == 0 ? 600 : 0));
  }
  EXPECT_FALSE(client.isConnected());
  EXPECT_EQ(logged("Discord: "), 1);
  // A connection that never came about is neither an error event nor a disconnect.
  EXPECT_EQ(events, 0);
  client.shutdown();
}

TEST_F(Discord, PeerTextIsCleanedAndBrokenFramingEndsTheSession) {
  Peer peer(dir);
  // Everything arrives in one burst after the handshake: text that is no JSON, JSON that is no
  // object, a ping, READY, then an error. The first two must be passed over without ending the
  // session, or READY would not be seen.
  peer.onHandshake = [] {
    return DiscordIpcClient::encodeFrame(DiscordIpcClient::FRAME, "not json") +
           DiscordIpcClient::encodeFrame(DiscordIpcClient::FRAME, "[1,2]") +
           DiscordIpcClient::encodeFrame(DiscordIpcClient::PING, "p1") +
           DiscordIpcClient::encodeFrame(
               DiscordIpcClient::FRAME,
               R"({"cmd":"DISPATCH","evt":"READY","data":{"user":{"username":"a\u001b[31mb\nc","discriminator":1234}}})") +
           DiscordIpcClient::encodeFrame(DiscordIpcClient::FRAME,
                                         R"({"evt":"ERROR","data":{"code":4000,"message":"bad\tthing"}})");
  };
  DiscordIpcClient client;
  std::vector<std::string> seen;
  game::DiscordHandlers h;
  h.ready = [&](const DiscordUser& u) { seen.push_back("ready " + DiscordClient::connectedLine(u)); };
  h.errored = [&](int32_t code, const std::string& m) { seen.push_back("error " + std::to_string(code) + " " + m); };
  h.disconnected = [&](int32_t code, const std::string&) { seen.push_back("closed " + std::to_string(code)); };
  client.initialize("1", h);
  ASSERT_TRUE(eventually([&] {
    client.updateConnection();
    client.runCallbacks();
    return seen.size() >= 2;
  }));
  // The escape character and the newline are taken out and the printable "[31m" stays. The
  // discriminator came as a number and is shown as text.
  EXPECT_EQ(seen[0], "ready (Discord) Connected to User (a[31mbc#1234)");
  EXPECT_EQ(seen[1], "error 4000 badthing");
  ASSERT_TRUE(eventually([&] { return !peer.framesOf(DiscordIpcClient::PONG).empty(); }));
  EXPECT_EQ(peer.framesOf(DiscordIpcClient::PONG)[0].payload, "p1");

  // A header that claims a huge payload: the client hangs up at once.
  std::string huge(8, '\0');
  // The header is two little-endian 32-bit numbers, opcode then length. Byte 7 is the length's
  // highest, so 0x40 there claims 0x40000000 bytes, 1 GiB, with none of them following.
  huge[0] = 1;
  huge[7] = 0x40;
  peer.send(huge);
  ASSERT_TRUE(eventually([&] {
    client.updateConnection();
    client.runCallbacks();
    return seen.size() >= 3;
  }));
  EXPECT_EQ(seen[2], "closed -1");
  EXPECT_FALSE(client.isConnected());
  client.shutdown();
}

TEST(DiscordFrames, TakeFrameTakesWholeFramesOnly) {
  // Eight bytes of header and two of payload, ten in all: the cut at 7 below ends inside the
  // header, the cut at 9 one byte short of the payload.
  const std::string one = DiscordIpcClient::encodeFrame(1, "{}");
  const std::string two = DiscordIpcClient::encodeFrame(3, "ab");
  std::string bad = one;
  bad[0] = 9;  // no such opcode
  std::string tooLong = DiscordIpcClient::encodeFrame(1, "");
  // Byte 6 is the third byte of the length, so a 1 there is 1 << 16.
  tooLong[6] = 1;  // 65536 bytes
  struct Case {
    std::string buffer;
    DiscordIpcClient::Take want;
    uint32_t opcode;
    std::string payload, rest;
  } cases[] = {
      {"", DiscordIpcClient::Take::NEED_MORE, 0, "", ""},
      {one.substr(0, 7), DiscordIpcClient::Take::NEED_MORE, 0, "", one.substr(0, 7)},
      {one.substr(0, 9), DiscordIpcClient::Take::NEED_MORE, 0, "", one.substr(0, 9)},
      {one, DiscordIpcClient::Take::FRAME, 1, "{}", ""},
      {one + two, DiscordIpcClient::Take::FRAME, 1, "{}", two},
      {bad, DiscordIpcClient::Take::BROKEN, 0, "", bad},
      {tooLong, DiscordIpcClient::Take::BROKEN, 0, "", tooLong},
  };
  for (Case& c : cases) {
    Frame f;
    // A copy, because takeFrame eats from the buffer it is given.
    std::string buf = c.buffer;
    EXPECT_EQ(DiscordIpcClient::takeFrame(buf, f), c.want) << c.buffer.size();
    if (c.want == DiscordIpcClient::Take::FRAME) {
      EXPECT_EQ(f.opcode, c.opcode);
      EXPECT_EQ(f.payload, c.payload);
    }
    // Only a whole frame is removed. Too few bytes or a broken header leave the buffer as it was,
    // so more bytes can be appended to an unfinished frame.
    EXPECT_EQ(buf, c.rest);
  }
}

TEST(DiscordFrames, ConnectedLineShowsOnlyARealDiscriminator) {
  struct Case {
    const char *disc, *want;
  } cases[] = {
      {"0", "(Discord) Connected to User (wisp)"},
      {"", "(Discord) Connected to User (wisp)"},
      {"1234", "(Discord) Connected to User (wisp#1234)"},
      {"x1", "(Discord) Connected to User (wisp#x1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(DiscordClient::connectedLine({"", "wisp", c.disc}), c.want) << c.disc;
  EXPECT_EQ(DiscordIpcClient::cleanText(std::string(300, 'a')).size(), DiscordIpcClient::kMaxText);
  // One letter short of the limit plus two bytes is one byte too many. A plain cut would keep the
  // lone first byte of the é, which is not valid UTF-8.
  std::string cut(DiscordIpcClient::kMaxText - 1, 'a');
  cut += "\xC3\xA9";  // an é cut in half at the limit is dropped whole
  EXPECT_EQ(DiscordIpcClient::cleanText(cut), std::string(DiscordIpcClient::kMaxText - 1, 'a'));
}

TEST(DiscordPresenceRecord, TimestampsFollowTheArguments) {
  const double now = double(std::time(nullptr));
  struct Case {
    bool hasStart;
    std::optional<double> end;
    bool startNow;
    // A positive endFromNow is seconds after the start, a negative one means no end at all, and 0
    // hands over to endAbsolute. So {true, 90000.0} wants start + 90, and -5500 ms without a start
    // wants -5, the fraction dropped toward zero.
    double endFromNow, endAbsolute;  // one of the two is used
  } cases[] = {
      {true, 90000.0, true, 90, 0},
      {false, 90000.0, false, 0, 90},
      {true, std::nullopt, true, -1, 0},
      {true, 0.0, true, -1, 0},
      {false, -5500.0, false, 0, -5},
      // A script's times past any clock: none, or the end of the record's range.
      {false, std::nan(""), false, 0, 0},
      {false, 1e300, false, 0, 9.2e18},
      {false, -1e300, false, 0, -9.2e18},
      {false, -HUGE_VAL, false, 0, -9.2e18},
  };
  for (const Case& c : cases) {
    // No client is running here: the call fills the presence, and getPresence reads it back
    // without a peer.
    DiscordClient::changePresence(std::nullopt, std::nullopt, std::nullopt, c.hasStart, c.end);
    DiscordPresence p = DiscordClient::getPresence();
    EXPECT_EQ(p.details, "In the Menus");
    // Within five seconds, as the clock moves on between the reading of now and the call.
    if (c.startNow) EXPECT_NEAR(double(p.startTimestamp), now, 5);
    else EXPECT_EQ(p.startTimestamp, 0);
    if (c.endFromNow > 0) EXPECT_EQ(p.endTimestamp, p.startTimestamp + int64_t(c.endFromNow));
    else if (c.endFromNow < 0) EXPECT_EQ(p.endTimestamp, 0);
    else EXPECT_EQ(p.endTimestamp, int64_t(c.endAbsolute));
  }
}

TEST_F(Discord, AModsPackMayBringItsOwnApplicationID) {
  // The packs are found relative to the working folder, which belongs to the whole process, so it
  // is put back at the end.
  const fs::path back = fs::current_path();
  fs::create_directories(dir / "game/mods/lantern");
  for (const char* m : {"plain", "number", "short"}) fs::create_directories(dir / "game/mods" / m);
  {
    // Single quotes, a bare key, a comment and a trailing comma: the pack is read leniently. Each
    // temporary stream closes at its semicolon, so the file is complete before it is loaded.
    std::ofstream(dir / "game/mods/lantern/pack.json") << "{\n  discordRPC: '123456789012345678', // ours\n}";
    // Above 2^53 = 9007199254740992 a double no longer holds every whole number, so these digits
    // cannot be relied on. The ID in the next pack is 2^52 and is exact.
    std::ofstream(dir / "game/mods/number/pack.json") << "{\"discordRPC\": 123456789012345678}";
    std::ofstream(dir / "game/mods/short/pack.json") << "{\"discordRPC\": 4503599627370496}";
    std::ofstream(dir / "game/mods/plain/pack.json") << "{\"name\": \"Plain\"}";
  }
  fs::current_path(dir / "game");
  game::Mods::currentModDirectory = "plain";
  DiscordClient::loadModRPC();
  EXPECT_EQ(DiscordClient::get_clientID(), DiscordClient::_defaultID);  // no key: unchanged
  game::Mods::currentModDirectory = "lantern";
  DiscordClient::loadModRPC();
  EXPECT_EQ(DiscordClient::get_clientID(), std::optional<std::string>("123456789012345678"));
  // An ID as a number too long to be exact is refused rather than sent wrong.
  game::Mods::currentModDirectory = "number";
  DiscordClient::loadModRPC();
  // Still the ID of the pack before: a refused one changes nothing.
  EXPECT_EQ(DiscordClient::get_clientID(), std::optional<std::string>("123456789012345678"));
  EXPECT_EQ(logged("The mod's \"discordRPC\" ID is too long"), 1);
  game::Mods::currentModDirectory = "short";
  DiscordClient::loadModRPC();
  EXPECT_EQ(DiscordClient::get_clientID(), std::optional<std::string>("4503599627370496"));
  // The script function without an argument goes back to the default.
  DiscordClient::luaChangeClientID()->call({});
  EXPECT_EQ(DiscordClient::get_clientID(), DiscordClient::_defaultID);
  game::Mods::currentModDirectory = "";
  fs::current_path(back);
}

TEST_F(Discord, CheckFollowsTheSetting) {
  Peer peer(dir);
  game::ClientPrefs::data->discordRPC = true;
  DiscordClient::check();
  EXPECT_TRUE(DiscordClient::isInitialized);
  ASSERT_TRUE(eventually([&] { return DiscordClient::connection().isReady(); }));
  game::ClientPrefs::data->discordRPC = false;
  DiscordClient::check();
  EXPECT_FALSE(DiscordClient::isInitialized);
  DiscordClient::prepare();  // off: nothing starts
  EXPECT_FALSE(DiscordClient::isInitialized);
  // The preferences are shared by the whole process, so the setting is on again for the tests that
  // follow.
  game::ClientPrefs::data->discordRPC = true;
}
