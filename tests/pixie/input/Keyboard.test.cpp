// The four-state records, the keyboard's event handling and queries, key lists and key names.
#include <gtest/gtest.h>

#include "pixie/input/PxInput.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "runtime/Reflect.h"

using namespace pixie;
using S = PxInputState;

namespace {
struct Step {
  const char* what;
  int32_t expect;  // current after the step
};
void run(PxInput& r, std::initializer_list<Step> steps) {
  for (const Step& s : steps) {
    std::string w = s.what;
    if (w == "press") r.press();
    else if (w == "release") r.release();
    else if (w == "update") r.update();
    else if (w == "reset") r.reset();
    EXPECT_EQ(r.current, s.expect) << "after " << w;
  }
}

// A stage stand-in: keyboard listeners first, then a later listener of the game.
struct Rig {
  rt::Ref<prism::EventDispatcher> stage = rt::make<prism::EventDispatcher>();
  rt::Ref<PxKeyboard> keys = rt::make<PxKeyboard>(stage.get());
  // Letter keys carry their lower-case character, as the window layer sends them.
  void key(bool down, int32_t keyCode, int32_t charCode = -1) {
    if (charCode < 0) charCode = keyCode >= 'A' && keyCode <= 'Z' ? keyCode + 32 : 0;
    prism::KeyboardEvent e(down ? "keyDown" : "keyUp", true, false, charCode, keyCode);
    stage->dispatchEvent(e);
  }
  void frame() { keys->update(); }
};
}  // namespace

TEST(PxInput, StateRules) {
  PxInput button(7);  // a button or touch: a tap shorter than a frame shows as a release only
  run(button, {{"press", S::JUST_PRESSED}, {"release", S::JUST_RELEASED}, {"update", S::JUST_RELEASED},
               {"update", S::RELEASED}});
  PxInput tap(1);
  tap.keepsTaps = true;
  EXPECT_TRUE(tap.get_released());
  EXPECT_FALSE(tap.get_pressed() || tap.get_justPressed() || tap.get_justReleased());
  // A tap shorter than a frame: just pressed in the next update, just
  // released in the one after, then released.
  run(tap, {{"press", S::JUST_PRESSED}, {"release", S::JUST_PRESSED}, {"update", S::JUST_PRESSED},
            {"update", S::JUST_RELEASED}, {"update", S::RELEASED}});
  PxInput twice(5);  // down, up and down again before an update: one press, held
  twice.keepsTaps = true;
  run(twice, {{"press", S::JUST_PRESSED}, {"release", S::JUST_PRESSED}, {"press", S::JUST_PRESSED},
              {"update", S::JUST_PRESSED}, {"update", S::PRESSED}});
  // A tap an update has shown, then the keyboard's reset (a screen change,
  // or a substate opening) before its release was due: the release happens
  // then, and the key's next press counts.
  PxInput screenChange(8);
  screenChange.keepsTaps = true;
  run(screenChange, {{"press", S::JUST_PRESSED}, {"release", S::JUST_PRESSED}, {"update", S::JUST_PRESSED},
                     {"release", S::JUST_RELEASED}, {"update", S::JUST_RELEASED}, {"update", S::RELEASED},
                     {"press", S::JUST_PRESSED}, {"update", S::JUST_PRESSED}, {"update", S::PRESSED}});
  // A tap no update has shown yet meets the reset: it still shows in the next update.
  PxInput firstFrame(9);
  firstFrame.keepsTaps = true;
  run(firstFrame, {{"press", S::JUST_PRESSED}, {"release", S::JUST_PRESSED}, {"release", S::JUST_PRESSED},
                   {"update", S::JUST_PRESSED}, {"update", S::JUST_RELEASED}, {"update", S::RELEASED},
                   {"press", S::JUST_PRESSED}});
  PxInput seen(6);  // a press an update has shown is released at once
  seen.keepsTaps = true;
  run(seen, {{"press", S::JUST_PRESSED}, {"update", S::JUST_PRESSED}, {"release", S::JUST_RELEASED},
             {"update", S::JUST_RELEASED}, {"update", S::RELEASED}});
  PxInput repeat(2);  // a repeated key-down turns just-pressed into pressed
  run(repeat, {{"press", S::JUST_PRESSED}, {"press", S::PRESSED}, {"update", S::PRESSED}});
  PxInput again(3);  // release and a new press between two updates while held
  run(again, {{"press", S::JUST_PRESSED}, {"update", S::JUST_PRESSED}, {"update", S::PRESSED},
              {"release", S::JUST_RELEASED}, {"press", S::JUST_PRESSED}, {"update", S::JUST_PRESSED}});
  PxInput r(4);
  r.keepsTaps = true;
  run(r, {{"press", S::JUST_PRESSED}, {"update", S::JUST_PRESSED}, {"release", S::JUST_RELEASED}, {"release", S::RELEASED},
          {"press", S::JUST_PRESSED}, {"release", S::JUST_PRESSED}, {"reset", S::RELEASED}, {"update", S::RELEASED}});
  for (int32_t bad : {3, -2, 5}) EXPECT_FALSE(r.hasState(bad));
  r.press();
  EXPECT_TRUE(r.hasState(S::PRESSED));
  EXPECT_TRUE(r.hasState(S::JUST_PRESSED));
}

