// Sound objects and groups over the real audio layer (the null device in the
// test run), and one sound captured through OpenAL Soft's wave output.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "keel/assets/Async.h"
#include "keel/audio/AudioDevice.h"
#include "keel/audio/ToneFiles.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "prism/media/Sound.h"

using namespace pixie;

namespace {

// Makes a mono 16-bit sine in memory, so most tests need no sound file. The amplitude is a
// fraction of full scale.
rt::Ref<prism::Sound> tone(double seconds, double hz = 441, double amp = 0.5) {
  auto b = rt::make<keel::AudioBuffer>();
  b->sampleRate = 44100;
  b->channels = 1;
  std::vector<uint8_t> pcm;
  // The cast keeps the bit pattern of negative samples while they are written as two bytes.
  for (int16_t v : tones::sine(44100, 1, seconds, hz, amp)) tones::put16(pcm, uint16_t(v));
  b->data = rt::make<rt::Bytes>(std::move(pcm));
  return prism::Sound::fromAudioBuffer(b);
}

// Playback runs on the device's own clock, so tests that watch a position must let real time pass.
void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Gives each test its own sound front end. The log is cleared too, so a message found in it was
// written by the test that looks for it.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PxG::sound = rt::make<SoundFrontEnd>();
    PxG::log->clear();
  }
  void TearDown() override {
    PxG::sound->destroy(true);
    PxG::sound = nullptr;
  }
  // A loaded sound; skips when the device gives no channel.
  rt::Ref<PxSound> playing(double seconds = 2) {
    // The sound is returned whether or not it got a channel. Tests that depend on real playback
    // check get_playing() first and skip.
    auto s = rt::make<PxSound>();
    s->loadEmbedded(rt::Value(tone(seconds)));
    s->play();
    return s;
  }
};

}  // namespace

TEST_F(SoundTest, VolumeClampsAndMultipliesWithGroupGlobalAndMute) {
  auto s = rt::make<PxSound>();
  // The setter returns the value it was given, while the stored volume is clamped to 0..1.
  EXPECT_EQ(s->set_volume(2), 2);
  EXPECT_EQ(s->get_volume(), 1);
  s->set_volume(-1);
  EXPECT_EQ(s->get_volume(), 0);

  auto g = rt::make<PxSoundGroup>(0.5);
  s->set_volume(0.8);
  s->set_group(g);
  PxG::sound->set_volume(0.5);
  s->updateTransform();
  // 0.8 (sound) * 0.5 (group) * 0.5 (global) = 0.2.
  EXPECT_NEAR(s->_transform->volume, 0.2, 1e-9);
  // A plain field write, so sounds pick it up at their next updateTransform().
  PxG::sound->muted = true;
  EXPECT_NEAR(s->_transform->volume, 0.2, 1e-9);  // not pushed by itself
  s->updateTransform();
  EXPECT_EQ(s->_transform->volume, 0);
}

// A sound belongs to at most one group, and its own group reference must agree with the groups'
// lists whichever side makes the change.
TEST_F(SoundTest, GroupMembershipFromEitherSide) {
  auto a = rt::make<PxSoundGroup>(), b = rt::make<PxSoundGroup>();
  auto s = rt::make<PxSound>(), stranger = rt::make<PxSound>();
  EXPECT_TRUE(a->add(s));
  EXPECT_FALSE(a->add(s));
  EXPECT_EQ(a->sounds.size(), 1u);
  EXPECT_TRUE(b->add(s));  // moves it
  EXPECT_TRUE(a->sounds.empty());
  EXPECT_EQ(s->get_group().get(), b.get());
  s->set_group(a);  // the setter does the same
  EXPECT_EQ(a->sounds.size(), 1u);
  EXPECT_TRUE(b->sounds.empty());
  EXPECT_TRUE(a->remove(s));
  EXPECT_FALSE(s->get_group());
  // Removing a sound that was never a member reports false, as adding one twice does.
  EXPECT_FALSE(a->remove(stranger));

  s->set_group(a);
  // The group passes its new volume on to its members, so no updateTransform() call is needed
  // here.
  a->set_volume(0.5);  // heard at once
  EXPECT_NEAR(s->_transform->volume, 0.5, 1e-9);
}

