// SDL virtual pads in a running game: each pad is attached with a mapping
// for its GUID (its raw controls deliberately in another order than the
// normalised layout), read frame by frame through PxG.gamepads. The names of
// the model families select their models; a pad without a mapping reads as
// a plain pad; START held on a pad moves a sprite (the picture is written to
// the build folder, gamepad-start-moves-sprite.png, for a look by eye).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "keel/Application.h"
#include "keel/Image.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxSprite.h"
#include "pixie/PxState.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/gamepad/lists/PxGamepadAnalogList.h"
#include "pixie/input/gamepad/lists/PxGamepadButtonList.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "support/DisplayFixture.h"

using namespace pixie;
using ID = PxGamepadInputID;
using M = PxGamepadModel;
using S = PxInputState;

namespace {

// The raw controls of the virtual pads: a face-button order of their own,
// triggers as full-range axes that rest at -32768, the d-pad on a hat.
enum RawButton {
  RAW_X,
  RAW_A,
  RAW_B,
  RAW_Y,
  RAW_LB,
  RAW_RB,
  RAW_BACK,
  RAW_START,
  RAW_LS,
  RAW_RS,
  RAW_GUIDE,
  RAW_COUNT
};
constexpr const char* kMapping =
    "a:b1,b:b2,x:b0,y:b3,leftshoulder:b4,rightshoulder:b5,back:b6,start:b7,leftstick:b8,rightstick:b9,guide:b10,"
    "dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,"
    "righttrigger:a5,";

class VirtualPad {
 public:
  // Mapped pads share one USB id, the plain pad has another: SDL finds a
  // mapping by that id too when no mapping names the device itself.
  explicit VirtualPad(const std::string& name, bool mapped = true) : name_(name) {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    d.naxes = 6;
    d.nbuttons = RAW_COUNT;
    d.nhats = 1;
    d.name = name_.c_str();
    // With a USB id the GUID names the device, and its mapping is found by it.
    d.vendor_id = 0x1209;
    d.product_id = mapped ? 0x0001 : 0x0002;
    int index = SDL_JoystickAttachVirtualEx(&d);
    if (index < 0) return;
    if (mapped) addMapping(index);
    joystick_ = SDL_JoystickOpen(index);
    instance_ = SDL_JoystickInstanceID(joystick_);
    axis(4, -1);
    axis(5, -1);
  }
  ~VirtualPad() { detach(); }
  bool ok() const { return joystick_ != nullptr; }
  void addMapping(int index) {
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    SDL_GameControllerAddMapping((std::string(guid) + "," + name_ + "," + kMapping).c_str());
  }
  int index() const {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == instance_) return i;
    return -1;
  }
  void button(int raw, bool down) { SDL_JoystickSetVirtualButton(joystick_, raw, down ? 1 : 0); }
  void axis(int raw, double v) { SDL_JoystickSetVirtualAxis(joystick_, raw, Sint16(v < 0 ? v * 32768 : v * 32767)); }
  void hat(Uint8 value) { SDL_JoystickSetVirtualHat(joystick_, 0, value); }
  void detach() {
    if (!joystick_) return;
    int i = index();
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    if (i >= 0) SDL_JoystickDetachVirtual(i);
  }

 private:
  std::string name_;
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID instance_ = -1;
};

// The running game's one state: START held moves the sprite right.
class PadState : public PxState {
 public:
  static inline PxSprite* sprite = nullptr;
  void create() override {
    set_bgColor(int32_t(0xFF202838));
    auto s = rt::make<PxSprite>(20, 100);
    s->makeGraphic(24, 24, int32_t(0xFFFF9020));
    sprite = s.get();
    add(s);
  }
  void update(double elapsed) override {
    PxState::update(elapsed);
    if (PxG::gamepads->anyPressed(ID::START)) sprite->x += 6;
  }
};

int32_t now = 0;

