// The video kit plays a real file through libVLC, headless: a video made by
// ffmpeg in a temporary folder (red, then green, then blue, half a second
// each, 64 × 48) is decoded into the sprite's image, its colours read back in
// order, its size reported once and its end fired once. A missing or broken
// file ends too, with a message, instead of hanging.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "prism/display/BitmapData.h"
#include "runtime/Function.h"
#include "runtime/fs/File.h"
#include "runtime/sys/Log.h"
#include "runtime/sys/ModBudget.h"
#include "source/vidkit/PxVideoSprite.h"
#include "support/Patience.h"
#include "TestClip.h"

using game::PxVideo;
using game::PxVideoSprite;

namespace {

namespace fs = std::filesystem;

class Video : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = fs::temp_directory_path() / ("px_vidkit_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    clip = (dir / "colours.mp4").string();
    haveClip = vidtest::makeColourClip(clip);
    PxVideo::init({"--aout=dummy"});
  }
  static void TearDownTestSuite() { fs::remove_all(dir); }
  void SetUp() override {
    if (!PxVideo::get_initialized()) GTEST_SKIP() << "libVLC did not start";
    pixie::PxGraphicCache::reset();
  }
  void TearDown() override { pixie::PxGraphicCache::reset(); }

  // Counts a signal's dispatches.
  static rt::Ref<rt::Function> counter(int& n) {
    return rt::make<rt::NativeFunction>([&n](rt::Args) { ++n; return rt::Value(); });
  }
  // Updates the sprite about 60 times a second until `done` or the time is up.
  template <class Done>
  static bool run(PxVideoSprite& s, Done&& done, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      s.update(1.0 / 60);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    return false;
  }

  static inline fs::path dir;
  static inline std::string clip;
  static inline bool haveClip = false;
};

}  // namespace

TEST_F(Video, PlaysItsFramesInOrderAndEndsOnce) {
  if (!haveClip) GTEST_SKIP() << "no ffmpeg to make the test video";
  auto s = rt::make<PxVideoSprite>();
  int formats = 0, ends = 0;
  s->bitmap->onFormatSetup->add(counter(formats));
  s->bitmap->onEndReached->add(counter(ends));
  ASSERT_TRUE(s->load(clip));
  ASSERT_TRUE(s->bitmap->play());
  std::string seen;
  std::vector<std::pair<int32_t, char>> timed;
  ASSERT_TRUE(run(*s, [&] {
    if (rt::Ref<prism::BitmapData> b = s->bitmap->bitmapData) {
      char c = vidtest::colourName(b->getPixel32(32, 24));
      if (c && (seen.empty() || seen.back() != c)) seen += c;
      if (c) timed.emplace_back(s->bitmap->get_frameNumber(), c);
    }
    return ends > 0;
  })) << "the video did not end";
  EXPECT_EQ(seen, "rgb");
  EXPECT_EQ(formats, 1);
  EXPECT_EQ(ends, 1);
  // The format came before any frame: the sprite shows the video at its own size.
  EXPECT_EQ(s->bitmap->get_videoWidth(), 64);
  EXPECT_EQ(s->bitmap->get_videoHeight(), 48);
  EXPECT_EQ(s->frameWidth, 64);
  ASSERT_TRUE(s->graphic);
  EXPECT_EQ(s->graphic->bitmap.get(), s->bitmap->bitmapData.get());  // the very image the frames go into
  EXPECT_EQ(s->frameHeight, 48);
  // Known colours at known times: frame n shows the clip at (n − 1) / 24 s; two
  // frames of slack at each change allow for a frame libVLC dropped.
  for (auto [n, c] : timed) {
    const char want = n >= 1 && n <= 10 ? 'r' : n >= 15 && n <= 22 ? 'g' : n >= 27 && n <= 36 ? 'b' : c;
    EXPECT_EQ(c, want) << "frame " << n;
  }
  EXPECT_GE(s->bitmap->get_framesDecoded(), 30);
  for (int i = 0; i < 10; ++i) s->update(1.0 / 60);
  EXPECT_EQ(ends, 1);
  s->destroy();
  EXPECT_FALSE(s->bitmap);
}