TEST(PxKey, NamesAndCodes) {
  EXPECT_EQ(PxKey::nameToKeyMap().size(), 100u);
  struct Case { const char* name; int32_t code; };
  for (Case c : {Case{"a", 65}, {"A", 65}, {"Scroll_Lock", 145}, {"NONE", -1}, {"any", -2}, {"", -1}, {" A", -1},
                 {"LSHIFT", -1}, {"F", 70}, {"F1", 112}, {"plus", 187}, {"numpadplus", 107}})
    EXPECT_EQ(PxKey::fromString(c.name), c.code) << c.name;
  EXPECT_EQ(PxKey::toString(-2), "ANY");
  EXPECT_EQ(PxKey::toString(-1), std::nullopt);
  EXPECT_EQ(PxKey::toString(1000), std::nullopt);
  EXPECT_EQ(PxKey::toString(187), "PLUS");
  for (auto& [name, code] : PxKey::nameToKeyMap()) EXPECT_EQ(PxKey::toString(PxKey::fromString(name)), name);
}

TEST(PxKeyboard, CorrectsNativeCodes) {
  Rig rig;
  EXPECT_EQ(rig.keys->_keyListArray.size(), 99u);
  struct Case { int32_t charCode, keyCode, resolved; };
  for (Case c : {Case{0, 80, 112}, {49, 38, 49}, {0, 38, 38}, {47, 79, 191}, {0, 69, -1}, {0, 65, 35}}) {
    prism::KeyboardEvent e("keyDown", true, false, c.charCode, c.keyCode);
    EXPECT_EQ(rig.keys->resolveKeyCode(e), c.resolved) << c.charCode << "_" << c.keyCode;
  }
  rig.key(true, 80, 0);  // F1 without a character
  rig.frame();
  EXPECT_TRUE(rt::reflect::getPath(rt::Value(rig.keys), "justPressed.F1").asBool());
  // An event that resolves to NONE changes nothing and is not stopped.
  int later = 0;
  rig.stage->on("keyDown", [&](prism::Event&) { ++later; });
  rig.keys->preventDefaultKeys = rt::list({PxKey::NONE}).asArray();
  rig.key(true, 69, 0);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(rig.keys->getIsDown().size(), 1u);  // F1 only
}

TEST(PxKeyboard, EventsFramesAndListenersAfterIt) {
  Rig rig;
  bool seenInsideEvent = false, seenRepeat = true;
  int calls = 0;
  rig.stage->on("keyDown", [&](prism::Event& e) {
    auto& k = static_cast<prism::KeyboardEvent&>(e);
    bool just = rig.keys->checkStatus(k.keyCode, S::JUST_PRESSED);
    if (calls++ == 0) seenInsideEvent = just;
    else seenRepeat = just;
  });
  rig.key(true, PxKey::A);
  rig.key(true, PxKey::A);  // platform key repeat
  EXPECT_TRUE(seenInsideEvent);
  EXPECT_FALSE(seenRepeat);
  auto list = [](rt::Ref<PxBaseKeyList>& l) { return static_cast<PxKeyList*>(l.get()); };
  struct Row { bool pressed, justPressed, released, justReleased; };
  auto expectA = [&](Row r, const char* moment) {
    EXPECT_EQ(list(rig.keys->pressed)->get_A(), r.pressed) << moment;
    EXPECT_EQ(list(rig.keys->justPressed)->get_A(), r.justPressed) << moment;
    EXPECT_EQ(list(rig.keys->released)->get_A(), r.released) << moment;
    EXPECT_EQ(list(rig.keys->justReleased)->get_A(), r.justReleased) << moment;
  };
  // The repeat made the record PRESSED already; a fresh press shows the full table.
  Rig fresh;
  rig.keys = fresh.keys;
  rig.stage = fresh.stage;
  expectA({false, false, true, false}, "untouched");
  EXPECT_TRUE(fresh.keys->released->get_ANY());
  EXPECT_FALSE(fresh.keys->pressed->get_ANY());
  EXPECT_TRUE(fresh.keys->justReleased->get_NONE());
  EXPECT_FALSE(fresh.keys->released->get_NONE());
  EXPECT_TRUE(fresh.keys->checkKeyArrayState(std::vector<int32_t>{PxKey::NONE}, S::PRESSED));
  fresh.key(true, PxKey::A);
  fresh.frame();
  expectA({true, true, false, false}, "frame after down");
  EXPECT_TRUE(fresh.keys->checkStatus(PxKey::ANY, S::JUST_PRESSED));
  fresh.frame();
  expectA({true, false, false, false}, "held");
  fresh.key(false, PxKey::A);
  fresh.frame();
  expectA({false, false, true, true}, "frame after up");
  fresh.frame();
  expectA({false, false, true, false}, "later");
  // Down and up between two frames: the first frame still sees the press.
  fresh.key(true, PxKey::A);
  fresh.key(false, PxKey::A);
  fresh.frame();
  expectA({true, true, false, false}, "frame after a tap");
  EXPECT_EQ(fresh.keys->firstJustPressed(), int32_t(PxKey::A));
  fresh.frame();
  expectA({false, false, true, true}, "frame after that");
  fresh.frame();
  expectA({false, false, true, false}, "after the tap");
}