// One window and one game for the program.
class VirtualPads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The test window may never get the focus; pads are read all the same.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    prism::Stage* stage = pxtest::openTestWindow("gamepad test");
    // Pads are opened once the first frame is shown.
    if (stage) prism::Lib::application()->runFrames(1);
    if (!stage || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    game =
        rt::make<PxGame>(pxtest::kWindowW, pxtest::kWindowH,
                         InitialState::fromMaker([] { return rt::Ref<PxState>(rt::make<PadState>()); }), 50, 50, true);
    game->getTimer = [] { return now; };
    prism::Lib::current()->addChild(game);
    PxG::autoPause = false;
    step(3);
  }
  static void TearDownTestSuite() {
    if (!game) return;
    prism::Lib::shutdown();
    if (game->_state) game->_state->destroy();
    game = nullptr;
  }
  void SetUp() override {
    if (!game) GTEST_SKIP() << "no display";
    ASSERT_TRUE(PxG::gamepads);
    connected.clear();
    disconnected.clear();
    PxG::gamepads->deviceConnected.add(listenConnected);
    PxG::gamepads->deviceDisconnected.add(listenDisconnected);
  }
  void TearDown() override {
    if (!game) return;
    PxG::gamepads->deviceConnected.remove(listenConnected);
    PxG::gamepads->deviceDisconnected.remove(listenDisconnected);
  }
  // One display frame: pending SDL events, then exactly one update step (50 a second).
  static void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      now += 20;
      prism::Lib::application()->runFrames(1);
    }
  }
  // The gamepad that the latest attach gave.
  static PxGamepad* latest() { return connected.empty() ? nullptr : connected.back(); }

  static inline rt::Ref<PxGame> game;
  static inline std::vector<PxGamepad*> connected, disconnected;
  static inline const rt::Ref<rt::Function> listenConnected =
      PxTypedSignal<void(PxGamepad*)>::listener([](PxGamepad* g) { connected.push_back(g); });
  static inline const rt::Ref<rt::Function> listenDisconnected =
      PxTypedSignal<void(PxGamepad*)>::listener([](PxGamepad* g) { disconnected.push_back(g); });
};

std::string nameOf(M model) { return rt::toValue(model).toString(); }

}  // namespace

TEST_F(VirtualPads, TheEngineHasOneManager) {
  int managers = 0;
  for (const auto& e : PxG::inputs->list) managers += e.get() == PxG::gamepads.get();
  EXPECT_EQ(managers, 1);
  // A second game keeps the manager of the first.
  PxGamepadManager* first = PxG::gamepads.get();
  PxG::init(game.get(), pxtest::kWindowW, pxtest::kWindowH);
  EXPECT_EQ(PxG::gamepads.get(), first);
}

