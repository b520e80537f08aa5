// A long song streamed from a file and from a local HTTPS server of the
// test's own: its length, positions after seeking (the meter tells which
// minute is heard), and its end; fetches that stall or break end in
// "ioError", never in a hang.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "keel/assets/Async.h"
#include "keel/audio/AudioDevice.h"
#include "keel/audio/ToneFiles.h"
#include "prism/media/Sound.h"
#include "prism/media/SoundChannel.h"
#include "prism/net/IOErrorEvent.h"
#include "runtime/net/TlsServer.h"

namespace {

constexpr int kRate = 8000;
constexpr int kMinutes = 10;

// Louder by the minute, so that the meter says where the song is.
double loudness(int minute) { return 0.1 + 0.08 * minute; }

std::vector<uint8_t> longSong() {
  std::vector<int16_t> s;
  s.reserve(size_t(kRate) * 60 * kMinutes);
  for (int m = 0; m < kMinutes; ++m) {
    auto part = tones::sine(kRate, 1, 60, 200, loudness(m));
    s.insert(s.end(), part.begin(), part.end());
  }
  return tones::wave(s, kRate, 1);
}

void waitFor(const std::function<bool()>& done, int ms = 10000) {
  auto t0 = std::chrono::steady_clock::now();
  while (!done() && std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(ms)) {
    keel::Async::poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

struct Outcome {
  bool complete = false;
  std::string error;
};

Outcome load(prism::Sound& s, const std::string& url) {
  Outcome o;
  s.on(prism::Event::COMPLETE, [&o](prism::Event&) { o.complete = true; });
  s.on(prism::Event::IO_ERROR, [&o](prism::Event& e) { o.error = static_cast<prism::IOErrorEvent&>(e).text; });
  s.load(rt::Value(url));
  waitFor([&] { return o.complete || !o.error.empty(); }, 20000);
  return o;
}

class SoundStream : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new std::string(tones::tempDir("soundstream"));
    song_ = new std::vector<uint8_t>(longSong());
    tones::writeFile(*dir_ + "/long.wav", *song_);
  }
  static void TearDownTestSuite() {
    delete song_;
    delete dir_;
  }
  void SetUp() override {
    saved_ = prism::Sound::fetchOptions;
    prism::Sound::fetchOptions.trustedPem = server_.certPem;
    prism::Sound::fetchOptions.timeoutMs = 5000;
  }
  void TearDown() override { prism::Sound::fetchOptions = saved_; }

  // Plays a loaded song: seeks into three minutes, then to the last moments.
  void playsThrough(prism::Sound& s, const std::string& from) {
    SCOPED_TRACE(from);
    EXPECT_NEAR(s.get_length(), kMinutes * 60000.0, 1e-6);
    EXPECT_FALSE(s.__buffer);  // never decoded whole
    ASSERT_TRUE(s.__stream);
    int completes = 0;
    auto ch = s.play();
    ASSERT_TRUE(ch);
    ch->on(prism::Event::SOUND_COMPLETE, [&](prism::Event&) { ++completes; });
    bool heard = keel::AudioDevice::available();
    for (int minute : {0, 5, 9}) {
      double at = minute * 60000.0 + 30000;
      ch->set_position(at);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      prism::SoundChannel::updateAll();
      double pos = ch->get_position();
      EXPECT_GE(pos, at) << minute;
      EXPECT_LT(pos, at + 3000) << minute;
      if (heard) {
        EXPECT_NEAR(ch->get_leftPeak(), loudness(minute), 0.02) << minute;
      }
    }
    ch->set_position(kMinutes * 60000.0 - 200);
    waitFor([&] { return completes > 0; });
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(ch->playing());
    EXPECT_NEAR(ch->get_position(), kMinutes * 60000.0, 1e-6);
  }

  static std::string* dir_;
  static std::vector<uint8_t>* song_;
  nettest::TlsServer server_;
  rt::HttpClient::Options saved_;
};

std::string* SoundStream::dir_ = nullptr;
std::vector<uint8_t>* SoundStream::song_ = nullptr;

}  // namespace

TEST_F(SoundStream, ATenMinuteSongPlaysStreamedFromAFile) {
  auto s = rt::make<prism::Sound>();
  Outcome o = load(*s, *dir_ + "/long.wav");
  ASSERT_TRUE(o.complete) << o.error;
  playsThrough(*s, "file");
  // A long file opened by the game's own loads streams as well.
  auto direct = prism::Sound::fromFile(*dir_ + "/long.wav");
  ASSERT_TRUE(direct);
  EXPECT_TRUE(direct->__stream);
}

TEST_F(SoundStream, ATenMinuteSongPlaysStreamedFromAnHttpsServer) {
  std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(song_->size()) + "\r\n\r\n";
  reply.append(song_->begin(), song_->end());
  server_.serve(reply);
  auto s = rt::make<prism::Sound>();
  Outcome o = load(*s, server_.url("/songs/long.wav"));
  ASSERT_TRUE(o.complete) << o.error;
  EXPECT_EQ(server_.lastRequest.rfind("GET /songs/long.wav HTTP/1.1\r\n", 0), 0u);
  playsThrough(*s, "https");
}

TEST_F(SoundStream, FetchesThatStallOrBreakEndInAnError) {
  prism::Sound::fetchOptions.timeoutMs = 700;
  std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(song_->size()) + "\r\n\r\n";
  struct Case {
    const char* name;
    std::string reply;
    bool silent = false;
  } cases[] = {
      {"breaks off", head + std::string(song_->begin(), song_->begin() + 5000)},
      {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"},
      {"not a sound", "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\nhello there!"},
      {"stalls", "", true},  // last: the server keeps silent until the test ends
  };
  for (const Case& c : cases) {
    server_.serve(c.reply, c.silent);
    auto s = rt::make<prism::Sound>();
    Outcome o = load(*s, server_.url("/a.ogg"));
    EXPECT_FALSE(o.complete) << c.name;
    EXPECT_FALSE(o.error.empty()) << c.name;
    EXPECT_FALSE(s->play()) << c.name;
  }
  // Plain http is refused before anything is fetched.
  auto plain = rt::make<prism::Sound>();
  Outcome o = load(*plain, "http://127.0.0.1:9/a.ogg");
  EXPECT_NE(o.error.find("only https"), std::string::npos) << o.error;
}
