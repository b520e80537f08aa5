// The sound front end, the volume tray and the scale modes, without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "keel/audio/ToneFiles.h"
#include "pixie/PxG.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/system/scaleModes/BaseScaleMode.h"
#include "pixie/system/ui/PxSoundTray.h"
#include "prism/media/Sound.h"

using namespace pixie;

namespace {

rt::Ref<prism::Sound> tone(double seconds) {
  auto b = rt::make<keel::AudioBuffer>();
  b->sampleRate = 22050;
  b->channels = 1;
  std::vector<uint8_t> pcm;
  for (int16_t v : tones::sine(22050, 1, seconds, 300, 0.5)) tones::put16(pcm, uint16_t(v));
  b->data = rt::make<rt::Bytes>(std::move(pcm));
  return prism::Sound::fromAudioBuffer(b);
}

class FrontEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    PxG::sound = rt::make<SoundFrontEnd>();
    PxG::log->clear();
  }
  void TearDown() override {
    PxG::sound->destroy(true);
    PxG::sound = nullptr;
  }
  // What the volume handler is told from now on.
  std::vector<double>& toldVolumes() {
    PxG::sound->volumeHandler = rt::fn([this](rt::Args a) {
      told.push_back(a[0].toFloat());
      return rt::Value();
    });
    return told;
  }
  std::vector<double> told;
};

}  // namespace

TEST_F(FrontEnd, VolumeStepsClampUnmuteAndTellTheHandler) {
  SoundFrontEnd& s = *PxG::sound;
  std::vector<double>& told = toldVolumes();
  s.set_volume(0.95);
  s.changeVolume(0.1);
  EXPECT_EQ(s.get_volume(), 1);
  s.set_volume(0.05);
  s.changeVolume(-0.1);
  EXPECT_EQ(s.get_volume(), 0);
  s.set_volume(0.5);
  told.clear();
  s.toggleMuted();
  s.toggleMuted();
  EXPECT_EQ(told, (std::vector<double>{0, 0.5}));
  s.muted = true;
  s.changeVolume(0.1);
  EXPECT_FALSE(s.muted);
}

// A damaged save's volume, or a script's 0 / 0, is not a number: the global
// and a sound's own volume stay where they were and the keys go on stepping.
TEST_F(FrontEnd, AVolumeThatIsNotANumberLeavesTheVolume) {
  SoundFrontEnd& s = *PxG::sound;
  std::vector<double>& told = toldVolumes();
  s.set_volume(0.5);
  EXPECT_EQ(s.set_volume(std::nan("")), 0.5);
  EXPECT_EQ(s.get_volume(), 0.5);
  s.changeVolume(-0.1);
  EXPECT_DOUBLE_EQ(s.get_volume(), 0.4);
  for (double v : told) EXPECT_FALSE(std::isnan(v));
  s.changeVolume(0.2);
  EXPECT_NEAR(s.get_volume(), 0.6, 1e-9);
  auto sound = rt::make<PxSound>();
  sound->set_volume(0.8);
  sound->set_volume(std::nan(""));
  EXPECT_EQ(sound->get_volume(), 0.8);
  sound->updateTransform();
  EXPECT_NEAR(sound->_transform->volume, 0.48, 1e-9);
}

TEST_F(FrontEnd, MusicIsReusedAndSurvivesStateSwitches) {
  SoundFrontEnd& s = *PxG::sound;
  s.playMusic(rt::Value(tone(1)));
  rt::Ref<PxSound> first = s.music;
  s.playMusic(rt::Value(tone(2)));
  EXPECT_EQ(first.get(), s.music.get());
  EXPECT_TRUE(s.music->persist);
  EXPECT_EQ(s.music->get_group().get(), s.defaultMusicGroup.get());
  EXPECT_EQ(s.music->get_length(), 2000);
  // No music given (a file that is not there): the music goes on where it is.
  s.music->set_time(700);
  s.playMusic(rt::Value());
  EXPECT_EQ(s.music->get_length(), 2000);
  EXPECT_EQ(s.music->get_time(), 700);

  rt::Ref<PxSound> effect = s.play(rt::Value(tone(1)));
  rt::Ref<PxSound> kept = s.play(rt::Value(tone(1)));
  kept->persist = true;
  EXPECT_EQ(effect->get_group().get(), s.defaultSoundGroup.get());
  s.destroy(false);
  EXPECT_TRUE(s.music);
  EXPECT_FALSE(effect->exists);
  EXPECT_TRUE(kept->exists);
  EXPECT_EQ(s.list->length, 2);
  rt::Ref<PxSound> again = s.play(rt::Value(tone(1)));  // recycled
  EXPECT_EQ(again.get(), effect.get());
  s.destroy(true);
  EXPECT_FALSE(s.music);
  EXPECT_FALSE(kept->exists);
}

TEST_F(FrontEnd, MissingInputAndUnknownIdsAreReported) {
  SoundFrontEnd& s = *PxG::sound;
  EXPECT_FALSE(s.load());
  EXPECT_TRUE(PxG::log->contains("PxG.sound.load() requires either\nan embedded sound or a URL to work."));
  rt::Ref<PxSound> quiet = s.play(rt::Value(std::string("no/such")));
  ASSERT_TRUE(quiet);
  EXPECT_FALSE(quiet->get_playing());
  EXPECT_TRUE(PxG::log->contains("Could not find a Sound asset with an ID of 'no/such'."));
  EXPECT_FALSE(s.cache("no/such"));
}

