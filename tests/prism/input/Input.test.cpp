// Real key and mouse events sent through the X server (xdotool) arrive as
// stage events; game-input devices follow the window layer's gamepad signals.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "prism/events/KeyboardEvent.h"
#include "prism/events/MouseEvent.h"
#include "prism/events/TextEvent.h"
#include "prism/ui/GameInput.h"

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keel::WindowAttributes a;
    a.title = "prism input test";
    // Bottom right, clear of the centred windows that other test programs open meanwhile.
    a.width = 240;
    a.height = 140;
    a.x = 1000;
    a.y = 880;
    a.resizable = false;
    stage = prism::Lib::init(a);
    keel::Window* w = stage->window();
    const char* display = std::getenv("DISPLAY");
    if (!w || !display || !*display || w->nativeHandle() == 0 || std::system("command -v xdotool >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "needs an X display and xdotool";
    wid = std::to_string(w->nativeHandle());
    prism::Lib::current()->removeChildren();
    pump(5);
  }
  void pump(int frames) {
    for (int i = 0; i < frames; ++i) {
      prism::Lib::application()->runFrames(1);
      SDL_Delay(5);
    }
  }
  // Runs frames until the condition holds (at most about three seconds).
  bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 300 && !done(); ++i) pump(1);
    return done();
  }
  void xdo(const std::string& args) {
    std::string cmd = "xdotool " + args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  prism::Stage* stage = nullptr;
  std::string wid;
};

struct KeySeen {
  std::string type;
  int32_t keyCode, charCode;
  bool shift;
};

// One test: two processes moving the one pointer at once would disturb each other.
TEST_F(InputTest, KeysAndMouseArriveAsStageEvents) {
  {
  std::vector<KeySeen> seen;
  auto record = [&](prism::Event& e) {
    auto& k = static_cast<prism::KeyboardEvent&>(e);
    seen.push_back({k.type, k.keyCode, k.charCode, k.shiftKey});
  };
  auto d = stage->on(prism::KeyboardEvent::KEY_DOWN, record);
  auto u = stage->on(prism::KeyboardEvent::KEY_UP, record);
  xdo("mousemove --window " + wid + " 120 70");
  pump(3);
  auto down = [&](int32_t code) -> const KeySeen* {
    for (auto& k : seen)
      if (k.type == "keyDown" && k.keyCode == code) return &k;
    return nullptr;
  };
  // One key at a time, focusing the window first: windows that other tests
  // open meanwhile may take the keyboard focus.
  struct Press { const char* key; int32_t keyCode; };
  for (Press p : {Press{"a", 65}, Press{"shift+b", 66}, Press{"F1", 112}, Press{"Left", 37}, Press{"1", 49},
                  Press{"bracketleft", 219}}) {
    bool got = false;
    for (int attempt = 0; attempt < 5 && !got; ++attempt) {
      xdo("windowfocus " + wid);
      pump(2);
      xdo(std::string("key ") + p.key);
      got = waitFor([&] { return down(p.keyCode) != nullptr && seen.back().type == "keyUp"; });
    }
    ASSERT_TRUE(got) << "no key events for " << p.key;
  }
  struct Case { int32_t keyCode, charCode; };
  for (Case c : {Case{65, 97}, Case{66, 66}, Case{16, 0}, Case{112, 0}, Case{37, 0}, Case{49, 49}, Case{219, 91}}) {
    const KeySeen* k = down(c.keyCode);
    ASSERT_NE(k, nullptr) << "no keyDown for " << c.keyCode;
    EXPECT_EQ(k->charCode, c.charCode) << "keyCode " << c.keyCode;
  }
  EXPECT_TRUE(down(66)->shift);
  EXPECT_FALSE(down(65)->shift);
  EXPECT_EQ(seen.front().type, "keyDown");
  stage->removeEventListener(prism::KeyboardEvent::KEY_DOWN, d);
  stage->removeEventListener(prism::KeyboardEvent::KEY_UP, u);
  }
  auto box = rt::make<prism::Sprite>();
  box->graphics().beginFill(0xFF0000);
  box->graphics().drawRect(0, 0, 60, 60);
  box->x = 20;
  box->y = 20;
  box->name = "box";
  prism::Lib::current()->addChild(box);
  std::vector<std::string> onBox, onStage;
  double lastLocalX = -1;
  int32_t wheel = 0;
  for (const char* t : {"mouseDown", "mouseUp", "click", "rightMouseDown", "rightMouseUp", "rightClick", "mouseOver",
                        "mouseOut", "mouseWheel", "middleMouseDown"}) {
    box->on(t, [&, t](prism::Event& e) {
      if (e.currentTarget != e.target) return;  // only what targets the box itself
      onBox.push_back(t);
      auto& m = static_cast<prism::MouseEvent&>(e);
      lastLocalX = m.localX;
      if (m.type == "mouseWheel") wheel = m.delta;
    });
  }
  stage->on(prism::Event::MOUSE_LEAVE, [&](prism::Event&) { onStage.push_back("mouseLeave"); });
  stage->on(prism::MouseEvent::MOUSE_DOWN, [&](prism::Event& e) {
    if (e.target == stage) onStage.push_back("stageDown");
  });
  xdo("mousemove --window " + wid + " 150 120");
  pump(5);
  xdo("mousemove --window " + wid + " 50 40");
  ASSERT_TRUE(waitFor([&] { return !onBox.empty(); }));
  EXPECT_EQ(onBox.front(), "mouseOver");
  xdo("click 1");
  ASSERT_TRUE(waitFor([&] { return onBox.size() >= 4; }));
  EXPECT_EQ(std::vector<std::string>(onBox.begin() + 1, onBox.begin() + 4),
            (std::vector<std::string>{"mouseDown", "mouseUp", "click"}));
  EXPECT_NEAR(lastLocalX, 30, 1.5);
  xdo("click 3");
  xdo("click 4");
  ASSERT_TRUE(waitFor([&] { return onBox.size() >= 8; }));
  EXPECT_EQ(onBox[4], "rightMouseDown");
  EXPECT_EQ(onBox[6], "rightClick");
  EXPECT_EQ(onBox[7], "mouseWheel");
  EXPECT_GT(wheel, 0);
  // Off the box, then a press on the bare stage, then out of the window.
  xdo("mousemove --window " + wid + " 200 120");
  ASSERT_TRUE(waitFor([&] { return onBox.back() == "mouseOut"; }));
  xdo("click 1");
  ASSERT_TRUE(waitFor([&] { return !onStage.empty(); }));
  EXPECT_EQ(onStage.front(), "stageDown");
  xdo("mousemove 5 5");
  ASSERT_TRUE(waitFor([&] { return onStage.back() == "mouseLeave"; }));
}