TEST_F(VirtualPads, EachNameSelectsItsModel) {
  struct Case {
    const char* name;
    M model;
    const char* labelOfA;
  };
  const Case cases[] = {
      {"Xbox 360 Controller", M::XINPUT, "a"},
      {"Wireless Controller", M::PS4, "x"},
      {"Logitech Dual Action", M::LOGITECH, "2"},
      {"OUYA Game Controller", M::OUYA, "o"},
      {"MFi Controller", M::MFI, "a"},
      {"Nintendo Switch Pro Controller", M::SWITCH_PRO, "b"},
      {"Nintendo Switch Joy-Con (L)", M::SWITCH_JOYCON_LEFT, "down"},
      {"Nintendo Switch Joy-Con (R)", M::SWITCH_JOYCON_RIGHT, "a"},
      {"Nintendo RVL-CNT-01-TR", M::WII_REMOTE, "a"},
      {"Mayflash WiiMote PC Adapter", M::MAYFLASH_WII_REMOTE, "a"},
      {"Some Arcade Stick", M::UNKNOWN, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t before = connected.size();
    VirtualPad pad(c.name);
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    step();
    ASSERT_EQ(connected.size(), before + 1);
    rt::Ref<PxGamepad> g(latest());
    EXPECT_EQ(nameOf(g->model), nameOf(c.model));
    EXPECT_EQ(g->get_name(), c.name);
    EXPECT_EQ(g->getInputLabel(ID::A), c.labelOfA);
    // Every model reads the bottom face button and START where the layout has them.
    pad.button(RAW_A, true);
    pad.button(RAW_START, true);
    step();
    EXPECT_TRUE(g->justPressed->get_A());
    EXPECT_EQ(g->justPressed->get_START(), g->mapping->getRawID(ID::START) != -1);  // none on OUYA
    EXPECT_FALSE(g->pressed->get_B());
    pad.detach();
    step();
    ASSERT_FALSE(disconnected.empty());
    EXPECT_EQ(disconnected.back(), g.get());
    EXPECT_FALSE(g->connected);
  }
  EXPECT_EQ(PxG::gamepads->get_numActiveGamepads(), 0);
}

TEST_F(VirtualPads, ButtonsSticksTriggersFrameByFrame) {
  VirtualPad pad("Xbox 360 Controller");
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  step();
  ASSERT_TRUE(latest());
  PxGamepad& g = *latest();
  PxGamepadManager& all = *PxG::gamepads;
  EXPECT_EQ(g.getAxis(ID::LEFT_TRIGGER), 0);  // the trigger rests at 0
  EXPECT_FALSE(g.pressed->get_LEFT_TRIGGER());

  // START through the mapping: "just" for one frame each way.
  struct Frame {
    bool down;
    int32_t state;
  };
  for (const Frame& f : {Frame{true, S::JUST_PRESSED}, Frame{true, S::PRESSED}, Frame{false, S::JUST_RELEASED},
                         Frame{false, S::RELEASED}}) {
    pad.button(RAW_START, f.down);
    step();
    EXPECT_EQ(g.checkStatus(ID::START, f.state), true) << f.state;
    EXPECT_EQ(all.anyHasState(ID::START, f.state), true) << f.state;
    EXPECT_EQ(all.anyJustPressed(ID::START), f.state == S::JUST_PRESSED);
  }

  // Triggers from their full-range raw axis to 0..1; the dead zone cuts small values.
  struct Trigger {
    double raw, value;
    int32_t state;
  };
  for (const Trigger& t : {Trigger{1, 1, S::JUST_PRESSED}, Trigger{0, 0.5, S::PRESSED},
                           Trigger{-0.8, 0, S::JUST_RELEASED}, Trigger{-1, 0, S::RELEASED}}) {
    pad.axis(4, t.raw);
    step();
    EXPECT_NEAR(g.analog->value->get_LEFT_TRIGGER(), t.value, 0.001) << t.raw;
    EXPECT_TRUE(g.checkStatus(ID::LEFT_TRIGGER, t.state)) << t.raw;
  }

  // The left stick: inside the dead zone, beyond it, past the digital threshold, back.
  struct Stick {
    double x;
    double value;
    bool justMoved, digitalRight, justReleased;
  };
  for (const Stick& s : {Stick{0.1, 0, false, false, false}, Stick{0.4, 0.4, true, false, false},
                         Stick{0.7, 0.7, false, true, false}, Stick{0, 0, false, false, true}}) {
    pad.axis(0, s.x);
    step();
    EXPECT_NEAR(g.analog->value->get_LEFT_STICK_X(), s.value, 0.001) << s.x;
    EXPECT_EQ(g.analog->justMoved->get_LEFT_STICK(), s.justMoved) << s.x;
    EXPECT_EQ(g.justPressed->get_LEFT_STICK_DIGITAL_RIGHT(), s.digitalRight) << s.x;
    EXPECT_EQ(g.analog->justReleased->get_LEFT_STICK_X(), s.justReleased) << s.x;
  }
  pad.axis(3, -0.9);  // the right stick up
  step();
  EXPECT_NEAR(all.anyMovedYAxis(g.mapping->getAnalogStick(ID::RIGHT_ANALOG_STICK)), -0.9, 0.001);
  EXPECT_TRUE(g.justPressed->get_RIGHT_STICK_DIGITAL_UP());

  // The d-pad from the hat.
  pad.hat(SDL_HAT_UP | SDL_HAT_LEFT);
  step();
  EXPECT_TRUE(g.justPressed->get_DPAD_UP() && g.justPressed->get_DPAD_LEFT() && !g.pressed->get_DPAD_DOWN());
  pad.hat(SDL_HAT_CENTERED);
  step();
  EXPECT_TRUE(g.justReleased->get_DPAD_UP());
  EXPECT_EQ(all.getFirstActiveGamepad(), &g);  // the right stick is still held
}

TEST_F(VirtualPads, APadWithoutMappingIsAPlainPad) {
  VirtualPad pad("Homemade Pad", false);
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  step();
  ASSERT_TRUE(latest());
  rt::Ref<PxGamepad> g(latest());
  // Its buttons in their own order from the first button place, its hat as the d-pad.
  pad.button(RAW_X, true);  // its first button
  pad.hat(SDL_HAT_DOWN);
  pad.axis(1, 0.8);
  step();
  EXPECT_TRUE(g->justPressed->get_A());
  EXPECT_TRUE(g->justPressed->get_DPAD_DOWN());
  EXPECT_NEAR(g->analog->value->get_LEFT_STICK_Y(), 0.8, 0.001);
  EXPECT_FALSE(g->pressed->get_X());
  pad.hat(SDL_HAT_CENTERED);
  step();
  EXPECT_TRUE(g->justReleased->get_DPAD_DOWN());
}

TEST_F(VirtualPads, StartMovesASprite) {
  ASSERT_TRUE(PadState::sprite);
  VirtualPad pad("Wireless Controller");
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  step();
  double x0 = PadState::sprite->x;
  pad.button(RAW_START, true);
  step(5);
  EXPECT_EQ(PadState::sprite->x, x0 + 30);
  pad.button(RAW_START, false);
  step(3);
  EXPECT_EQ(PadState::sprite->x, x0 + 30);
  rt::Ref<keel::Image> shot = game->stage()->capture();
  ASSERT_TRUE(shot);
  // The sprite is drawn where it now stands, and not where it started.
  int x = int(PadState::sprite->x) + 12, y = int(PadState::sprite->y) + 12;
  EXPECT_TRUE(pxtest::near(pxtest::pixelAt(shot, x, y), 0xFF9020));
  EXPECT_TRUE(pxtest::near(pxtest::pixelAt(shot, int(x0) + 2, y), 0x202838));
  shot->savePNG("gamepad-start-moves-sprite.png");
}

// Two players, and the first one's pad is unplugged and plugged in again
// (the second pad now listed before it): both pads are read, each by its own
// gamepad.
TEST_F(VirtualPads, TwoPadsStayReadWhenTheFirstIsPluggedInAgain) {
  auto first = std::make_unique<VirtualPad>("Xbox 360 Controller");
  VirtualPad second("Wireless Controller");
  ASSERT_TRUE(first->ok() && second.ok()) << SDL_GetError();
  step();
  first->detach();
  step();
  first = std::make_unique<VirtualPad>("Xbox 360 Controller");
  ASSERT_TRUE(first->ok()) << SDL_GetError();
  step();
  ASSERT_EQ(PxG::gamepads->get_numActiveGamepads(), 2);
  auto padNamed = [](const char* name) -> PxGamepad* {
    for (const auto& g : PxG::gamepads->_gamepads)
      if (g && g->get_name() == name) return g.get();
    return nullptr;
  };
  PxGamepad* xbox = padNamed("Xbox 360 Controller");
  PxGamepad* ps4 = padNamed("Wireless Controller");
  ASSERT_TRUE(xbox && ps4 && xbox != ps4);
  second.button(RAW_A, true);
  step();
  EXPECT_TRUE(ps4->justPressed->get_A());
  EXPECT_FALSE(xbox->pressed->get_A());
  first->button(RAW_START, true);
  step();
  EXPECT_TRUE(xbox->justPressed->get_START());
  EXPECT_TRUE(ps4->pressed->get_A());
  second.detach();
  first->detach();
  step();
  EXPECT_EQ(PxG::gamepads->get_numActiveGamepads(), 0);
}
