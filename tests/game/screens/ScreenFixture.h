// A game object on a (hidden) test window with a clock the test moves by
// hand, for the beat-aware screens, their stages and the screen fades.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "prism/Lib.h"
#include "runtime/Array.h"
#include "runtime/json/Json.h"
#include "source/backend/BeatTracking.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/CustomFadeTransition.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/MusicBeatSubstate.h"
#include "support/TestGame.h"

namespace screens {

inline std::vector<std::string> journal;

// Writes its hooks into the journal.
template <class Base>
class Recording : public Base {
 public:
  std::string name = "state";
  std::function<void(Recording&)> onUpdate;
  void stepHit() override {
    journal.push_back(name + " step " + std::to_string(this->curStep));
    Base::stepHit();
  }
  void beatHit() override {
    journal.push_back(name + " beat " + std::to_string(this->curBeat));
    Base::beatHit();
  }
  void sectionHit() override {
    journal.push_back(name + " section " + std::to_string(this->curSection));
    Base::sectionHit();
  }
  void update(double e) override {
    Base::update(e);
    if (onUpdate) onUpdate(*this);
  }
};
using RecordingState = Recording<game::MusicBeatState>;
using RecordingSubstate = Recording<game::MusicBeatSubstate>;

// A chart of sections with these beats (an entry of -1 leaves the section without them).
inline rt::Value chart(const std::vector<double>& beats) {
  std::string text = "{\"bpm\": 120, \"notes\": [";
  for (size_t i = 0; i < beats.size(); ++i) {
    if (i) text += ",";
    text += beats[i] == -1 ? std::string("{}") : "{\"sectionBeats\": " + std::to_string(beats[i]) + "}";
  }
  return rt::Json::parse(text + "]}");
}

struct Screens : ::testing::Test {
  int32_t now = 1000;
  rt::Ref<pixie::PxGame> game;
  rt::Value song;
  // The program's reader of the chart in play, given back after the test.
  std::function<rt::Value()> readerBefore;

  void SetUp() override {
    journal.clear();
    game::Conductor::set_bpm(120);  // 125 ms a step
    game::Conductor::bpmChangeMap = rt::make<rt::Array>();
    game::Conductor::songPosition = 0;
    song = rt::Value();
    readerBefore = game::BeatTracking::songInPlay;
    game::BeatTracking::songInPlay = [this] { return song; };
    game::CustomFadeTransition::finishCallback = nullptr;
    pixie::PxTransitionableState::skipNextTransIn = false;
    pixie::PxTransitionableState::skipNextTransOut = false;
  }
  void TearDown() override {
    game::BeatTracking::songInPlay = readerBefore;
    game::CustomFadeTransition::finishCallback = nullptr;
    pxtest::stopTestGame(game);
  }
  // Starts a 1280 x 720 game on a new state made by `make`, in a small window.
  void start(std::function<rt::Ref<pixie::PxState>()> make) {
    keel::WindowAttributes attrs;
    attrs.width = 320;
    attrs.height = 180;
    attrs.hidden = true;
    prism::Lib::init(attrs);
    game = pxtest::startTestGame(1280, 720, pixie::InitialState::fromMaker(std::move(make)), &now, 60);
  }
  // One display frame, `ms` after the previous one.
  void frame(int32_t ms = 16) {
    now += ms;
    game->onEnterFrame(nullptr);
  }
  pixie::PxState* state() { return game->_state.get(); }
  // The clock at a step of the 120 BPM song.
  static void atStep(double step) { game::Conductor::songPosition = step * 125; }
};

}  // namespace screens