// A sound that found no free channel no longer exists and is recycled: it
// comes back empty. It kept its data and callback, so a play of a missing
// sound played the old one again and called its callback at its end.
TEST_F(FrontEnd, ASoundThatFoundNoChannelComesBackEmpty) {
  SoundFrontEnd& s = *PxG::sound;
  rt::Ref<prism::Sound> data = tone(5);
  int completions = 0;
  auto counted = rt::fn([&](rt::Args) {
    ++completions;
    return rt::Value();
  });
  std::vector<rt::Ref<PxSound>> started;
  rt::Ref<PxSound> refused;
  for (int i = 0; i < 4096 && !refused; ++i) {
    rt::Ref<PxSound> one = s.play(rt::Value(data), 1, false, nullptr, true, counted);
    if (one->exists) started.push_back(one);
    else refused = one;
  }
  if (!refused) GTEST_SKIP() << "the audio device gave a channel to every sound";
  for (const rt::Ref<PxSound>& one : started) one->pause();  // their channels free again
  rt::Ref<PxSound> missing = s.play(rt::Value(std::string("no/such")));
  EXPECT_EQ(missing.get(), refused.get());
  EXPECT_FALSE(missing->get_playing());
  EXPECT_FALSE(missing->_sound);
  EXPECT_FALSE(missing->onComplete);
  missing->stopped();
  EXPECT_EQ(completions, 0);
}

// The list is a script's to reach: a member that is no sound is passed over
// by every walk over it, and recycling makes a sound beside it.
TEST_F(FrontEnd, AListMemberThatIsNoSoundIsPassedOver) {
  SoundFrontEnd& s = *PxG::sound;
  auto stranger = rt::make<PxBasic>();
  s.list->add(stranger);
  stranger->kill();
  s.pause();
  s.resume();
  s.onFocusLost();
  s.onFocus();
  rt::Ref<PxSound> effect = s.play(rt::Value(tone(0.2)));
  ASSERT_TRUE(effect);
  EXPECT_NE(static_cast<PxBasic*>(effect.get()), stranger.get());
  s.destroy(false);
  EXPECT_FALSE(stranger->exists);
  EXPECT_FALSE(effect->exists);
}

TEST_F(FrontEnd, TrayLightsBarsByVolumeAndSlidesAway) {
  auto tray = rt::make<PxSoundTray>();
  tray->silent = true;
  struct Case {
    double volume;
    bool muted;
    int lit;
  } cases[] = {{0.45, false, 5}, {0.44, false, 4}, {1, false, 10}, {1, true, 0}};
  for (const Case& c : cases) {
    PxG::sound->set_volume(c.volume);
    PxG::sound->muted = c.muted;
    tray->show(true);
    int lit = 0;
    for (const auto& b : tray->_bars) lit += b->alpha == 1.0;
    EXPECT_EQ(lit, c.lit) << c.volume;
  }
  EXPECT_TRUE(tray->visible);
  EXPECT_EQ(tray->y, 0);
  double h = tray->get_height();
  EXPECT_NEAR(h, 92, 1);  // the label (30 high at y 16) reaches 46, at scale 2
  tray->update(1000);  // the one-second wait
  EXPECT_EQ(tray->y, 0);
  tray->update(1000);
  EXPECT_NEAR(tray->y, -h / 2, 1e-9);
  tray->show();  // snaps back with a full second
  EXPECT_EQ(tray->y, 0);
  EXPECT_EQ(tray->_timer, 1);
  tray->update(1000);
  tray->update(2000);
  EXPECT_FALSE(tray->visible);
  EXPECT_FALSE(tray->active);
}

TEST(ScaleModes, FitTheGameIntoTheWindow) {
  int32_t w = PxG::initialWidth, h = PxG::initialHeight;
  PxG::initialWidth = 1280;
  PxG::initialHeight = 720;
  struct Case {
    bool fill;
    int32_t hAlign;
    int ww, wh;
    double gw, gh, ox, oy;
  } cases[] = {
      {false, PxHorizontalAlign::CENTER, 1920, 1080, 1920, 1080, 0, 0},
      {false, PxHorizontalAlign::CENTER, 1280, 1024, 1280, 720, 0, 152},
      {false, PxHorizontalAlign::CENTER, 1000, 700, 1000, 562, 0, 69},
      {false, PxHorizontalAlign::CENTER, 2000, 720, 1280, 720, 360, 0},
      {true, PxHorizontalAlign::CENTER, 1280, 1024, 1820, 1024, -270, 0},
      {false, PxHorizontalAlign::RIGHT, 2000, 720, 1280, 720, 720, 0},
  };
  for (const Case& c : cases) {
    auto m = rt::make<RatioScaleMode>(c.fill);
    m->set_horizontalAlign(c.hAlign);
    m->onMeasure(c.ww, c.wh);
    EXPECT_EQ(m->gameSize->x, c.gw) << c.ww << "x" << c.wh;
    EXPECT_EQ(m->gameSize->y, c.gh) << c.ww << "x" << c.wh;
    EXPECT_EQ(m->offset->x, c.ox) << c.ww << "x" << c.wh;
    EXPECT_EQ(m->offset->y, c.oy) << c.ww << "x" << c.wh;
    EXPECT_NEAR(m->scale->x, c.gw / 1280, 1e-12);
  }
  auto base = rt::make<BaseScaleMode>();
  base->onMeasure(1000, 700);
  EXPECT_EQ(base->offset->x, 0);
  EXPECT_NEAR(base->scale->y, 700.0 / 720, 1e-12);
  PxG::initialWidth = w;
  PxG::initialHeight = h;
  // The game measures itself through the scale mode at every resize: a null
  // one is refused and the mode in place stays.
  rt::Ref<BaseScaleMode> kept = PxG::scaleMode;
  EXPECT_EQ(PxG::set_scaleMode(nullptr), kept);
  EXPECT_EQ(PxG::scaleMode, kept);
}