TEST(PxKeyboard, PreventDefaultDisabledFocusAndQueries) {
  Rig rig;
  int later = 0;
  rig.stage->on("keyDown", [&](prism::Event&) { ++later; });
  // The list a script reads by name is the keyboard's own: a code pushed
  // onto it stops that key's events.
  rt::Value(rig.keys).get("preventDefaultKeys").asArray()->push(rt::Value(PxKey::TAB));
  rig.key(true, PxKey::TAB);
  EXPECT_EQ(later, 0);  // stopped before the game's listener
  EXPECT_TRUE(rig.keys->checkStatus(PxKey::TAB, S::JUST_PRESSED));
  rig.keys->enabled = false;
  rig.key(true, PxKey::B);
  EXPECT_EQ(later, 1);
  EXPECT_FALSE(rig.keys->checkStatus(PxKey::B, S::PRESSED));
  rig.key(false, PxKey::TAB);  // still stopped while disabled, record unchanged
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(rig.keys->checkStatus(PxKey::TAB, S::PRESSED));
  rig.keys->enabled = true;

  EXPECT_FALSE(rig.keys->checkKeyArrayState(std::nullopt, S::RELEASED));
  EXPECT_FALSE(rig.keys->checkKeyArrayState(std::vector<int32_t>{}, S::RELEASED));
  EXPECT_FALSE(rig.keys->checkStatus(500, S::RELEASED));
  EXPECT_FALSE(rig.keys->checkStatus(PxKey::A, 5));

  rig.key(true, PxKey::Z);
  rig.key(true, PxKey::B);
  EXPECT_EQ(rig.keys->firstJustPressed(), PxKey::B);  // list order, not event order
  EXPECT_EQ(rig.keys->getIsDown().size(), 3u);
  // Focus lost while held: a release shows next frame without a key-up.
  rig.frame();
  rig.keys->onFocusLost();
  rig.frame();
  EXPECT_TRUE(rig.keys->checkStatus(PxKey::Z, S::JUST_RELEASED));
  rig.key(false, PxKey::Z);
  EXPECT_EQ(rig.keys->getKey(PxKey::Z)->current, S::RELEASED);
}

TEST(PxKeyboard, RecordPlaybackAndDestroy) {
  Rig rig;
  EXPECT_EQ(rig.keys->record(), std::nullopt);
  rig.key(true, PxKey::B);
  rig.frame();
  rig.frame();
  rig.key(true, PxKey::A);
  auto rec = rig.keys->record();
  ASSERT_TRUE(rec);
  ASSERT_EQ(rec->size(), 2u);
  EXPECT_EQ((*rec)[0]->code, PxKey::A);
  EXPECT_EQ((*rec)[0]->value, 2);
  EXPECT_EQ((*rec)[1]->code, PxKey::B);
  EXPECT_EQ((*rec)[1]->value, 1);
  Rig other;
  other.keys->playback({rt::make<CodeValuePair>(PxKey::C, 2)});
  other.frame();
  EXPECT_EQ(other.keys->getKey(PxKey::C)->current, S::JUST_PRESSED);
  other.frame();
  EXPECT_EQ(other.keys->getKey(PxKey::C)->current, S::PRESSED);
  // A destroyed keyboard ignores events that still arrive.
  other.keys->destroy();
  other.key(true, PxKey::D);
  EXPECT_EQ(other.keys->getKey(PxKey::D), nullptr);
}

TEST(PxKeyboard, ItsKeyListsSetByNameAreNeverNone) {
  // The menus read PxG.keys.justPressed and its like every frame: a
  // script's null there took the game down at the next menu.
  Rig rig;
  for (const char* list : {"pressed", "justPressed", "released", "justReleased"}) {
    const rt::Value before = rt::Value(rig.keys).get(list);
    EXPECT_ANY_THROW(rt::reflect::setProperty(rt::Value(rig.keys), list, rt::Value())) << list;
    EXPECT_EQ(rt::Value(rig.keys).get(list).asObject(), before.asObject()) << list;
  }
  // Another list is taken: it answers for its own state.
  rt::reflect::setProperty(rt::Value(rig.keys), "justPressed", rt::Value(rt::make<PxKeyList>(S::PRESSED, rig.keys.get())));
  rig.key(true, PxKey::A);
  rig.frame();
  rig.frame();
  EXPECT_TRUE(rig.keys->justPressed->check(PxKey::A));
}
