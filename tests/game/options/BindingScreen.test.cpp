// The key binding screen and its rebinding prompt: the rows of both modes,
// moving and the slot highlight, the defaults, what the prompt takes and
// stores, and the binds the menus cannot do without.
#include "OptionsFixture.h"
#include "source/backend/InputFormatter.h"
#include "source/objects/AlphaCharacter.h"
#include "source/objects/Alphabet.h"
#include "source/options/ControlsSubState.h"

using game::Alphabet;
using game::ClientPrefs;
using game::ControlsSubState;
using optest::codes;
using optest::Pad;
using optest::PxG;
using optest::PxKey;
using optest::setCodes;

namespace {

// Key rows by their place among the selectable rows of keyboard mode.
constexpr int32_t NOTE_LEFT = 0, UI_UP = 6, ACCEPT = 9, VOLUME_UP = 14, RESET_ROW = 18;

class BindingScreen : public optest::OptionsTest {
 protected:
  ControlsSubState* open() { return openPage<ControlsSubState>(); }
  static std::string bindText(ControlsSubState* s, int32_t row, int32_t slot) {
    auto* t = dynamic_cast<Alphabet*>(s->grpBinds->members[size_t(row * 2 + slot)].get());
    return t ? t->text : "<none>";
  }
  void select(ControlsSubState* s, int32_t row, bool alt = false) {
    s->updateText(row - s->curSelected);
    if (s->curAlt != alt) s->updateAlt(true);
  }
  // Opens the prompt on a slot of a row.
  void prompt(ControlsSubState* s, int32_t row, bool alt = false) {
    select(s, row, alt);
    tap(PxKey::ENTER);
    ASSERT_TRUE(s->binding);
  }
};

}  // namespace

TEST_F(BindingScreen, BothModesShowTheirRowsAndEmptySlots) {
  setCodes(ClientPrefs::keyBinds, "reset", {PxKey::R});
  setCodes(ClientPrefs::keyBinds, "pause", {PxKey::ENTER, -1});
  ControlsSubState* s = open();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->curOptions->size(), 19u);  // 18 key rows and the reset row
  EXPECT_EQ(s->lastID, 28);
  EXPECT_EQ(s->grpBinds->length, 36);
  EXPECT_EQ(bindText(s, 8, 1), "---");  // reset: one key only
  EXPECT_EQ(bindText(s, 11, 1), "---");  // pause: an empty entry
  EXPECT_EQ(bindText(s, NOTE_LEFT, 0), "A");

  quiet();
  tap(PxKey::CONTROL);
  EXPECT_FALSE(s->onKeyboardMode);
  EXPECT_EQ(s->curOptions->size(), 14u);
  EXPECT_EQ(s->lastID, 19);
  EXPECT_EQ(played("scrollMenu"), 1);
  // No pad: the names of an unknown model, and a notice.
  EXPECT_EQ(bindText(s, NOTE_LEFT, 0), game::InputFormatter::getGamepadName(Pad::DPAD_LEFT));
  EXPECT_TRUE(s->noGamepadText->visible);
  pad();
  frame();
  EXPECT_FALSE(s->noGamepadText->visible);
  tap(PxKey::CONTROL);
  EXPECT_TRUE(s->onKeyboardMode);
  EXPECT_FALSE(s->noGamepadText->visible);
}

TEST_F(BindingScreen, MovingWrapsAndTheHighlightFollowsTheSlot) {
  start([] { return rt::make<optest::Host>(); });
  state()->openSubState(rt::make<ControlsSubState>());
  frame();
  tap(PxKey::ESCAPE);  // within the first tenth of a second: nothing
  auto* s = page<ControlsSubState>();
  ASSERT_TRUE(s);
  frames(6);
  tap(PxKey::UP);
  EXPECT_EQ(s->curSelected, RESET_ROW);
  EXPECT_FALSE(s->selectSpr->visible);
  tap(PxKey::RIGHT);
  EXPECT_TRUE(s->curAlt);
  EXPECT_FALSE(s->selectSpr->visible);
  tap(PxKey::DOWN);
  EXPECT_EQ(s->curSelected, 0);
  EXPECT_TRUE(s->selectSpr->visible);
  EXPECT_EQ(s->selectSpr->sprTracker.get(), s->grpBlacks->members[1].get());
  // Several keys in one frame: the mode switches, then the selection moves.
  down(PxKey::CONTROL);
  down(PxKey::DOWN);
  frame();
  EXPECT_FALSE(s->onKeyboardMode);
  EXPECT_EQ(s->curSelected, 1);
  EXPECT_FALSE(s->curAlt);
  up(PxKey::CONTROL);
  up(PxKey::DOWN);
  frame();
  tap(PxKey::ESCAPE);
  frame();
  EXPECT_FALSE(page<ControlsSubState>());
}

