// The demo mod's song with tracks off the usual: when every channel of the
// audio device is taken (a mod's sounds hold them all) as the music should
// start, the instrumental plays unheard and the song keeps its own clock to
// the end.
#include <vector>

#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"

#include "keel/audio/AudioBuffer.h"
#include "keel/audio/AudioDevice.h"
#include "prism/media/Sound.h"
#include "prism/media/SoundChannel.h"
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

}  // namespace
