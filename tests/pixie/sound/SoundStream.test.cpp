// A sound streamed from a file: its length and load callback once the data
// has arrived, and a completion that arrives for a stream the sound has
// already replaced, which must change nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "keel/assets/Async.h"
#include "keel/audio/ToneFiles.h"
#include "pixie/PxG.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "prism/events/Event.h"
#include "prism/media/Sound.h"

using namespace pixie;

namespace {

class SoundStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PxG::sound = rt::make<SoundFrontEnd>();
    dir = tones::tempDir("pxstreamload");
  }
  void TearDown() override {
    PxG::sound->destroy(true);
    PxG::sound = nullptr;
  }
  // A wave file of a tone lasting `seconds`.
  std::string file(const char* name, double seconds) {
    const std::string path = dir + "/" + name;
    tones::writeFile(path, tones::wave(tones::sine(8000, 2, seconds, 220, 0.4), 8000, 2));
    return path;
  }
  // Hands the loads' outcomes over until `done` (or, failing, after half a minute).
  template <class Done>
  bool waitFor(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < until) {
      keel::Async::poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  static rt::Ref<rt::Function> counter(int& n) {
    return rt::fn([&n](rt::Args) {
      ++n;
      return rt::Value();
    });
  }
  std::string dir;
};

}  // namespace

TEST_F(SoundStreamTest, TheLengthAndTheLoadCallbackComeWithTheData) {
  auto s = rt::make<PxSound>();
  int loads = 0;
  s->loadStream(file("short.wav", 0.75), false, false, nullptr, counter(loads));
  EXPECT_EQ(s->get_length(), 0) << "nothing known before the data";
  EXPECT_TRUE(s->exists);
  EXPECT_FALSE(s->get_playing());
  ASSERT_TRUE(waitFor([&] { return loads > 0; }));
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(s->get_length(), 750);
  // Once only: the handler took itself off.
  prism::Event again("complete");
  s->_sound->dispatchEvent(again);
  EXPECT_EQ(loads, 1);
  // The streamed sound plays and reports its own length.
  s->play();
  EXPECT_TRUE(s->get_playing());
}

TEST_F(SoundStreamTest, ACompletionOfAStreamAlreadyReplacedChangesNothing) {
  auto s = rt::make<PxSound>();
  int firstLoads = 0, secondLoads = 0;
  s->loadStream(file("first.wav", 0.5), false, false, nullptr, counter(firstLoads));
  const rt::Ref<prism::Sound> first = s->_sound;
  s->loadStream(file("second.wav", 1.25), false, false, nullptr, counter(secondLoads));
  ASSERT_NE(s->_sound.get(), first.get());
  // The first stream's data arriving now, after the sound moved on.
  prism::Event late("complete");
  first->dispatchEvent(late);
  EXPECT_EQ(firstLoads, 0);
  EXPECT_EQ(s->get_length(), 0);
  ASSERT_TRUE(waitFor([&] { return secondLoads > 0; }));
  keel::Async::poll();
  EXPECT_EQ(firstLoads, 0);
  EXPECT_EQ(secondLoads, 1);
  EXPECT_EQ(s->get_length(), 1250);
}