TEST_F(SoundTest, LifecycleOfPlayPauseResumeStopAndAutoDestroy) {
  // Without data a sound does not exist yet, and play() on it has no effect.
  auto empty = rt::make<PxSound>();
  EXPECT_FALSE(empty->exists);
  empty->play();
  EXPECT_FALSE(empty->get_playing());

  auto s = playing();
  if (!s->get_playing()) GTEST_SKIP() << "no audio channel";
  EXPECT_TRUE(s->active);
  // Lengths and positions are in milliseconds: 2 seconds is 2000.
  EXPECT_EQ(s->get_length(), 2000);
  // The arguments of an unforced play() are dropped while the sound plays, so 500 must not become
  // its end time.
  s->play(false, 0, 500.0);  // already playing: nothing, endTime kept
  EXPECT_EQ(s->endTime, std::optional<double>(std::nullopt));
  // Long enough for the position to pass 50 ms even if the device starts late.
  sleepMs(120);
  s->pause();
  EXPECT_FALSE(s->get_playing());
  EXPECT_TRUE(s->_paused);
  double at = s->get_time();
  EXPECT_GT(at, 50);
  // The start time of 5000 is ignored because the sound is paused, not stopped.
  s->play(false, 5000);  // resumes at the paused position
  EXPECT_TRUE(s->get_playing());
  EXPECT_NEAR(s->get_time(), at, 1e-9);
  s->pause();
  s->set_time(1500);  // a paused sound continues from the new time
  s->resume();
  // The channel keeps moving after resume(), hence the wide tolerance.
  EXPECT_NEAR(s->_channel->get_position(), 1500, 60);

  s->stop();
  EXPECT_FALSE(s->get_playing());
  EXPECT_EQ(s->get_time(), 0);
  EXPECT_TRUE(s->_sound);  // data kept

  // With this flag set, stop() destroys the sound: it no longer exists and drops its data, unlike
  // the plain stop() above.
  s->autoDestroy = true;
  s->play();
  s->stop();
  EXPECT_FALSE(s->exists);
  EXPECT_FALSE(s->_sound);
}

TEST_F(SoundTest, LoopsBetweenLoopTimeAndEndTimeCallingOnCompleteEachPass) {
  auto s = rt::make<PxSound>();
  int passes = 0;
  s->loadEmbedded(rt::Value(tone(2)), true, false, rt::fn([&](rt::Args) {
                    ++passes;
                    return rt::Value();
                  }));
  // The first pass runs from 0 to the end time of 1100; later passes run from 1000 to 1100, about
  // 100 ms each.
  s->loopTime = 1000;
  s->play(false, 0, 1100.0);
  if (!s->get_playing()) GTEST_SKIP() << "no audio channel";
  // Jumps close to the end time, so the first pass finishes after about 50 ms instead of 1.1
  // seconds.
  s->set_time(1050);
  s->update(0);
  EXPECT_EQ(passes, 0);
  // The end is noticed inside update(), so it is polled. The limit of 40 rounds keeps a stuck
  // sound from hanging the test.
  for (int i = 0; i < 40 && passes == 0; ++i) {
    sleepMs(10);
    s->update(0);
  }
  EXPECT_EQ(passes, 1);
  EXPECT_TRUE(s->get_playing());
  EXPECT_GE(s->_channel->get_position(), 1000);
  EXPECT_LT(s->_channel->get_position(), 1100);
  EXPECT_EQ(s->endTime, std::optional<double>(1100));  // stays in force at every loop
  // The second pass must end by itself, which it can do only if the end time survived the first
  // loop.
  for (int i = 0; i < 40 && passes == 1; ++i) {
    sleepMs(10);
    s->update(0);
  }
  EXPECT_EQ(passes, 2);
}

// Getting the focus back resumes only a sound that the loss of focus itself paused. A pause made
// by a caller, before or during the loss, must hold.
TEST_F(SoundTest, FocusLossKeepsAnEarlierPause) {
  auto s = playing();
  if (!s->get_playing()) GTEST_SKIP() << "no audio channel";
  s->onFocusLost();
  EXPECT_TRUE(s->_paused);
  s->onFocus();
  EXPECT_TRUE(s->get_playing());
  s->pause();
  s->onFocusLost();
  s->onFocus();
  EXPECT_FALSE(s->get_playing());
  EXPECT_TRUE(s->_paused);
  // Paused while out of focus (a script holding its song): still paused when the focus comes back.
  s->resume();
  ASSERT_TRUE(s->get_playing());
  s->onFocusLost();
  s->pause();
  s->onFocus();
  EXPECT_FALSE(s->get_playing());
  // A pause lifted again before the next loss of focus lets the sound come back with it.
  s->resume();
  s->onFocusLost();
  s->onFocus();
  EXPECT_TRUE(s->get_playing());
}

