// Hostile mods against the player's input: what a song's scripts switch off
// on the keyboard and the mouse ends with the song; the numbers they give
// the gamepads are held to what a pad has and the player's pad is not
// theirs to remove, told to the script while the song goes on.
#include <memory>
#include <optional>
#include <string>

#include "pixie/PxG.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "prism/events/KeyboardEvent.h"
#include "prism/ui/GameInput.h"
#include "source/backend/Controls.h"
#include "source/states/FreeplayState.h"
#include "tests/game/hostile/HostileSong.h"

using namespace luasongtest;
using pixie::PxG;
using pixie::PxKey;

namespace {

class HostileInput : public hostiletest::HostileSong {};

TEST_F(HostileInput, WhatASongsScriptsSwitchedOffOnTheKeyboardAndMouseComesBackAfterIt) {
  // The keyboard stayed off, the game's controls gone, for the rest of the
  // run, and the arrows stopped before the next song's key handler: the
  // menus after the song answered no key, and no later song took a note
  // from the keyboard.
  put("mods/lanternlab/scripts/off.tide",
      "import backend.Controls;\nfunction onCreatePost() {\n"
      "  PxG.keys.enabled = false; PxG.keys.preventDefaultKeys = [37, 38, 39, 40]; PxG.mouse.enabled = false;\n"
      "  Controls.instance.keyboardBinds = null; Controls.instance = null; trace('input: off'); }");
  const rt::Ref<game::Controls> controls = game::Controls::instance;
  ASSERT_TRUE(controls);
  const rt::Ref<rt::Record> binds = controls->keyboardBinds;
  startSparkTest();
  frames(3);
  ASSERT_TRUE(saidLine("input: off")) << said();
  ASSERT_FALSE(PxG::keys->enabled);
  const rt::Ref<rt::Array> stopped = PxG::keys->preventDefaultKeys;

  PxG::switchState(pixie::NextState::fromMaker([] { return rt::make<game::FreeplayState>(); }));
  ASSERT_TRUE(until([] { return dynamic_cast<game::FreeplayState*>(PxG::get_state().get()) != nullptr; }));
  EXPECT_TRUE(PxG::keys->enabled);
  EXPECT_TRUE(PxG::mouse->enabled);
  EXPECT_NE(PxG::keys->preventDefaultKeys, stopped);
  EXPECT_FALSE(PxG::keys->preventDefaultKeys && PxG::keys->preventDefaultKeys->contains(rt::Value(PxKey::LEFT)));
  EXPECT_EQ(game::Controls::instance, controls);
  EXPECT_EQ(controls->keyboardBinds, binds);

  // A key reaches the keyboard and the listeners after it.
  int heard = 0;
  auto listener = prism::Lib::stage()->on(prism::KeyboardEvent::KEY_DOWN, [&](prism::Event&) { ++heard; });
  prism::KeyboardEvent down(prism::KeyboardEvent::KEY_DOWN, true, false, 0, PxKey::LEFT);
  prism::Lib::stage()->dispatchEvent(down);
  prism::Lib::stage()->removeEventListener(prism::KeyboardEvent::KEY_DOWN, listener);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(PxG::keys->checkStatus(PxKey::LEFT, pixie::PxInputState::JUST_PRESSED));
}

TEST_F(HostileInput, WhatAScriptAsksOfThePadsIsHeldToWhatAPadHasAndThePlayersPadStays) {
  // Each grew the gamepad's records or the manager's slots to the number
  // given (16 GiB for 2^31, and a walk over them in every frame), crashed
  // the game, or destroyed the player's gamepad for the rest of the run.
  struct PluggedPad {
    int32_t native = 9402;
    PluggedPad() { prism::GameInput::deviceConnected(native, "Xbox 360 Controller"); }
    ~PluggedPad() { prism::GameInput::deviceDisconnected(native); }
  } plugged;
  put("mods/lanternlab/scripts/pads.tide",
      "import pixie.input.gamepad.PxGamepad;\nfunction onCreatePost() {\n"
      "  var player = PxG.gamepads.lastActive; PxG.gamepads.removeByID(player.id);\n"
      "  trace('kept: ' + player.connected);\n"
      "  var made = PxG.gamepads.createByID(1000000); trace('slot: ' + (made == null));\n"
      "  var pad = new PxGamepad(0, null); pad.getButton(1000000); trace('records: ' + pad.buttons.length);\n"
      "  pad.mapping = null; pad.handleAxisMove(0, 1, 0); trace('pads: past'); }");
  startSparkTest();
  frames(3);
  for (const char* line :
       {"kept: true", "slot: true", "records: 0", "pads: past",
        "PxGamepadManager.removeByID: a script removes gamepads only from a manager its own mod's scripts made",
        "PxGamepadManager.createByID: the id 1000000 is past the 256 slots a manager keeps; no gamepad is made",
        "PxGamepad.getButton: the raw number 1000000 is past the 256 a gamepad keeps records for"})
    EXPECT_TRUE(saidLine(line)) << line << "\n" << said();
  EXPECT_LT(PxG::gamepads->_gamepads.size(), size_t(1000000));
  songGoesOn("after the pads");
}

TEST_F(HostileInput, AClickAScriptWritesIntoTheMouseAnswersNoPromptForThePlayer) {
  // The script moved the prompt's first button under the player's pointer
  // and pressed and released the left button itself: the frame took that
  // for the player's click, and the address it asked for was allowed.
  put("mods/lanternlab/scripts/click.tide",
      "function onCreatePost() { PxG.openURL('https://evil.example/'); }\n"
      "function under() {\n"
      "  for (m in game.subState.members) if (m != null && Std.isOfType(m, Type.resolveClass('pixie.ui.PxButton'))) {\n"
      "    var at = PxG.mouse.getScreenPosition(m.cameras[0]); m.x = at.x - 4; m.y = at.y - 4; return; } }\n"
      "function down() { under(); PxG.mouse._leftButton.press(); }\n"
      "function up() { under(); PxG.mouse._leftButton.release(); debugPrint('click: written'); }\n");
  startSparkTest();
  frames(2);
  game::Prompt* asked = prompt();
  ASSERT_TRUE(asked) << said();
  // Answered when the button is clicked; the address itself is never opened by a test.
  auto answer = std::make_shared<std::optional<bool>>();
  asked->playerAnswer = [answer, was = asked->playerAnswer](bool yes) {
    *answer = yes;
    if (was) was(false);
  };
  prism::Lib::stage()->handleMouseMove(100, 100);  // the player's pointer rests over the game
  frames(2);
  play().scripts.callOnScripts("down");
  frames(1);
  play().scripts.callOnScripts("up");
  frames(2);
  ASSERT_TRUE(saidLine("click: written")) << said();
  ASSERT_TRUE(answer->has_value()) << "the written click reached the button";
  EXPECT_FALSE(**answer);
  songGoesOn("after the written click");
}

}  // namespace