// Typed text reaches the focused object (else the stage) as one "textInput"
// event; the window's text input starts off and follows its switch.
TEST(TextInput, TypedTextIsAStageEventAndTheWindowsSwitchStartsOff) {
  keel::WindowAttributes a;
  a.width = 64;
  a.height = 64;
  a.hidden = true;
  prism::Stage* stage = prism::Lib::init(a);
  ASSERT_NE(stage, nullptr);
  std::vector<std::string> heard;
  auto field = rt::make<prism::Sprite>();
  prism::Lib::current()->addChild(field);
  auto onStage = stage->on(prism::TextEvent::TEXT_INPUT, [&](prism::Event& e) {
    heard.push_back((e.target == stage ? "stage " : "field ") + static_cast<prism::TextEvent&>(e).text);
  });
  stage->handleText("h\xC3\xA9");
  stage->set_focus(field);
  stage->handleText("llo");
  stage->handleText("");  // nothing typed, no event
  stage->set_focus(nullptr);
  EXPECT_EQ(heard, (std::vector<std::string>{"stage h\xC3\xA9", "field llo"}));
  stage->removeEventListener(prism::TextEvent::TEXT_INPUT, onStage);
  prism::Lib::current()->removeChild(field);
  if (keel::Window* w = stage->window()) {
    EXPECT_FALSE(w->get_textInput());
    w->set_textInput(true);
    EXPECT_TRUE(w->get_textInput());
    w->set_textInput(false);
    EXPECT_FALSE(w->get_textInput());
  }
}

