// The demo mod's song with tracks off the usual: the player's voices far
// shorter than the music stay ended after their end; and when every channel
// of the audio device is taken (a mod's sounds hold them all) as the music
// should start, the instrumental plays unheard and the song keeps its own
// clock to the end.
#include <chrono>
#include <vector>

#include "keel/assets/Async.h"
#include "keel/audio/AudioBuffer.h"
#include "keel/audio/AudioDevice.h"
#include "keel/audio/ToneFiles.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "prism/media/Sound.h"
#include "prism/media/SoundChannel.h"
#include "support/Patience.h"
#include "tests/game/luasong/LuaSongFixture.h"

using game::PlayState;
using namespace luasongtest;

namespace {

// Channels playing a silent minute until the device gives no more.
struct EveryChannelHeld {
  EveryChannelHeld() {
    auto b = rt::make<keel::AudioBuffer>();
    b->sampleRate = 8000;
    b->channels = 1;
    b->data = rt::make<rt::Bytes>(std::vector<uint8_t>(size_t(8000) * 60 * 2, 0));
    rt::Ref<prism::Sound> hum = prism::Sound::fromAudioBuffer(b);
    for (int i = 0; i < 4096; ++i) {
      rt::Ref<prism::SoundChannel> ch = hum->play(0, 0, nullptr);
      if (!ch) {
        full = true;
        break;
      }
      held.push_back(ch);
    }
  }
  ~EveryChannelHeld() {
    for (const rt::Ref<prism::SoundChannel>& ch : held) ch->stop();
  }
  std::vector<rt::Ref<prism::SoundChannel>> held;
  bool full = false;
};

// Followed, the unplayed music's time of 0 pulled the clock back to the
// start at every step: the song never went on nor ended.
TEST_F(LuaSong, AnInstrumentalThatFindsNoChannelLeavesTheSongItsOwnClock) {
  startSparkTest();
  PlayState& ps = play();
  if (!keel::AudioDevice::get()) GTEST_SKIP() << "no audio device: every sound runs on a silent clock";
  EveryChannelHeld channels;
  if (!channels.full) GTEST_SKIP() << "the audio device gave a channel to every sound";
  ASSERT_TRUE(until([&] { return !ps.startingSong; }, 600)) << "the song never started";
  EXPECT_TRUE(traced("No audio channel for the instrumental")) << said();
  ASSERT_TRUE(pixie::PxG::sound->music);
  EXPECT_FALSE(pixie::PxG::sound->music->get_playing());
  EXPECT_GT(ps.songLength, 0);
  EXPECT_EQ(ps.songLength, pixie::PxG::sound->music->get_length());

  ps.cpuControlled = true;
  ASSERT_TRUE(until([&] { return game::Conductor::songPosition > 3000; }, 400))
      << "the clock stays at " << game::Conductor::songPosition;
  ASSERT_TRUE(until([&] { return ps.endingSong; }, int(ps.songLength / 16) + 600))
      << "the song did not end; at " << game::Conductor::songPosition << " of " << ps.songLength;
  EXPECT_GT(ps.board.totalNotes, 10) << "notes judged on the clock";
  EXPECT_EQ(ps.board.songMisses, 0);
}

// Past their end the voices read time 0, taken for a drift: every step
// resynchronised and played them again from their beginning under the song.
TEST_F(LuaSong, VoicesShorterThanTheMusicStayEndedAfterTheirEnd) {
  tones::writeFile((root / "mods/lanternlab/songs/spark-test/Voices-Player.ogg").string(),
                   tones::wave(tones::sine(22050, 1, 0.5, 330, 0.3), 22050, 1));
  startSparkTest();
  PlayState& ps = play();
  ASSERT_TRUE(ps.vocals);
  ASSERT_NEAR(ps.vocals->get_length(), 500, 1);
  ps.cpuControlled = true;
  ASSERT_TRUE(until([&] { return !ps.startingSong; }, 600)) << "the song never started";
  // The clock follows the music, which plays as fast as the mixer keeps up
  // (slower on a busy machine): frames while the clock still moves, the
  // limit counting from its last move.
  bool playedAgain = false;
  auto stuckFrom = std::chrono::steady_clock::now();
  double last = game::Conductor::songPosition;
  while (game::Conductor::songPosition <= 2500 &&
         std::chrono::steady_clock::now() - stuckFrom < std::chrono::seconds(int(pxtest::kPatience))) {
    frame();
    keel::Async::poll();  // the channels' ends
    if (game::Conductor::songPosition > 1000 && ps.vocals->get_playing()) playedAgain = true;
    if (game::Conductor::songPosition != last) {
      last = game::Conductor::songPosition;
      stuckFrom = std::chrono::steady_clock::now();
    }
  }
  ASSERT_GT(game::Conductor::songPosition, 2500) << "the clock stays at " << game::Conductor::songPosition;
  EXPECT_FALSE(playedAgain) << "the voices played again from " << ps.vocals->get_time();
  // Nor does a seek past their end start them.
  ps.setSongTime(2000);
  EXPECT_FALSE(ps.vocals->get_playing()) << "the voices started from " << ps.vocals->get_time();
}

}  // namespace
