// The substates over a running play state of the generated week's first
// song: keys through the keyboard manager, one frame per press or release;
// the script calls the play state makes are recorded.
#pragma once

#include <string>
#include <vector>

#include "pixie/PxSubState.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "source/backend/Difficulty.h"
#include "source/backend/ScriptHost.h"
#include "tests/game/playsong/PlayFixture.h"

namespace subplay {

// Records every script call it is asked for.
class CallLog : public game::ScriptHost {
 public:
  CallLog(const std::string& path, std::vector<std::string>& calls, const std::string& stopOn)
      : ScriptHost(Language::TideScript, path), calls_(calls), stopOn_(stopOn) {}
  std::optional<std::string> start() override { return std::nullopt; }
  bool defines(std::string_view) override { return true; }
  game::ScriptCall call(std::string_view fn, rt::Args a) override {
    std::string line(fn);
    for (const rt::Value& v : a) line += " " + v.toString();
    calls_.push_back(line);
    return {true, fn == stopOn_ ? Function_Stop() : rt::Value(), {}};
  }
  void set(std::string_view name, const rt::Value& v) override { calls_.push_back("set " + std::string(name) + " " + v.toString()); }

 private:
  std::vector<std::string>& calls_;
  const std::string& stopOn_;
};

class PlaySubstates : public playtest::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    if (IsSkipped()) return;
    game::Difficulty::resetList();
    put("mods/data/dusklight/log.tide", "");
    game::ScriptHost::registerFactory(game::ScriptHost::Language::TideScript,
                                      [this](const std::string& p) -> rt::Ref<game::ScriptHost> {
                                        // Only the test's own script records; any other of the song's is silent.
                                        return rt::make<CallLog>(p, p.ends_with("log.tide") ? calls : ignored, stopOn);
                                      });
  }
  void TearDown() override {
    game::ScriptHost::registerFactory(game::ScriptHost::Language::TideScript, nullptr);
    PlayTest::TearDown();
  }
  // A play state of the chart, on this test's own keyboard.
  void startWith(const rt::Value& chart) {
    rt::Ref<pixie::PxKeyboard> earlier = pixie::PxG::keys;
    start(chart);
    // The input front end keeps one keyboard of a kind: the keyboard of an
    // earlier game of this program would be updated in place of this one's.
    if (earlier && earlier != pixie::PxG::keys) pixie::PxG::inputs->replace(earlier.get(), pixie::PxG::keys);
    pixie::PxG::fixedTimestep = false;  // one update per frame: no press falls between two updates
  }
  // The first song (on another stage when one is named), run until its music plays.
  void startSong(const std::string& stage = "") {
    rt::Value chart = game::Song::loadFromJson("dusklight", "dusklight");
    if (!stage.empty()) chart.set("stage", rt::Value(stage));
    startWith(chart);
    ASSERT_TRUE(until([this] { return !play().startingSong && music() && music()->get_playing(); }));
  }
  static pixie::PxSound* music() { return pixie::PxG::sound ? pixie::PxG::sound->music.get() : nullptr; }
  pixie::PxSubState* open() { return game::PlayState::instance ? game::PlayState::instance->subState.get() : nullptr; }
  template <class T>
  T* openAs() {
    pixie::PxSubState* s = open();
    return s ? s->as<T>() : nullptr;
  }
  void tap(int32_t key) {
    pixie::PxG::keys->updateKeyStates(key, true);
    frame();
    pixie::PxG::keys->updateKeyStates(key, false);
    frame();
  }
  bool called(const std::string& line) const {
    for (const std::string& c : calls)
      if (c == line) return true;
    return false;
  }

  std::vector<std::string> calls, ignored;
  // The script function answered with the stop marker.
  std::string stopOn;
};

}  // namespace subplay
