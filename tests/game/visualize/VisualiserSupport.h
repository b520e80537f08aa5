// Shared by the visualiser's tests: the trace lines a test writes, a sound
// front end set up over a sprite test (plain, or with the window), and the
// reader's first take of a sound's data.
#pragma once

#include <string>
#include <vector>

#include "pixie/PxG.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sprite/SpriteTestSupport.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "runtime/sys/Log.h"
#include "source/bravio/audio/visualize/VisShit.h"

namespace vistest {

struct Traces {
  Traces() {
    rt::Log::setHook([this](std::string_view, int32_t, std::string_view m) { lines.emplace_back(m); });
  }
  ~Traces() { rt::Log::setHook(nullptr); }
  std::vector<std::string> lines;
};

template <class Base>
class WithSound : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (this->IsSkipped()) return;
    pixie::PxG::sound = rt::make<pixie::SoundFrontEnd>();
  }
  void TearDown() override {
    if (pixie::PxG::sound) pixie::PxG::sound->destroy(true);
    pixie::PxG::sound = nullptr;
    Base::TearDown();
  }
};

// Before the sound plays the reader finds nothing; once it plays, the first
// check takes the sound's data.
inline ::testing::AssertionResult takesDataOncePlaying(game::VisShit& vis, pixie::PxSound& sound) {
  vis.checkAndSetBuffer();
  if (vis.setBuffer) return ::testing::AssertionFailure() << "data taken before the sound plays";
  sound.play();
  if (!sound.get_playing()) return ::testing::AssertionFailure() << "the sound does not play";
  vis.checkAndSetBuffer();
  if (!vis.setBuffer) return ::testing::AssertionFailure() << "no data taken once the sound plays";
  return ::testing::AssertionSuccess();
}

}  // namespace vistest
