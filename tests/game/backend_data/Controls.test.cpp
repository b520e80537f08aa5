// Action-named input over the keyboard, and the labels of keys and pad inputs.
#include <gtest/gtest.h>

#include "DataFixture.h"
#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadButton.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/gamepad/PxGamepadModel.h"
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"
#include "pixie/input/keyboard/PxKey.h"
#include "runtime/Reflect.h"
#include "source/backend/Controls.h"
#include "source/backend/InputFormatter.h"

using game::ClientPrefs;
using game::Controls;
using game::InputFormatter;
using pixie::PxG;
using pixie::PxGamepadInputID;
using pixie::PxGamepadModel;
using pixie::PxKey;
using rt::Value;

namespace {

// Tests of action questions over a fresh keyboard and pad manager. The base fixture supplies fresh
// preferences and PxG::keys, and this one adds PxG::gamepads and the Controls under test. Time
// moves only when a helper runs an update, so a test decides by itself in which frame a press or
// release is seen.
class ControlsTest : public datatest::DataTest {
 protected:
  void SetUp() override {
    // The base set-up goes first because it replaces the binding maps and the keyboard. A Controls
    // made before it could hold maps that ClientPrefs no longer uses.
    datatest::DataTest::SetUp();
    PxG::gamepads = rt::make<pixie::PxGamepadManager>();
    controls = rt::make<Controls>();
  }
  // The manager is a static, so dropping it keeps a pad made here from answering in a later test.
  void TearDown() override { PxG::gamepads = nullptr; }
  // A pad of a model in the first slot.
  static pixie::PxGamepad* pad(PxGamepadModel model = PxGamepadModel::XINPUT) {
    return PxG::gamepads->createByID(0, model);
  }
  // The input update of a frame for a pad without a device behind it.
  static void padFrame(pixie::PxGamepad* p) {
    // Slots of the button list can be null, so each one is checked before its update.
    for (auto& b : p->buttons)
      if (b) b->update();
  }
  // A button of a pad pressed or released between two frames, then the frame that sees it.
  static void button(pixie::PxGamepad* p, int32_t id, bool down) {
    // Tests name an input by its PxGamepadInputID, while the pad finds its buttons by raw number,
    // so the mapping of the model translates first.
    auto b = p->getButton(p->mapping->getRawID(id));
    down ? b->press() : b->release();
    padFrame(p);
  }
  // A key event between two frames, then the input update of the frame that sees it.
  static void key(int32_t code, bool down) {
    // After this one update the key still counts as just pressed or just released. The next update
    // turns that into plain held or up, which is why tests call nextFrame() to end an edge.
    PxG::keys->updateKeyStates(code, down);
    PxG::keys->update();
  }
  static void nextFrame() { PxG::keys->update(); }
  rt::Ref<Controls> controls;
};

}  // namespace

TEST_F(ControlsTest, AKeyAnswersForOneFrameAndSetsKeyboardMode) {
  // Starting in pad mode makes the switch visible: the false read below can only come from the
  // keyboard having answered.
  controls->controllerMode = true;
  key(PxKey::ENTER, true);
  EXPECT_TRUE(controls->get_ACCEPT());
  EXPECT_TRUE(controls->get_PAUSE());  // ENTER serves both actions
  EXPECT_FALSE(controls->controllerMode);
  EXPECT_FALSE(controls->get_BACK());
  nextFrame();
  // The second update ends the edge, yet the key is still down, so the question about the held
  // state stays true.
  EXPECT_FALSE(controls->get_ACCEPT());
  EXPECT_TRUE(controls->pressed("accept"));
  key(PxKey::ENTER, false);
  EXPECT_TRUE(controls->justReleased("accept"));
  nextFrame();
  EXPECT_FALSE(controls->justReleased("accept"));
}