TEST_F(Video, PauseHoldsTheVideoAndResumeGoesOn) {
  if (!haveClip) GTEST_SKIP() << "no ffmpeg to make the test video";
  auto s = rt::make<PxVideoSprite>();
  int ends = 0;
  s->bitmap->onEndReached->add(counter(ends));
  ASSERT_TRUE(s->load(clip));
  s->bitmap->set_rate(1.5);
  ASSERT_TRUE(s->bitmap->play());
  ASSERT_TRUE(run(*s, [&] { return s->bitmap->get_isPlaying(); }));
  EXPECT_DOUBLE_EQ(s->bitmap->get_rate(), 1.5);
  s->bitmap->pause();
  ASSERT_TRUE(run(*s, [&] { return !s->bitmap->get_isPlaying(); }, 3));
  const double held = s->bitmap->get_time();
  run(*s, [] { return false; }, 0.3);
  EXPECT_NEAR(s->bitmap->get_time(), held, 50);
  EXPECT_EQ(ends, 0);
  s->bitmap->resume();
  EXPECT_TRUE(run(*s, [&] { return ends > 0; }));
}

// The player looks away during a cutscene: the game stands still (auto-pause)
// and so does the video, to go on where it was when the focus comes back;
// without auto-pause it plays on, and a video its owner paused stays paused.
TEST_F(Video, ALostFocusHoldsAPlayingVideoWhileTheGameStandsStill) {
  if (!haveClip) GTEST_SKIP() << "no ffmpeg to make the test video";
  const bool autoPause = pixie::PxG::autoPause;
  for (bool pauses : {true, false}) {
    SCOPED_TRACE(pauses ? "auto-pause" : "no auto-pause");
    pixie::PxG::autoPause = pauses;
    auto s = rt::make<PxVideoSprite>();
    int ends = 0;
    s->bitmap->onEndReached->add(counter(ends));
    ASSERT_TRUE(s->load(clip));
    ASSERT_TRUE(s->bitmap->play());
    ASSERT_TRUE(run(*s, [&] { return s->bitmap->get_isPlaying() && s->bitmap->get_time() > 0; }, pxtest::kPatience));
    pixie::PxG::signals->focusLost.dispatch();
    if (pauses) {
      ASSERT_TRUE(run(*s, [&] { return !s->bitmap->get_isPlaying(); }, pxtest::kPatience));
      const double held = s->bitmap->get_time();
      run(*s, [] { return false; }, 2);  // longer than what is left of the clip
      EXPECT_EQ(ends, 0);
      EXPECT_NEAR(s->bitmap->get_time(), held, 50);
    }
    pixie::PxG::signals->focusGained.dispatch();
    EXPECT_TRUE(run(*s, [&] { return ends > 0; }, pxtest::kPatience));
    s->destroy();
  }
  // Paused by its owner before the focus went: the focus coming back leaves it so.
  pixie::PxG::autoPause = true;
  auto s = rt::make<PxVideoSprite>();
  ASSERT_TRUE(s->load(clip));
  ASSERT_TRUE(s->bitmap->play());
  ASSERT_TRUE(run(*s, [&] { return s->bitmap->get_isPlaying(); }, pxtest::kPatience));
  s->bitmap->pause();
  ASSERT_TRUE(run(*s, [&] { return !s->bitmap->get_isPlaying(); }, pxtest::kPatience));
  pixie::PxG::signals->focusLost.dispatch();
  pixie::PxG::signals->focusGained.dispatch();
  run(*s, [] { return false; }, 0.3);
  EXPECT_FALSE(s->bitmap->get_isPlaying());
  s->destroy();
  pixie::PxG::autoPause = autoPause;
}

