// The chart editor in a running game: the generated game folder, a private
// save folder, a 1280 x 720 game on a hidden window of the same size (so a
// point of the window is a point of the game), the pointer and keys given as
// the window would give them (the stage's mouse and key events) or through
// the keyboard manager, one frame per change.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/util/PxSave.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "runtime/fs/File.h"
#include "keel/Image.h"
#include "source/backend/Song.h"
#include "source/objects/PlayStateLink.h"
#include "source/states/PlayState.h"
#include "source/states/editors/ChartingState.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "tests/game/menus/MenuFixture.h"

namespace charttest {

using game::ChartingState;
using pixie::PxG;
using pixie::PxKey;
using rt::Value;

// Share of pixels of two frames that differ by more than 48 in a channel.
inline double differing(const keel::Image& a, const keel::Image& b) {
  if (a.width != b.width || a.height != b.height) return 1;
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift : {0, 8, 16}) {
      const int d = int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF);
      if (d > 48 || d < -48) {
        ++n;
        break;
      }
    }
  return double(n) / double(a.pixels.size());
}

class ChartEditorTest : public menutest::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    if (IsSkipped()) return;
    ChartingState::curSec = 0;
    ChartingState::lastSong.clear();
    ChartingState::quantization = 16;
    ChartingState::curQuant = 3;
    ChartingState::vortex = false;
    game::PlayStateLink::SONG = Value();
    game::MasterEditorMenu::chosenDirectory = Value();
  }
  void TearDown() override {
    game::PlayStateLink::SONG = Value();
    MenuTest::TearDown();
  }

  // The editor on the chart the play state holds (a new test chart when none).
  ChartingState* open() {
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
    start([] { return rt::make<ChartingState>(); }, 1280);
    PxG::save = rt::make<pixie::PxSave>();
    PxG::save->bind(std::string("chart_") + ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                    game::ClientPrefs::saveFolder());
    frames(3);
    return editor();
  }
  // The editor hub, then its first row (the chart editor) chosen with the accept key.
  ChartingState* openFromHub() {
    start([] { return rt::Ref<pixie::PxState>(rt::make<game::MasterEditorMenu>()); }, 1280);
    run(1.2);
    tap(PxKey::ENTER);
    ChartingState* e = runUntil<ChartingState>(5);
    if (!e) return nullptr;
    PxG::save = rt::make<pixie::PxSave>();
    PxG::save->bind(std::string("chart_") + ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                    game::ClientPrefs::saveFolder());
    run(1);
    return editor();
  }
  // A play state of a shipped song, then key 7 pressed in it.
  ChartingState* openFromSong(const std::string& song) {
    useShippedSong(song);
    start([] { return rt::Ref<pixie::PxState>(rt::make<game::PlayState>()); }, 1280);
    PxG::save = rt::make<pixie::PxSave>();
    PxG::save->bind(std::string("chart_") + ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                    game::ClientPrefs::saveFolder());
    run(0.5);
    if (!stateAs<game::PlayState>()) return nullptr;
    tap(PxKey::SEVEN);
    ChartingState* e = runUntil<ChartingState>(5);
    if (e) run(1);
    return editor();
  }
  // A shipped song's chart, loaded as the play state loads it.
  static void useShippedSong(const std::string& song) {
    game::PlayStateLink::SONG = game::Song::loadFromJson(song, song);
  }
  ChartingState* editor() { return stateAs<ChartingState>(); }

  // The window point showing a point of the world (the camera follows the strum line).
  static double screenX(double worldX) { return worldX - PxG::camera->scroll->x; }
  static double screenY(double worldY) { return worldY - PxG::camera->scroll->y; }
  prism::Stage& stage() { return *prism::Lib::stage(); }
  // A left click at a world point, with the keys `held` down meanwhile.
  void clickWorld(double x, double y, std::initializer_list<int32_t> held = {}) {
    stage().handleMouseMove(screenX(x), screenY(y));
    frame();
    for (int32_t k : held) hold(k, true);
    frame();
    stage().handleMouseButton(true, screenX(x), screenY(y), 0);
    frame();
    stage().handleMouseButton(false, screenX(x), screenY(y), 0);
    for (int32_t k : held) hold(k, false);
    frame();
  }
  void clickScreen(double x, double y) {
    stage().handleMouseMove(x, y);
    frame();
    stage().handleMouseButton(true, x, y, 0);
    frame();
    stage().handleMouseButton(false, x, y, 0);
    frame();
  }
  // A letter typed as the window gives it: the key, then its text.
  void type(char letter) {
    keel::KeyInfo k;
    k.sym = letter;
    stage().handleKey(true, k);
    stage().handleText(std::string(1, letter));
    frame();
    stage().handleKey(false, k);
    frame();
  }
  // Frames paced by the wall clock (the music's clock), until `done` or `seconds` pass.
  template <class Done>
  bool runUntilReal(double seconds, Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      frame();
      if (done()) return true;
    }
    return false;
  }
  std::string status() { return editor() ? editor()->bpmTxt->text : std::string(); }
  static Value sectionNotes(ChartingState* e, int32_t sec = 0) { return e->_song.get("notes").at(size_t(sec)).get("sectionNotes"); }
};

}  // namespace charttest