TEST_F(ControlsTest, EveryPropertyAsksItsActionInItsState) {
  struct Case {
    const char* just;
    const char* held;
    const char* released;
    int32_t key;
  };
  // The rows mix arrow keys and letters, so both kinds of binding are covered: UI_UP is tried with
  // UP and NOTE_UP with W.
  const Case cases[] = {{"UI_UP_P", "UI_UP", "UI_UP_R", PxKey::UP},
                        {"UI_LEFT_P", "UI_LEFT", "UI_LEFT_R", PxKey::A},
                        {"UI_DOWN_P", "UI_DOWN", "UI_DOWN_R", PxKey::S},
                        {"UI_RIGHT_P", "UI_RIGHT", "UI_RIGHT_R", PxKey::RIGHT},
                        {"NOTE_UP_P", "NOTE_UP", "NOTE_UP_R", PxKey::W},
                        {"NOTE_LEFT_P", "NOTE_LEFT", "NOTE_LEFT_R", PxKey::LEFT},
                        {"NOTE_DOWN_P", "NOTE_DOWN", "NOTE_DOWN_R", PxKey::DOWN},
                        {"NOTE_RIGHT_P", "NOTE_RIGHT", "NOTE_RIGHT_R", PxKey::D}};
  // Wrapping the object in a Value lets the table read its properties by name.
  Value c(controls);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.just);
    key(k.key, true);
    EXPECT_TRUE(c.get(k.just).toBool());
    EXPECT_FALSE(c.get(k.released).toBool());
    nextFrame();
    EXPECT_FALSE(c.get(k.just).toBool());
    EXPECT_TRUE(c.get(k.held).toBool());
    key(k.key, false);
    EXPECT_TRUE(c.get(k.released).toBool());
    // This update ends the release edge, so that the next row starts with no key just released.
    nextFrame();
  }
  const std::pair<const char*, int32_t> single[] = {{"RESET", PxKey::R},          {"FULLSCREEN", PxKey::F11},
                                                    {"VOLUME_MUTE", PxKey::ZERO},  {"VOLUME_UP", PxKey::PLUS},
                                                    {"VOLUME_DOWN", PxKey::MINUS}, {"BACK", PxKey::ESCAPE}};
  for (auto [name, code] : single) {
    key(code, true);
    EXPECT_TRUE(c.get(name).toBool()) << name;
    key(code, false);
    nextFrame();
    // Press and release each had an update in key(), and two more leave the keyboard idle before
    // the next key is tried.
    nextFrame();
  }
}

TEST_F(ControlsTest, UnansweredQuestionsLeaveTheModeAlone) {
  controls->controllerMode = true;
  // An action name without any binding answers false instead of throwing.
  EXPECT_FALSE(controls->justPressed("dance"));
  EXPECT_FALSE(controls->justPressed("debug_1"));  // keyboard only; nothing pressed
  EXPECT_FALSE(controls->get_UI_UP());
  EXPECT_TRUE(controls->controllerMode);
  key(PxKey::SEVEN, true);
  EXPECT_TRUE(controls->justPressed("debug_1"));
  EXPECT_FALSE(controls->controllerMode);
  // A null in place of a binding list also counts as no match.
  EXPECT_FALSE(controls->_myGamepadJustPressed(Value()));
}

TEST_F(ControlsTest, RebindingIsSeenAtTheNextQuestion) {
  // The instance reads the binding maps of ClientPrefs themselves.
  EXPECT_EQ(controls->keyboardBinds.get(), ClientPrefs::keyBinds.get());
  // Replacing the list inside the shared map is enough. With J as its sole entry, A must not
  // answer and J must, without a new Controls.
  ClientPrefs::keyBinds->set("note_left", rt::list({Value(PxKey::J)}));
  key(PxKey::A, true);
  EXPECT_FALSE(controls->get_NOTE_LEFT_P());
  key(PxKey::J, true);
  EXPECT_TRUE(controls->get_NOTE_LEFT_P());
  nextFrame();
  // The update before this ends the edge of J, so the true answer below has to come from LEFT, on
  // the same instance.
  ClientPrefs::resetKeys();
  key(PxKey::LEFT, true);
  EXPECT_TRUE(controls->get_NOTE_LEFT_P());
  // An empty slot asks for "no key in the state" and a -2 for "any key".
  ClientPrefs::keyBinds->set("note_up", rt::list({Value(PxKey::ANY)}));
  // LEFT was pressed in this same frame, and that is enough for "any key" to answer.
  EXPECT_TRUE(controls->get_NOTE_UP_P());
  ClientPrefs::keyBinds->set("note_up", rt::list({Value(PxKey::NONE)}));
  // A, J and LEFT are all down and none was released, so "no key just released" holds and the
  // answer is true.
  EXPECT_TRUE(controls->get_NOTE_UP_R());
  // By name, as scripts ask.
  EXPECT_TRUE(rt::reflect::callMethod(Value(controls), "justPressed", std::vector<Value>{Value("note_left")}).toBool());
}