TEST_F(Video, AMissingOrBrokenFileEndsWithAMessage) {
  const std::string broken = (dir / "broken.mp4").string();
  std::string junk(4096, '\0');
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = char((i * 2654435761u) >> 13);
  rt::File::saveContent(broken, junk);

  struct Case {
    std::string path;
    bool opens;
  };
  for (const Case& c : {Case{(dir / "nothing-here.mp4").string(), false}, Case{broken, true}}) {
    SCOPED_TRACE(c.path);
    std::vector<std::string> lines;
    rt::Log::setHook([&lines](std::string_view, int32_t, std::string_view m) { lines.emplace_back(m); });
    auto s = rt::make<PxVideoSprite>();
    int ends = 0;
    s->bitmap->onEndReached->add(counter(ends));
    EXPECT_EQ(s->load(c.path), c.opens);
    s->bitmap->play();
    EXPECT_TRUE(run(*s, [&] { return ends > 0; }, 10)) << "no end";
    for (int i = 0; i < 5; ++i) s->update(1.0 / 60);
    EXPECT_EQ(ends, 1);
    rt::Log::setHook(nullptr);
    if (!c.opens) {
      ASSERT_FALSE(lines.empty());
      EXPECT_NE(lines[0].find(c.path), std::string::npos);
      EXPECT_NE(s->bitmap->get_error().find(c.path), std::string::npos);
    }
  }
}

TEST_F(Video, TheEndMayDestroyTheSprite) {
  auto s = rt::make<PxVideoSprite>();
  rt::Ref<PxVideoSprite> hold = s;
  s->bitmap->onEndReached->add(rt::make<rt::NativeFunction>([hold](rt::Args) {
    hold->destroy();
    return rt::Value();
  }));
  s->load((dir / "nothing-here.mp4").string());
  s->update(1.0 / 60);
  EXPECT_FALSE(s->bitmap);
  s->update(1.0 / 60);  // a destroyed sprite updates as nothing
}

TEST_F(Video, TheGeneratedCutscenePlaysToItsEnd) {
#ifdef PX_GAME_DIR
  const std::string file = std::string(PX_GAME_DIR) + "/assets/videos/lampsLit.mp4";
#else
  const std::string file;
#endif
  if (file.empty() || !fs::exists(file)) GTEST_SKIP() << "no generated assets";
  auto s = rt::make<PxVideoSprite>();
  int ends = 0;
  s->bitmap->onEndReached->add(counter(ends));
  ASSERT_TRUE(s->load(file));
  s->bitmap->set_rate(4);  // four seconds of lamps in one
  ASSERT_TRUE(s->bitmap->play());
  uint32_t brightest = 0;
  ASSERT_TRUE(run(*s, [&] {
    if (rt::Ref<prism::BitmapData> b = s->bitmap->bitmapData) {
      const uint32_t p = b->getPixel32(320, 240);
      brightest = std::max(brightest, ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
    }
    return ends > 0;
  }, 15));
  EXPECT_EQ(s->bitmap->get_videoWidth(), 640);
  EXPECT_EQ(s->bitmap->get_videoHeight(), 360);
  EXPECT_GT(brightest, 150u);  // the lit lamps, not a black screen
  EXPECT_GT(s->bitmap->get_framesDecoded(), 10);
}

// A mod's "video" that is a streaming playlist in disguise: libVLC fetched
// the addresses in it (the player's address shown to whoever serves them) or
// crashed on a hostile manifest. Both name a listener of this test; it must
// hear nothing, and the video ends like any that cannot play.
TEST_F(Video, AStreamingPlaylistInTheFileFetchesNothing) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof at;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &len), 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + "/";
  auto called = [listener] {
    pollfd p{listener, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  };

  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"hls.mp4", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:3.0,\n" + base +
                      "segment.ts\n#EXT-X-ENDLIST\n"},
      {"dash.mp4", "<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" mediaPresentationDuration=\"PT3S\" "
                   "minBufferTime=\"PT1S\" profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\"><Period>"
                   "<AdaptationSet mimeType=\"video/mp4\"><Representation id=\"1\" bandwidth=\"1000\" width=\"320\" "
                   "height=\"180\" codecs=\"avc1.42c01e\"><BaseURL>" + base +
                   "video.mp4</BaseURL></Representation></AdaptationSet></Period></MPD>"},
      {"playlist.mp4", "#EXTM3U\n" + base + "entry.mp4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = (dir / c.name).string();
    rt::File::saveContent(file, c.text);
    auto s = rt::make<PxVideoSprite>();
    int ends = 0;
    s->bitmap->onEndReached->add(counter(ends));
    s->load(file);
    s->bitmap->play();
    EXPECT_TRUE(run(*s, [&] { return ends > 0 || called(); }, pxtest::kPatience));
    EXPECT_FALSE(called()) << "libVLC fetched an address of the file";
    // A fetch that came is hung up on: libVLC's stop would wait for its answer.
    while (called()) ::close(::accept(listener, nullptr, nullptr));
    EXPECT_EQ(s->bitmap->get_framesDecoded(), 0);
    s->destroy();
  }
  ::close(listener);
}