TEST(GameInput, DevicesFollowTheWindowLayer) {
  rt::Ref<keel::Application> own;
  keel::Application* app = keel::Application::current();
  if (!app) {
    own = rt::make<keel::Application>();
    app = own.get();
  }
  auto gi = rt::make<prism::GameInput>();
  int32_t base = prism::GameInput::get_numDevices();
  std::vector<std::string> events;
  app->onGamepadConnect.dispatch(keel::GamepadInfo{9001, "Pad A"});
  app->onGamepadConnect.dispatch(keel::GamepadInfo{9002, "Pad B"});
  EXPECT_EQ(prism::GameInput::get_numDevices(), base + 2);
  // A new "deviceAdded" listener hears about the known devices at once.
  gi->on(prism::GameInputEvent::DEVICE_ADDED, [&](prism::Event& e) {
    events.push_back("added " + static_cast<prism::GameInputEvent&>(e).device->name);
  });
  gi->on(prism::GameInputEvent::DEVICE_REMOVED, [&](prism::Event& e) {
    events.push_back("removed " + static_cast<prism::GameInputEvent&>(e).device->name);
  });
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "added Pad A");
  EXPECT_EQ(events.back(), "added Pad B");
  auto a = prism::GameInput::getDeviceAt(base);
  auto b = prism::GameInput::getDeviceAt(base + 1);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->get_numControls(), 21);
  EXPECT_EQ(a->getControlAt(0)->minValue, -1);
  EXPECT_EQ(a->getControlAt(6)->maxValue, 1);
  EXPECT_FALSE(a->getControlAt(21));
  // Values move only while the device is enabled.
  app->onGamepadAxis.dispatch(9001, 2, 0.5);
  EXPECT_EQ(a->getControlAt(2)->value, 0);
  a->enabled = true;
  app->onGamepadAxis.dispatch(9001, 2, 0.5);
  app->onGamepadButton.dispatch(9001, 3, true);
  app->onGamepadAxis.dispatch(9001, 9, 1.0);  // no such axis: ignored
  EXPECT_EQ(a->getControlAt(2)->value, 0.5);
  EXPECT_EQ(a->getControlAt(6 + 3)->value, 1);
  // Removing the first moves the second down one place.
  app->onGamepadDisconnect.dispatch(9001);
  EXPECT_EQ(events.back(), "removed Pad A");
  EXPECT_EQ(prism::GameInput::getDeviceAt(base), b);
  EXPECT_FALSE(prism::GameInput::getDeviceAt(base + 1));
  app->onGamepadDisconnect.dispatch(9002);
  EXPECT_EQ(prism::GameInput::get_numDevices(), base);
}

}  // namespace

// The keys of other layouts than US: a symbol the key table knows names its
// key wherever it sits (the letters follow the layout), and a key whose
// symbol it does not know (the French signs, the German umlauts) is named by
// its place on a US keyboard, so that no key of the main block is dead. The
// window layer gives the French digit row its digits itself.
TEST(KeyCodes, KeysOfOtherLayoutsAreNamedByTheirPlace) {
  struct Case {
    const char* what;
    int32_t sym, scancode, keyCode;
  };
  const Case cases[] = {
      {"French ) key", ')', SDL_SCANCODE_MINUS, 189},
      {"French ^ key", '^', SDL_SCANCODE_LEFTBRACKET, 219},
      {"French $ key", '$', SDL_SCANCODE_RIGHTBRACKET, 221},
      {"French u grave", 0xF9, SDL_SCANCODE_APOSTROPHE, 222},
      {"French * key", '*', SDL_SCANCODE_BACKSLASH, 220},
      {"French : key", ':', SDL_SCANCODE_PERIOD, 190},
      {"French ! key", '!', SDL_SCANCODE_SLASH, 191},
      {"German u umlaut", 0xFC, SDL_SCANCODE_LEFTBRACKET, 219},
      {"German o umlaut", 0xF6, SDL_SCANCODE_SEMICOLON, 186},
      {"German sharp s", 0xDF, SDL_SCANCODE_MINUS, 189},
      {"German # key", '#', SDL_SCANCODE_NONUSHASH, 220},
      {"French 0 key", '0', SDL_SCANCODE_0, 48},
      {"French A key, where US has Q", 'a', SDL_SCANCODE_Q, 65},
      {"French , key, where US has M", ',', SDL_SCANCODE_M, 188},
      {"French ; key, where US has the comma", ';', SDL_SCANCODE_COMMA, 186},
      {"the extra key of a European keyboard", '<', SDL_SCANCODE_NONUSBACKSLASH, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(prism::Stage::keyCodeFor(c.sym, c.scancode), c.keyCode) << c.what;
}