TEST_F(ControlsTest, APadAnswersAfterTheKeyboardAndSetsPadMode) {
  pixie::PxGamepad* p = pad();
  button(p, PxGamepadInputID::START, true);
  EXPECT_TRUE(controls->get_ACCEPT());
  EXPECT_TRUE(controls->controllerMode);
  EXPECT_TRUE(controls->get_PAUSE());
  // Another pad update without a new event ends the edge but leaves START held, as with keys.
  padFrame(p);
  EXPECT_FALSE(controls->get_ACCEPT());
  EXPECT_TRUE(controls->pressed("accept"));
  // With a key of the same action held too, the keyboard answers.
  key(PxKey::SPACE, true);
  EXPECT_TRUE(controls->pressed("accept"));
  // START is still held, so pad mode would have stayed had the pads been asked first. The switch
  // to false shows the keyboard's precedence.
  EXPECT_FALSE(controls->controllerMode);
  key(PxKey::SPACE, false);
  // This ends the release edge of SPACE. Without it the keyboard would answer
  // justReleased("accept") and the pad's release of START would go untested.
  nextFrame();
  button(p, PxGamepadInputID::START, false);
  EXPECT_TRUE(controls->justReleased("accept"));
  EXPECT_TRUE(controls->controllerMode);

  // An action without pad bindings never asks the pads.
  controls->controllerMode = false;
  button(p, PxGamepadInputID::Y, true);
  // Y is just pressed here, so the answer is false because of the missing binding and not for want
  // of input. The next question finds Y through note_up.
  EXPECT_FALSE(controls->justPressed("debug_1"));
  EXPECT_FALSE(controls->controllerMode);
  EXPECT_TRUE(controls->get_NOTE_UP_P());
  EXPECT_TRUE(controls->controllerMode);
  // One matching entry is enough: B is up, but Y is in its press frame.
  EXPECT_TRUE(controls->_myGamepadJustPressed(rt::list({Value(PxGamepadInputID::B), Value(PxGamepadInputID::Y)})));
  EXPECT_FALSE(controls->_myGamepadJustPressed(rt::list({Value(PxGamepadInputID::B)})));
}

TEST_F(ControlsTest, PadLabelsFollowTheFirstActivePad) {
  struct Case {
    int32_t id;
    const char *ps4, *xinput, *other;
  };
  // Each row holds the label for PS4, for XINPUT and for the remaining cases. Ids such as 22, -1
  // and 99 give "---" under each of them, while 10, 19 and 26 read the same everywhere.
  const Case cases[] = {{0, "X", "A", "Action Down"},      {1, "O", "B", "Action Right"},
                        {2, "[", "X", "Action Left"},      {7, "Options", "Start", "Start"},
                        {6, "Share", "Back", "Select"},    {15, "L2", "LT", "L. Trigger"},
                        {10, "Guide", "Guide", "Guide"},   {19, "Left Analog Stick", "Left Analog Stick", "Left Analog Stick"},
                        {26, "Tilt Pitch", "Tilt Pitch", "Tilt Pitch"}, {22, "---", "---", "---"},
                        {-1, "---", "---", "---"},         {99, "---", "---", "---"}};
  // The member pointer selects the expected column, so one table serves each pad state below.
  auto labels = [&](const char* Case::*column) {
    for (const Case& c : cases) EXPECT_EQ(InputFormatter::getGamepadName(c.id), c.*column) << c.id;
  };
  labels(&Case::other);  // no pad
  pixie::PxGamepad* p = pad();
  // The label follows detectedModel, which can be changed on a live pad and counts at the next
  // call.
  p->detectedModel = PxGamepadModel::XINPUT;
  labels(&Case::xinput);
  p->detectedModel = PxGamepadModel::PS4;
  labels(&Case::ps4);
  // A model without names of its own gets the same general labels as having no pad.
  p->detectedModel = PxGamepadModel::SWITCH_PRO;
  labels(&Case::other);
}

TEST(InputFormatterTest, KeyLabels) {
  struct Case {
    int32_t code;
    const char* label;
  };
  // Digits of the main row start at 48 and those of the number pad at 96, where a "#" marks them:
  // 57 gives "9" and 105 gives "#9". Codes without a key, such as -1 and 250, give "---".
  const Case cases[] = {{87, "W"},           {38, "Up"},       {13, "Enter"},      {-1, "---"},
                        {250, "---"},        {8, "BckSpc"},    {17, "Ctrl"},       {20, "Caps"},
                        {34, "PgDown"},      {48, "0"},        {57, "9"},          {96, "#0"},
                        {105, "#9"},         {106, "#*"},      {110, "#."},        {186, ";"},
                        {192, "`"},          {222, "'"},       {301, "PrtScrn"},   {27, "Escape"},
                        {122, "F11"},        {145, "Scroll Lock"}, {191, "Slash"}, {220, "Backslash"},
                        {111, "Numpadslash"}, {187, "Plus"},   {302, "Menu"}};
  for (const Case& c : cases) EXPECT_EQ(InputFormatter::getKeyName(c.code), c.label) << c.code;
}

