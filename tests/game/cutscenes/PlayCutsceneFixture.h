// Cutscenes, boxes and the academy stages inside a running play state: the
// play-state test set-up (the generated game's assets, read-only, beside a
// "mods" folder the test writes into; mod files win), a chart the test
// gives, story mode or not, and the game-over screen's names.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/cutscenes/CutsceneFixture.h"
#include "game/playsong/PlayFixture.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "runtime/Value.h"
#include "source/states/PlayState.h"
#include "source/states/stages/Academy.h"
#include "source/states/stages/AcademyEvil.h"

namespace cutscenes {

// STAND-IN until the game-over screen lands: the class-level names the
// pixel stages give the game-over screen, under that screen's class name.
// Remove it once "substates.GameOverSubstate" is part of the program.
struct GameOverStandIn {
  RT_STATIC_CLASS(GameOverStandIn)
 public:
  static inline std::string characterName, deathSoundName, loopSoundName, endSoundName;
  static void reset() {
    characterName = "bf-dead";
    deathSoundName = "brv_loss_sfx";
    loopSoundName = "gameOver";
    endSoundName = "gameOverEnd";
  }
};

class PlayCutscenes : public playtest::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    if (IsSkipped()) return;
    // The start-up registers every class; the play state finds its stages by name.
    game::Academy::staticClass();
    game::AcademyEvil::staticClass();
    GameOverStandIn::staticClass();
    GameOverStandIn::reset();
    calls.clear();
  }
  // A chart of `song` on `stage`: one section of four of the player's notes,
  // late enough for any opening, and the chart's own extra keys.
  static rt::Value songChart(const std::string& song, const std::string& stage, const std::string& extra = "") {
    return game::Song::parseChartText(
        R"({"song": {"song": ")" + song + R"(", "bpm": 120, "speed": 1, "needsVoices": false, "player1": "bf",
           "player2": "morrow", "gfVersion": "", "stage": ")" + stage + R"(", "events": [])" + extra +
            R"(, "notes": [{"sectionNotes": [[20000, 0, 0], [20500, 1, 0]], "mustHitSection": true, "lengthInSteps": 16}]}})",
        "test chart");
  }
  // Starts a play state of the chart, in story mode or in free play.
  void play(const rt::Value& chart, bool story) {
    game::PlayState::isStoryMode = story;
    start(chart);
  }
  game::PlayState& ps() { return *game::PlayState::instance; }
  // The play state's first stage of class T, or null.
  template <class T>
  T* stage() {
    for (size_t i = 0; i < ps().stageCount(); ++i)
      if (auto* t = dynamic_cast<T*>(ps().stageAt(i))) return t;
    return nullptr;
  }
  // The index of a member of the play state, or -1.
  long indexOf(pixie::PxBasic* b) {
    auto& m = ps().members;
    for (size_t i = 0; i < m.size(); ++i)
      if (m[i].get() == b) return long(i);
    return -1;
  }
  bool isMember(pixie::PxBasic* b) {
    for (auto& m : ps().members)
      if (m.get() == b) return true;
    return false;
  }
  template <class T>
  bool isMember(const rt::Ref<T>& b) {
    return isMember(static_cast<pixie::PxBasic*>(b.get()));
  }
  // The accept key goes down for one frame, then up for one.
  void accept() {
    pixie::PxG::keys->updateKeyStates(pixie::PxKey::ENTER, true);
    frame();
    pixie::PxG::keys->updateKeyStates(pixie::PxKey::ENTER, false);
    frame();
  }
};

}  // namespace cutscenes