TEST_F(SoundTest, ProximitySetsVolumeAndPan) {
  struct Case {
    double sx, tx, ty;
    double volume, pan;
  } cases[] = {{0, 0, 0, 1, 0}, {0, 100, 0, 0, -1}, {0, 150, 0, 0, -1}, {-50, 0, 0, 0.5, -0.5}, {0, 0, 50, 0.5, 0}};
  // Within the radius of 100, volume is 1 - distance / 100 and pan is (sound x - target x) / 100,
  // both limited to their ranges. A sound at -50 with the target at 0 gives volume 0.5 and pan
  // -0.5. At distance 150 the volume stays 0 and the pan -1. A purely vertical distance lowers the
  // volume but leaves the pan at 0.
  for (const Case& c : cases) {
    auto s = playing();
    if (!s->get_playing()) GTEST_SKIP() << "no audio channel";
    auto target = rt::make<PxObject>(c.tx, c.ty);
    s->proximity(c.sx, 0, target, 100, true);
    // The distance is worked out in update(), so one step is needed before the values can be read.
    s->update(0);
    EXPECT_NEAR(s->_transform->volume, c.volume, 1e-9) << c.sx << "," << c.tx << "," << c.ty;
    EXPECT_NEAR(s->get_pan(), c.pan, 1e-9) << c.sx << "," << c.tx << "," << c.ty;
  }
}

TEST_F(SoundTest, LoadingResetsPitchAndUnknownIdsAreReported) {
  auto s = rt::make<PxSound>();
  s->loadEmbedded(rt::Value(tone(0.2)));
  s->set_pitch(1.5);
  s->loadEmbedded(rt::Value(tone(0.2)));
  EXPECT_EQ(s->get_pitch(), 1);
  s->loadEmbedded(rt::Value());  // null: nothing changes
  EXPECT_TRUE(s->_sound);
  // Unlike null, an unknown ID drops the data loaded before, yet the sound object itself goes on
  // existing.
  s->loadEmbedded(rt::Value(std::string("no/such/sound")));
  EXPECT_TRUE(PxG::log->contains("Could not find a Sound asset with an ID of 'no/such/sound'."));
  EXPECT_FALSE(s->_sound);
  EXPECT_TRUE(s->exists);
  EXPECT_EQ(s->toString(), "(playing: false | time: 0 | length: 0 | volume: 1)");
}

TEST_F(SoundTest, ASecondFadeCancelsTheFirst) {
  auto s = playing();
  s->fadeOut(2, 0);
  // Held here because the sound replaces its own reference when the next fade starts.
  rt::Ref<PxTween> first = s->fadeTween;
  s->fadeIn(1, 0, 1);
  EXPECT_NE(first.get(), s->fadeTween.get());
  EXPECT_TRUE(first->finished || !first->active);
  auto manager = PxTween::globalManager;
  // The tweens are stepped by hand. Halfway through the one-second fade-in the volume is 0.5; the
  // first fade, going from 1 to 0 over two seconds, would be writing 0.75 at this point.
  manager->update(0.5);
  EXPECT_NEAR(s->get_volume(), 0.5, 0.01);
  // 1.1 seconds in all, past the end of the fade, so the volume must stop at exactly 1.
  manager->update(0.6);
  EXPECT_NEAR(s->get_volume(), 1, 1e-9);

  // A sound let go while it fades (a script's, held by nothing else) is
  // gone from its tween, which wrote its volume into freed memory after;
  // a destroyed one ends its fade.
  playing()->fadeOut(10, 0);
  manager->update(0.5);
  auto destroyed = playing();
  destroyed->fadeOut(10, 0);
  rt::Ref<PxTween> ended = destroyed->fadeTween;
  destroyed->destroy();
  EXPECT_TRUE(ended->finished || !ended->active);
  // Steps once more after destroy(), when the ended fade has no sound data left to act on.
  manager->update(0.5);
  // The manager is global, so tweens left in it would run on in later tests.
  manager->clear();
}