// What a mod may put under the name of an MP4 still plays: the containers
// libVLC reads on its own, each with its usual codec.
TEST_F(Video, EveryUsualContainerPlays) {
  struct Case {
    const char* name;
    const char* codec;
  } cases[] = {
      {"h264.mp4", "-c:v libx264 -pix_fmt yuv420p -f mp4"}, {"vp8.mp4", "-c:v libvpx -f webm"},
      {"vp9.mp4", "-c:v libvpx-vp9 -f matroska"},          {"theora.mp4", "-c:v libtheora -f ogg"},
      {"ts.mp4", "-c:v libx264 -pix_fmt yuv420p -f mpegts"}, {"avi.mp4", "-c:v mpeg4 -f avi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = (dir / c.name).string();
    const std::string cmd = std::string("ffmpeg -loglevel error -y -f lavfi -i color=c=blue:s=64x48:r=24:d=1 ") +
                            c.codec + " '" + file + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) {
      std::cout << "no encoder for " << c.name << "\n";
      continue;
    }
    auto s = rt::make<PxVideoSprite>();
    ASSERT_TRUE(s->load(file));
    ASSERT_TRUE(s->bitmap->play());
    EXPECT_TRUE(run(*s, [&] {
      rt::Ref<prism::BitmapData> b = s->bitmap->bitmapData;
      return b && s->bitmap->get_frameNumber() > 0 && vidtest::colourName(b->getPixel32(32, 24)) == 'b';
    }, pxtest::kPatience));
    s->destroy();
  }
}

// A mod's video counts in its memory like its images: frames larger than
// what the mod may still take are refused (the video ends, saying why),
// and frames that fit are counted while they live.
TEST_F(Video, FramesPastTheModsMemoryAreRefused) {
  if (!haveClip) GTEST_SKIP() << "no ffmpeg to make the test video";
  static std::shared_ptr<rt::ModBudget> mod;
  mod = rt::ModBudget::of("mod:vidtest", "mod \"vidtest\"");
  const size_t limit = rt::ModBudget::memoryLimit;
  auto* const ofFile = rt::ModBudget::ofFile;
  rt::ModBudget::ofFile = [](std::string_view) { return mod; };
  const size_t frames = 64 * 48 * 4 * 2;
  for (size_t room : {frames / 2, size_t(1) << 20}) {
    SCOPED_TRACE(room);
    rt::ModBudget::memoryLimit = mod->recount() + room;
    std::vector<std::string> lines;
    rt::Log::setHook([&lines](std::string_view, int32_t, std::string_view m) { lines.emplace_back(m); });
    auto s = rt::make<PxVideoSprite>();
    int ends = 0;
    s->bitmap->onEndReached->add(counter(ends));
    ASSERT_TRUE(s->load(clip));
    ASSERT_TRUE(s->bitmap->play());
    const size_t before = mod->used();
    if (room < frames) {
      EXPECT_TRUE(run(*s, [&] { return ends > 0; }, pxtest::kPatience));
      EXPECT_FALSE(s->bitmap->bitmapData);
      EXPECT_EQ(s->bitmap->get_frameNumber(), 0);  // nothing shown
      EXPECT_NE(s->bitmap->get_error().find("its 64 x 48 frames would take"), std::string::npos)
          << s->bitmap->get_error();
    } else {
      ASSERT_TRUE(run(*s, [&] { return s->bitmap->get_frameNumber() > 0; }, pxtest::kPatience));
      EXPECT_GE(mod->used(), before + frames);
    }
    rt::Log::setHook(nullptr);
    s->destroy();
    s = nullptr;
    EXPECT_EQ(mod->recount(), before);
  }
  rt::ModBudget::memoryLimit = limit;
  rt::ModBudget::ofFile = ofFile;
  mod = nullptr;
}