TEST_F(BindingScreen, ResetRestoresTheDefaultsOfOneModeOnly) {
  setCodes(ClientPrefs::keyBinds, "note_left", {PxKey::Q});
  setCodes(ClientPrefs::gamepadBinds, "note_left", {Pad::X});
  setCodes(ClientPrefs::keyBinds, "dance", {PxKey::P});  // no default: kept
  ControlsSubState* s = open();
  select(s, RESET_ROW);
  tap(PxKey::ENTER);
  EXPECT_EQ(codes(ClientPrefs::keyBinds, "note_left"), (std::vector<int32_t>{PxKey::A, PxKey::LEFT}));
  EXPECT_EQ(codes(ClientPrefs::gamepadBinds, "note_left"), (std::vector<int32_t>{Pad::X}));
  EXPECT_EQ(codes(ClientPrefs::keyBinds, "dance"), (std::vector<int32_t>{PxKey::P}));
  EXPECT_EQ(s->curSelected, RESET_ROW);

  setCodes(ClientPrefs::keyBinds, "note_left", {PxKey::Q});
  tap(PxKey::CONTROL);
  select(s, 13);  // the reset row of gamepad mode
  tap(PxKey::ENTER);
  EXPECT_EQ(codes(ClientPrefs::gamepadBinds, "note_left"), (std::vector<int32_t>{Pad::DPAD_LEFT, Pad::X}));
  EXPECT_EQ(codes(ClientPrefs::keyBinds, "note_left"), (std::vector<int32_t>{PxKey::Q}));
}