// The wave device writes what was mixed; one sound at half volume panned fully
// left must be heard for its length on the left side only.
TEST(SoundCapture, PlayedSoundReachesTheOutputWithItsVolumeAndPan) {
  std::string dir = tones::tempDir("pxsound");
  std::string out = dir + "/heard.wav", conf = dir + "/alsoft.ini";
  std::string t = "[general]\ndrivers = wave\nchannels = stereo\nfrequency = 44100\nsample-type = int16\n"
                  "stereo-mode = speakers\nstereo-encoding = panpot\nhrtf = false\noutput-limiter = false\n"
                  "[wave]\nfile = " + out + "\n";
  tones::writeFile(conf, std::vector<uint8_t>(t.begin(), t.end()));
  const char* oldDrivers = std::getenv("ALSOFT_DRIVERS");
  // Copied at once, because the string getenv() returns may be changed by the setenv() calls
  // below.
  std::string keepDrivers = oldDrivers ? oldDrivers : "";
  // The device is closed before the settings change, so that the next one is opened with the wave
  // output.
  keel::AudioDevice::shutdown();
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
  PxG::sound = rt::make<SoundFrontEnd>();
  bool played = false;
  {
    auto s = rt::make<PxSound>();
    s->loadEmbedded(rt::Value(tone(0.5, 441, 0.8)), false, false, rt::fn([&](rt::Args) {
                      played = true;
                      return rt::Value();
                    }));
    s->set_volume(0.5);
    s->set_pan(-1);
    s->play();
    if (s->get_playing()) {
      auto t0 = std::chrono::steady_clock::now();
      // Waits for the completion callback, but at most 5 seconds, so a device that stalls makes
      // the test fail instead of hang.
      while (!played && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(5)) {
        prism::SoundChannel::updateAll();
        s->update(0);
        sleepMs(5);
      }
      // Leaves time for the last mixed samples to reach the file.
      sleepMs(100);
    }
  }
  // The sound has gone out of scope by now. Closing the device ends the recording before the file
  // is read.
  keel::AudioDevice::shutdown();
  PxG::sound = nullptr;
  setenv("ALSOFT_DRIVERS", keepDrivers.c_str(), 1);
  unsetenv("ALSOFT_CONF");
  std::vector<uint8_t> f = tones::readFile(out);
  if (f.size() < 44) GTEST_SKIP() << "OpenAL Soft's wave output is not available in this process";
  EXPECT_TRUE(played);
  // 16-bit stereo frames of the "data" chunk.
  size_t dataAt = 12;
  // Steps from chunk to chunk, starting after the 12-byte RIFF header. Each chunk has a 4-byte
  // name and a little-endian size before its contents, so a 16-byte "fmt " chunk at 12 leads on to
  // 36.
  while (dataAt + 8 <= f.size() && std::string(f.begin() + long(dataAt), f.begin() + long(dataAt) + 4) != "data")
    dataAt += 8 + (f[dataAt + 4] | (f[dataAt + 5] << 8) | (f[dataAt + 6] << 16));
  ASSERT_LE(dataAt + 8, f.size());
  dataAt += 8;
  // A frame is two 16-bit samples, left then right, so 4 bytes.
  size_t frames = (f.size() - dataAt) / 4, first = 0, last = 0;
  int left = 0, right = 0;
  for (size_t i = 0; i < frames; ++i) {
    auto at = [&](size_t c) {
      const uint8_t* p = &f[dataAt + i * 4 + c * 2];
      return std::abs(int(int16_t(uint16_t(p[0] | (p[1] << 8)))));
    };
    int l = at(0), r = at(1);
    // Frames with both sides at 300 or less count as silence, so first and last enclose the
    // audible part. Their distance is the length that was heard.
    if (std::max(l, r) > 300) {
      if (!first) first = i;
      last = i;
    }
    left = std::max(left, l);
    right = std::max(right, r);
  }
  EXPECT_NEAR(double(last - first) / 44100, 0.5, 0.02);
  // The right side may carry no more than a trace, under 2% of full scale.
  EXPECT_LT(right, 600);
  // 0.8 of full scale at volume 0.5, all of it on the left side.
  EXPECT_GT(left / 32767.0, 0.3);
  // The expected peak is 0.8 * 0.5 = 0.4. The bounds are wide because the mixer's panning may
  // scale it.
  EXPECT_LT(left / 32767.0, 0.65);
}

TEST_F(SoundTest, AStreamedSoundStartsWhenItsDataArrivesAndEndsWithItsCallback) {
  std::string dir = tones::tempDir("pxstream");
  std::string path = dir + "/song.wav";
  tones::writeFile(path, tones::wave(tones::sine(8000, 2, 0.4, 200, 0.5), 8000, 2));
  int loads = 0, completes = 0;
  // Plays once at full volume in no group and destroys itself at the end. The first callback
  // counts completions, the second counts loads.
  auto s = PxG::sound->stream(path, 1.0, false, nullptr, true, rt::fn([&](rt::Args) {
                                ++completes;
                                return rt::Value();
                              }),
                              rt::fn([&](rt::Args) {
                                ++loads;
                                return rt::Value();
                              }));
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->get_playing());  // not before the data is there
  auto t0 = std::chrono::steady_clock::now();
  // Takes the place of the game loop: each round lets pending loads finish, then updates the sound
  // once it plays. The 5-second limit ends the wait if no completion comes.
  while (completes == 0 && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(5)) {
    keel::Async::poll();
    if (s->get_playing()) s->update(0.016);
    sleepMs(5);
  }
  // Both callbacks must run exactly once; a repeated load or completion would show as a higher
  // count.
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(s->exists);  // auto-destroyed at its end
}