TEST_F(BindingScreen, ThePromptTakesTapsAndHeldCommands) {
  ControlsSubState* s = open();
  struct Case {
    const char* what;
    std::vector<int32_t> before;
    bool alt;
    std::function<void()> input;
    std::vector<int32_t> after;
    const char* shown0;
    const char* shown1;
  };
  const Case cases[] = {
      {"a tap of escape binds it", {PxKey::A, PxKey::LEFT}, false, [&] { tap(PxKey::ESCAPE); },
       {PxKey::ESCAPE, PxKey::LEFT}, "Escape", "Left"},
      {"a held escape cancels", {PxKey::A, PxKey::LEFT}, false, [&] { hold(PxKey::ESCAPE, 0.6); },
       {PxKey::A, PxKey::LEFT}, "A", "Left"},
      {"a held backspace empties", {PxKey::Q, PxKey::W}, false, [&] { hold(PxKey::BACKSPACE, 0.6); },
       {PxKey::W}, "---", "W"},
      {"two holds share one counter",
       {PxKey::Q, PxKey::W},
       false,
       [&] {
         down(PxKey::ESCAPE);
         for (int i = 0; i < 18; ++i) frame();
         down(PxKey::BACKSPACE);
         up(PxKey::ESCAPE);
         for (int i = 0; i < 18; ++i) frame();
         up(PxKey::BACKSPACE);
         frame();
       },
       {PxKey::W}, "---", "W"},
      {"with both held, cancel wins",
       {PxKey::Q, PxKey::W},
       false,
       [&] {
         down(PxKey::ESCAPE);
         down(PxKey::BACKSPACE);
         for (int i = 0; i < 36; ++i) frame();
         up(PxKey::ESCAPE);
         up(PxKey::BACKSPACE);
         frame();
       },
       {PxKey::Q, PxKey::W}, "Q", "W"},
      {"the other slot's key moves", {PxKey::Q, PxKey::W}, false, [&] { tap(PxKey::W); }, {PxKey::W}, "W", "---"},
      {"into the second slot of an empty list", {}, true, [&] { tap(PxKey::K); }, {PxKey::K}, "K", "---"},
      {"a pad button in keyboard mode is not taken", {PxKey::Q}, false,
       [&] {
         auto* p = pad();
         button(p, Pad::A, true);
         frame();
         button(p, Pad::A, false);
         frame();
         tap(PxKey::J);
       },
       {PxKey::J}, "J", "---"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setCodes(ClientPrefs::keyBinds, "note_left", c.before);
    s->createTexts();
    prompt(s, NOTE_LEFT, c.alt);
    c.input();
    EXPECT_FALSE(s->binding);
    EXPECT_EQ(codes(ClientPrefs::keyBinds, "note_left"), c.after);
    EXPECT_EQ(bindText(s, NOTE_LEFT, 0), c.shown0);
    EXPECT_EQ(bindText(s, NOTE_LEFT, 1), c.shown1);
  }
  // Releasing the accept key that opened the prompt captures nothing.
  prompt(s, NOTE_LEFT);
  frames(3);
  EXPECT_TRUE(s->binding);
}

TEST_F(BindingScreen, RebindingTheVolumeKeysActsWhenThePromptCloses) {
  ControlsSubState* s = open();
  prompt(s, VOLUME_UP);
  EXPECT_TRUE(PxG::sound->volumeUpKeys.empty());  // off while the prompt is open
  tap(PxKey::F);
  EXPECT_EQ(PxG::sound->volumeUpKeys, (std::vector<int32_t>{PxKey::F, PxKey::PLUS}));
}

TEST_F(BindingScreen, TheMenuActionsKeepTheirLastBind) {
  setCodes(ClientPrefs::keyBinds, "accept", {PxKey::SPACE});
  setCodes(ClientPrefs::keyBinds, "ui_up", {PxKey::UP, PxKey::W});
  ControlsSubState* s = open();
  prompt(s, ACCEPT);
  hold(PxKey::BACKSPACE, 0.6);
  EXPECT_FALSE(s->binding);
  EXPECT_EQ(codes(ClientPrefs::keyBinds, "accept"), (std::vector<int32_t>{PxKey::SPACE}));
  EXPECT_TRUE(s->lastBindText->visible);
  frames(160);
  EXPECT_FALSE(s->lastBindText->visible);

  // One of two may go; the last may not.
  prompt(s, UI_UP, true);
  hold(PxKey::BACKSPACE, 0.6);
  EXPECT_EQ(codes(ClientPrefs::keyBinds, "ui_up"), (std::vector<int32_t>{PxKey::UP}));
  s->createTexts();
  prompt(s, UI_UP);
  hold(PxKey::BACKSPACE, 0.6);
  EXPECT_EQ(codes(ClientPrefs::keyBinds, "ui_up"), (std::vector<int32_t>{PxKey::UP}));

  // Other actions may be left without any.
  setCodes(ClientPrefs::keyBinds, "note_left", {PxKey::A});
  s->createTexts();
  prompt(s, NOTE_LEFT);
  hold(PxKey::BACKSPACE, 0.6);
  EXPECT_TRUE(codes(ClientPrefs::keyBinds, "note_left").empty());
}

TEST_F(BindingScreen, GamepadModeBindsPadButtons) {
  ControlsSubState* s = open();
  auto* p = pad(pixie::PxGamepadModel::PS4);
  tap(PxKey::CONTROL);
  ASSERT_FALSE(s->onKeyboardMode);
  prompt(s, NOTE_LEFT);
  tap(PxKey::Q);  // keys are not taken in this mode
  EXPECT_TRUE(s->binding);
  button(p, Pad::X, true);
  frame();
  button(p, Pad::X, false);
  frame();
  EXPECT_FALSE(s->binding);
  EXPECT_EQ(codes(ClientPrefs::gamepadBinds, "note_left"), (std::vector<int32_t>{Pad::X}));
  EXPECT_EQ(codes(ClientPrefs::keyBinds, "note_left"), (std::vector<int32_t>{PxKey::A, PxKey::LEFT}));
  // A PS4 pad's square button is drawn from its own letters.
  auto* shown = dynamic_cast<Alphabet*>(s->grpBinds->members[0].get());
  ASSERT_TRUE(shown && !shown->letters.empty());
  EXPECT_EQ(shown->text, "[");
  EXPECT_EQ(shown->letters.front()->image, "alphabet_playstation");

  // A tap of B binds it; holding it cancels.
  prompt(s, NOTE_LEFT, true);
  button(p, Pad::B, true);
  frame();
  button(p, Pad::B, false);
  frame();
  EXPECT_EQ(codes(ClientPrefs::gamepadBinds, "note_left"), (std::vector<int32_t>{Pad::X, Pad::B}));
  prompt(s, NOTE_LEFT);
  button(p, Pad::B, true);
  frames(36);
  button(p, Pad::B, false);
  frame();
  EXPECT_FALSE(s->binding);
  EXPECT_EQ(codes(ClientPrefs::gamepadBinds, "note_left"), (std::vector<int32_t>{Pad::X, Pad::B}));
  frames(2);
  EXPECT_TRUE(page<ControlsSubState>());  // the held B was the prompt's, not the screen's
}

// Two pads, and the first one went: the one left, now behind a hole in the
// manager's list, still has its buttons taken by the prompt.
TEST_F(BindingScreen, ThePadLeftAfterAnotherWentStillBinds) {
  ControlsSubState* s = open();
  pad();
  pixie::PxGamepad* second = PxG::gamepads->createByID(1);
  PxG::gamepads->removeByID(0);
  tap(PxKey::CONTROL);
  ASSERT_FALSE(s->onKeyboardMode);
  prompt(s, NOTE_LEFT);
  button(second, Pad::Y, true);
  frame();
  button(second, Pad::Y, false);
  frame();
  EXPECT_FALSE(s->binding);
  EXPECT_EQ(codes(ClientPrefs::gamepadBinds, "note_left"), (std::vector<int32_t>{Pad::Y, Pad::X}));
}
