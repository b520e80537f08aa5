// One gamepad over a device of the display layer: records and their states
// frame by frame, dead zones, stick steps and the lists; and the manager's
// slots, signals and queries over the platform's device list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/gamepad/id/XInputID.h"
#include "pixie/input/gamepad/lists/PxGamepadAnalogList.h"
#include "pixie/input/gamepad/lists/PxGamepadButtonList.h"
#include "pixie/input/gamepad/lists/PxGamepadMotionValueList.h"
#include "pixie/input/gamepad/lists/PxGamepadPointerValueList.h"
#include "pixie/input/gamepad/mappings/XInputMapping.h"
#include "prism/ui/GameInput.h"
#include "runtime/Reflect.h"

using namespace pixie;
using ID = PxGamepadInputID;
using M = PxGamepadModel;
using S = PxInputState;
using L = PxGamepadLayout;

namespace {

// A gamepad reading a device of its own, one frame at a time.
struct Pad {
  rt::Ref<prism::GameInputDevice> device = rt::make<prism::GameInputDevice>("1", "pad");
  rt::Ref<PxGamepad> gamepad;
  explicit Pad(M model = M::XINPUT) : gamepad(rt::make<PxGamepad>(0, nullptr, model)) {
    device->enabled = true;
    gamepad->_device = device;
  }
  void axis(int32_t raw, double v) { device->setAxis(raw, v); }
  void button(int32_t raw, bool down) { device->setButton(raw - L::NUM_AXES, down); }
  void frame() { gamepad->update(); }
  int32_t state(int32_t raw) const {
    return size_t(raw) < gamepad->buttons.size() && gamepad->buttons[size_t(raw)]
               ? gamepad->buttons[size_t(raw)]->current
               : -9;
  }
};

// Devices of the platform's list, made through the window layer's side.
struct Platform {
  int32_t next = 7000;
  std::vector<int32_t> live;
  rt::Ref<prism::GameInputDevice> connect(const std::string& name) {
    int32_t id = next++;
    prism::GameInput::deviceConnected(id, name);
    live.push_back(id);
    return prism::GameInput::getDeviceAt(prism::GameInput::get_numDevices() - 1);
  }
  void disconnect(const rt::Ref<prism::GameInputDevice>& d) {
    std::erase(live, d->nativeId);
    prism::GameInput::deviceDisconnected(d->nativeId);
  }
  ~Platform() {
    for (int32_t id : live) prism::GameInput::deviceDisconnected(id);
  }
};

// What a manager's two signals told, in order.
struct Journal {
  std::vector<std::string> lines;
  void listen(PxGamepadManager& m) {
    m.deviceConnected.add(PxTypedSignal<void(PxGamepad*)>::listener(
        [this](PxGamepad* g) { lines.push_back("connected " + std::to_string(g->id)); }));
    m.deviceDisconnected.add(PxTypedSignal<void(PxGamepad*)>::listener(
        [this](PxGamepad* g) { lines.push_back("disconnected " + std::to_string(g->id)); }));
  }
};

std::string nameOf(M model) { return rt::toValue(model).toString(); }

}  // namespace

TEST(Gamepad, DeadZoneBoundaryAndJustStates) {
  Pad p;
  struct Step {
    double value;
    int32_t state;
  };
  const Step steps[] = {{0.1501, S::JUST_PRESSED},  {0.1501, S::PRESSED}, {0.15, S::PRESSED},
                        {0.1499, S::JUST_RELEASED}, {0.15, S::RELEASED},  {0.1501, S::JUST_PRESSED},
                        {0.15, S::PRESSED}};
  for (const Step& s : steps) {
    p.axis(L::LEFT_TRIGGER, s.value);
    p.frame();
    EXPECT_EQ(p.state(L::LEFT_TRIGGER), s.state) << s.value;
  }
  // A button goes through "just" for exactly one frame each way.
  p.button(L::START, true);
  p.frame();
  EXPECT_TRUE(p.gamepad->justPressed->get_START() && p.gamepad->pressed->get_START());
  p.frame();
  EXPECT_TRUE(!p.gamepad->justPressed->get_START() && p.gamepad->pressed->get_START());
  p.button(L::START, false);
  p.frame();
  EXPECT_TRUE(p.gamepad->justReleased->get_START() && p.gamepad->released->get_START());
  p.frame();
  EXPECT_TRUE(!p.gamepad->justReleased->get_START() && p.gamepad->released->get_START());
  EXPECT_EQ(p.gamepad->buttons[size_t(L::START)]->value, 0);
}

TEST(Gamepad, GlobalDeadZoneAndDeadZoneModes) {
  auto manager = rt::make<PxGamepadManager>();
  Pad p;
  p.gamepad->manager = manager.get();
  manager->globalDeadZone = 0.3;
  p.gamepad->set_deadZone(0.05);
  EXPECT_EQ(p.gamepad->get_deadZone(), 0.3);
  EXPECT_EQ(p.gamepad->_deadZone, 0.05);
  p.axis(L::LEFT_STICK_X, 0.2);
  p.frame();
  EXPECT_EQ(p.state(L::LEFT_STICK_X), S::RELEASED);
  EXPECT_EQ(p.gamepad->getAxisRaw(L::LEFT_STICK_X), 0);
  manager->globalDeadZone.reset();
  EXPECT_EQ(p.gamepad->getAxisRaw(L::LEFT_STICK_X), 0.2);
  p.gamepad->manager = nullptr;

  p.gamepad->set_deadZone(0.15);
  PxGamepadAnalogStick* left = p.gamepad->mapping->leftStick.get();
  struct Case {
    double x, y;
    PxGamepadDeadZoneMode mode;
    double wantX, wantY;
  };
  const Case cases[] = {{0.5, 0.1, PxGamepadDeadZoneMode::INDEPENDENT_AXES, 0.5, 0},
                        {0.5, 0.1, PxGamepadDeadZoneMode::CIRCULAR, 0.5, 0.1},
                        {0.1, 0.1, PxGamepadDeadZoneMode::CIRCULAR, 0, 0},
                        {-0.2, 0.1, PxGamepadDeadZoneMode::INDEPENDENT_AXES, -0.2, 0}};
  for (const Case& c : cases) {
    p.axis(L::LEFT_STICK_X, c.x);
    p.axis(L::LEFT_STICK_Y, c.y);
    p.gamepad->deadZoneMode = c.mode;
    EXPECT_DOUBLE_EQ(p.gamepad->getAnalogXAxisValue(left), c.wantX) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(p.gamepad->getAnalogYAxisValue(left), c.wantY) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(p.gamepad->analog->value->get_LEFT_STICK_X(), c.wantX);
  }
  PxPoint axes = p.gamepad->getAnalogAxes(ID::LEFT_ANALOG_STICK);
  EXPECT_DOUBLE_EQ(axes->x, -0.2);
  axes->put();
  EXPECT_EQ(p.gamepad->getAnalogXAxisValue(nullptr), 0);
  EXPECT_EQ(p.gamepad->getXAxis(ID::DPAD), 0);
}

TEST(Gamepad, SticksPressTheirDirectionsOncePerCrossing) {
  Pad p;
  const int32_t right = XInputID::LEFT_ANALOG_STICK->rawRight, left = XInputID::LEFT_ANALOG_STICK->rawLeft;
  struct Step {
    double x;
    int32_t right, left;  // the two direction records after the frame (-9: none yet)
  };
  const Step steps[] = {{0.4, -9, -9},
                        {0.6, S::JUST_PRESSED, -9},
                        {0.6, S::PRESSED, -9},
                        {0.5, S::JUST_RELEASED, -9},  // 0.5 is not beyond the threshold
                        {0.9, S::JUST_PRESSED, -9},
                        {-0.9, S::JUST_RELEASED, S::JUST_PRESSED},  // far right to far left in one frame
                        {-0.9, S::RELEASED, S::PRESSED}};
  for (const Step& s : steps) {
    p.axis(L::LEFT_STICK_X, s.x);
    p.frame();
    EXPECT_EQ(p.state(right), s.right) << s.x;
    EXPECT_EQ(p.state(left), s.left) << s.x;
  }
  EXPECT_TRUE(p.gamepad->pressed->get_LEFT_STICK_DIGITAL_LEFT());
  EXPECT_EQ(p.gamepad->getXAxis(ID::LEFT_ANALOG_STICK), -0.9);
  // After a reset a stick still held leaves its direction released until it crosses again,
  // while the axis record comes back through "just pressed".
  p.gamepad->reset();
  p.frame();
  EXPECT_EQ(p.state(left), S::RELEASED);
  EXPECT_EQ(p.state(L::LEFT_STICK_X), S::JUST_PRESSED);
  p.axis(L::LEFT_STICK_X, 0);
  p.frame();
  p.axis(L::LEFT_STICK_X, -0.7);
  p.frame();
  EXPECT_EQ(p.state(left), S::JUST_PRESSED);

  // A stick that drives no directions makes no direction records.
  auto& stick = *XInputID::RIGHT_ANALOG_STICK;
  stick.mode = PxAnalogToDigitalMode::ONLY_ANALOG;
  p.axis(L::RIGHT_STICK_Y, 0.9);
  p.frame();
  stick.mode = PxAnalogToDigitalMode::BOTH;
  EXPECT_EQ(p.state(stick.rawDown), -9);
  EXPECT_EQ(p.state(L::RIGHT_STICK_Y), S::JUST_PRESSED);
}

TEST(Gamepad, InvertedAxesAndModels) {
  Pad vita(M::PSVITA);
  vita.axis(L::LEFT_STICK_Y, 0.9);
  vita.frame();
  const auto& stick = *vita.gamepad->mapping->leftStick;
  EXPECT_EQ(vita.state(stick.rawUp), S::JUST_PRESSED);
  EXPECT_EQ(vita.state(stick.rawDown), -9);
  EXPECT_DOUBLE_EQ(vita.gamepad->getAxisValue(L::LEFT_STICK_Y), -0.9);
  EXPECT_DOUBLE_EQ(vita.gamepad->buttons[L::LEFT_STICK_Y]->value, 0.9);
  EXPECT_DOUBLE_EQ(vita.gamepad->applyAxisFlip(0.5, L::RIGHT_STICK_Y), -0.5);

  Pad unknown(M::UNKNOWN);
  EXPECT_NE(unknown.gamepad->mapping->as<XInputMapping>(), nullptr);
  unknown.gamepad->set_model(M::WII_REMOTE);
  EXPECT_EQ(nameOf(unknown.gamepad->detectedModel), "UNKNOWN");
  unknown.gamepad->set_attachment(PxGamepadAttachment::WII_NUNCHUCK);
  EXPECT_EQ(unknown.gamepad->mapping->attachment, PxGamepadAttachment::WII_NUNCHUCK);
  EXPECT_EQ(unknown.gamepad->getInputLabel(ID::LEFT_SHOULDER), "c");
  EXPECT_EQ(unknown.gamepad->toString(), "(id: 0 | model: WII_REMOTE | deadZone: 0.15)");
}

TEST(Gamepad, RecordsAndFirstQueries) {
  Pad p;
  EXPECT_EQ(p.gamepad->firstJustPressedID(), -1);
  EXPECT_EQ(p.gamepad->getButton(-1), nullptr);
  EXPECT_TRUE(p.gamepad->buttons.empty());
  p.frame();
  ASSERT_EQ(p.gamepad->buttons.size(), size_t(L::NUM_CONTROLS));
  EXPECT_NE(p.gamepad->getButton(40), nullptr);
  EXPECT_EQ(p.gamepad->buttons.size(), 41u);
  EXPECT_EQ(p.gamepad->buttons[30], nullptr);
  EXPECT_NE(p.gamepad->getButton(-5), p.gamepad->getButton(-5));  // fresh each time, never kept
  // The guide position has no id on XInput; the lowest raw number wins.
  p.button(L::GUIDE, true);
  p.button(L::Y, true);
  p.frame();
  EXPECT_EQ(p.gamepad->firstJustPressedRawID(), L::Y);
  EXPECT_EQ(p.gamepad->firstJustPressedID(), ID::Y);
  p.button(L::Y, false);
  p.frame();
  EXPECT_EQ(p.gamepad->firstJustReleasedID(), ID::Y);
  EXPECT_EQ(p.gamepad->firstPressedRawID(), L::GUIDE);
  EXPECT_EQ(p.gamepad->firstPressedID(), -1);
  EXPECT_TRUE(p.gamepad->anyPressedRaw({3, L::GUIDE}));
  EXPECT_FALSE(p.gamepad->anyPressed({ID::GUIDE, ID::A}));
  EXPECT_TRUE(p.gamepad->anyJustReleased({ID::A, ID::Y}));
  EXPECT_FALSE(p.gamepad->checkButtonArrayState({}, S::RELEASED));

  Pad none;
  none.gamepad->_device = nullptr;
  none.frame();
  EXPECT_FALSE(none.gamepad->anyInput());
  EXPECT_EQ(none.gamepad->getAxisValue(L::LEFT_TRIGGER), 0);
  EXPECT_EQ(none.gamepad->get_name(), std::nullopt);
  EXPECT_EQ(p.gamepad->get_name(), "pad");
  Pad stick;
  stick.axis(L::RIGHT_STICK_X, 0.3);
  stick.frame();
  EXPECT_TRUE(stick.gamepad->anyInput());
  stick.gamepad->axis[5] = 0.5;  // read by anyInput too
  stick.axis(L::RIGHT_STICK_X, 0);
  stick.frame();
  EXPECT_TRUE(stick.gamepad->anyInput());
  stick.gamepad->reset();
  EXPECT_FALSE(stick.gamepad->anyInput());
  // A disabled device reads 0.
  stick.device->setAxis(L::RIGHT_STICK_X, 0.8);
  stick.device->enabled = false;
  EXPECT_EQ(stick.gamepad->getAxisValue(L::RIGHT_STICK_X), 0);
  stick.gamepad->destroy();
  EXPECT_FALSE(stick.gamepad->connected);
  EXPECT_TRUE(rt::reflect::getProperty(rt::Value(stick.gamepad), "buttons").isNull());
  EXPECT_FALSE(stick.gamepad->anyButton(S::RELEASED));
}

TEST(Gamepad, RawNumbersAndSlotsFromAScriptStayWithinWhatAPadHas) {
  // A raw number or a slot a script gives, or sets on a stick, grew the
  // records or the id table to it (16 GiB for 2^31, walked every frame);
  // a gamepad whose mapping a script set to none crashed in the stick step.
  const int32_t far = 1000000;
  Pad p;
  p.frame();
  const size_t kept = p.gamepad->buttons.size();
  struct Case {
    const char* name;
    std::function<void(Pad&)> act;
  };
  const Case cases[] = {
      {"getButton", [&](Pad& pad) { EXPECT_NE(pad.gamepad->getButton(far), nullptr); }},
      {"by name", [&](Pad& pad) {
         rt::Value arg(far);
         rt::reflect::callMethod(rt::Value(pad.gamepad), "getButton", rt::Args(&arg, 1));
       }},
      {"stick direction", [&](Pad& pad) {
         pad.gamepad->mapping->leftStick =
             rt::make<PxGamepadAnalogStick>(L::LEFT_STICK_X, L::LEFT_STICK_Y, PxGamepadAnalogStick::Settings{.right = far});
         pad.axis(L::LEFT_STICK_X, 0.9);
         pad.frame();
         EXPECT_FALSE(pad.gamepad->pressed->get_LEFT_STICK_DIGITAL_RIGHT());
         EXPECT_EQ(pad.state(L::LEFT_STICK_X), S::JUST_PRESSED);  // the axis itself still counts
       }},
      {"no mapping", [&](Pad& pad) {
         pad.gamepad->mapping = nullptr;
         pad.gamepad->handleAxisMove(L::LEFT_STICK_X, 0.9, 0);
         pad.frame();
       }},
  };
  for (const Case& c : cases) {
    Pad pad;
    pad.frame();
    c.act(pad);
    EXPECT_EQ(pad.gamepad->buttons.size(), kept) << c.name;
  }

  auto m = rt::make<PxGamepadManager>();
  const size_t slots = m->_gamepads.size();
  const rt::Ref<PxGamepad> last = m->lastActive;
  EXPECT_EQ(m->createByID(far), nullptr);
  EXPECT_EQ(m->_gamepads.size(), slots);
  EXPECT_EQ(m->lastActive, last);
}

TEST(GamepadLists, StatesOverTheRecords) {
  Pad p;
  PxGamepad& g = *p.gamepad;
  // No records at all.
  EXPECT_TRUE(g.pressed->get_ALL() && g.pressed->get_NONE() && !g.pressed->get_ANY());
  EXPECT_TRUE(!g.pressed->check(ID::ANY) && g.pressed->check(ID::NONE));
#define PX_EXPECT_FALSE_IN_EVERY_LIST(name)                                                          \
  EXPECT_FALSE(g.pressed->get_##name() || g.released->get_##name() || g.justPressed->get_##name() || \
               g.justReleased->get_##name())                                                         \
      << #name;
  PX_GAMEPAD_BUTTON_IDS(PX_EXPECT_FALSE_IN_EVERY_LIST)
  p.frame();
  EXPECT_TRUE(g.released->get_A() && g.released->get_ALL() && !g.released->get_NONE());
  // Ids without a control read false everywhere, the released list too; so do raw numbers without a record.
  for (int32_t unmapped : {ID::LEFT_TRIGGER_BUTTON, ID::DPAD, 22})
    EXPECT_FALSE(g.pressed->check(unmapped) || g.released->check(unmapped) || g.justPressed->check(unmapped) ||
                 g.justReleased->check(unmapped))
        << unmapped;
  for (int32_t raw : {-1, -2, 21, 99}) EXPECT_FALSE(g.released->checkRaw(raw)) << raw;
  // The released list's NONE: no record released, that is every one held.
  for (int32_t raw = L::NUM_AXES; raw < L::NUM_CONTROLS; ++raw) p.button(raw, true);
  for (int32_t raw = 0; raw < L::NUM_AXES; ++raw) p.axis(raw, 0.2);
  p.frame();
  EXPECT_TRUE(g.released->get_NONE());  // every record held (the sticks stay short of their directions)
  EXPECT_TRUE(g.pressed->get_ALL() && g.pressed->check(ID::ANY) && !g.pressed->check(ID::NONE));
  p.button(L::A, false);
  p.frame();
  EXPECT_FALSE(g.released->get_NONE() || g.pressed->get_ALL());
  EXPECT_EQ(g.pointer->get_X(), 0);
  EXPECT_FALSE(g.pointer->get_isSupported());
  EXPECT_FALSE(g.motion->get_isSupported());
}

TEST(GamepadLists, SticksJustMovedAndReleased) {
  Pad p;
  PxGamepadAnalogStateList& moved = *p.gamepad->analog->justMoved;
  PxGamepadAnalogStateList& back = *p.gamepad->analog->justReleased;
  p.axis(L::LEFT_STICK_Y, 0.5);
  p.frame();
  EXPECT_TRUE(moved.get_LEFT_STICK() && moved.get_LEFT_STICK_Y() && !moved.get_LEFT_STICK_X());
  p.frame();
  // The x axis leaves the dead zone while y has been out since an earlier frame.
  p.axis(L::LEFT_STICK_X, 0.5);
  p.frame();
  EXPECT_TRUE(moved.get_LEFT_STICK_X());
  EXPECT_FALSE(moved.get_LEFT_STICK());
  p.axis(L::LEFT_STICK_X, 0);
  p.axis(L::LEFT_STICK_Y, 0);
  p.frame();
  EXPECT_TRUE(back.get_LEFT_STICK() && back.get_LEFT_STICK_X());
  p.axis(L::RIGHT_STICK_X, 0.5);
  p.frame();
  p.axis(L::RIGHT_STICK_X, 0);
  p.frame();
  EXPECT_TRUE(back.get_RIGHT_STICK());  // y rests released
  EXPECT_FALSE(moved.get_RIGHT_STICK());
  // A model without a right stick reads false and 0 for it.
  Pad joycon(M::SWITCH_JOYCON_RIGHT);
  joycon.axis(L::RIGHT_STICK_X, 0.9);
  joycon.frame();
  EXPECT_FALSE(joycon.gamepad->analog->justMoved->get_RIGHT_STICK_X() ||
               joycon.gamepad->analog->justMoved->get_RIGHT_STICK());
  EXPECT_EQ(joycon.gamepad->analog->value->get_RIGHT_STICK_X(), 0);
  EXPECT_EQ(joycon.gamepad->getYAxis(ID::RIGHT_ANALOG_STICK), 0);
}

TEST(GamepadManager, NoDevices) {
  Platform platform;
  if (prism::GameInput::get_numDevices() != 0) GTEST_SKIP() << "the platform lists devices";
  auto m = rt::make<PxGamepadManager>();
  EXPECT_EQ(m->get_numActiveGamepads(), 0);
  EXPECT_EQ(m->getFirstActiveGamepad(), nullptr);
  EXPECT_EQ(m->getFirstActiveGamepadID(), -1);
  EXPECT_FALSE(m->anyButton(S::RELEASED) || m->anyInput() || m->anyPressed(ID::A) ||
               m->anyHasState(ID::NONE, S::PRESSED) || m->anyHasState(ID::ANY, S::RELEASED));
  EXPECT_EQ(m->anyMovedXAxis(XInputID::LEFT_ANALOG_STICK.get()), 0);
  EXPECT_EQ(m->getByID(0), nullptr);
  m->removeByID(3);  // an empty slot
  m->removeGamepad(nullptr);
  m->addGamepad(rt::make<prism::GameInputDevice>("x", "not listed"));
  EXPECT_EQ(m->get_numActiveGamepads(), 0);
}

TEST(GamepadManager, SlotsFollowThePlatformList) {
  Platform platform;
  int32_t base = prism::GameInput::get_numDevices();
  if (base != 0) GTEST_SKIP() << "the platform lists devices";
  auto m = rt::make<PxGamepadManager>();
  Journal journal;
  journal.listen(*m);
  auto a = platform.connect("Wireless Controller");
  auto b = platform.connect("Pro Controller");
  PxGamepad* g0 = m->_gamepads.at(size_t(base)).get();
  rt::Ref<PxGamepad> g1 = m->_gamepads.at(size_t(base) + 1);
  ASSERT_TRUE(g0 && g1);
  EXPECT_EQ(nameOf(g0->model), "PS4");
  EXPECT_EQ(nameOf(g1->model), "SWITCH_PRO");
  EXPECT_TRUE(a->enabled && g1->_device == b);
  EXPECT_EQ(m->lastActive, g1);
  EXPECT_EQ(m->get_numActiveGamepads(), base + 2);
  // The first device goes: its slot empties, the second keeps its gamepad though listed one place lower.
  platform.disconnect(a);
  EXPECT_EQ(m->_gamepads[size_t(base)], nullptr);
  EXPECT_EQ(m->get_numActiveGamepads(), base + 1);
  EXPECT_EQ(prism::GameInput::getDeviceAt(base), b);
  EXPECT_EQ(m->lastActive, g1);
  EXPECT_EQ(m->firstActive, nullptr);
  // A new device is listed at the second place, whose gamepad still reads the second device: that device
  // keeps it, and the new one takes the free first slot with a gamepad of its own model.
  auto c = platform.connect("Xbox 360 Controller");
  EXPECT_EQ(m->_gamepads[size_t(base) + 1], g1);
  EXPECT_EQ(g1->_device, b);
  EXPECT_EQ(nameOf(g1->model), "SWITCH_PRO");
  rt::Ref<PxGamepad> g2 = m->_gamepads[size_t(base)];
  ASSERT_TRUE(g2);
  EXPECT_EQ(g2->_device, c);
  EXPECT_EQ(nameOf(g2->model), "XINPUT");
  EXPECT_EQ(m->lastActive, g2);
  EXPECT_EQ(m->firstActive, g2);
  // Both pads are read: a button of the second device reaches its own gamepad only.
  prism::GameInput::buttonChanged(b->nativeId, 0, true);
  m->update();
  EXPECT_TRUE(g1->anyButton(S::JUST_PRESSED));
  EXPECT_FALSE(g2->anyButton(S::PRESSED));
  platform.disconnect(b);
  EXPECT_FALSE(g1->connected);
  EXPECT_TRUE(g2->connected);
  platform.disconnect(c);
  EXPECT_FALSE(g2->connected);
  std::string b0 = std::to_string(base), b1 = std::to_string(base + 1);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"connected " + b0, "connected " + b1, "disconnected " + b0,
                                                     "connected " + b0, "disconnected " + b1, "disconnected " + b0}));
}

TEST(GamepadManager, ActiveListAndQueries) {
  Platform platform;
  auto m = rt::make<PxGamepadManager>();
  int32_t base = int32_t(m->_gamepads.size());
  PxGamepad* g0 = m->createByID(base + 0);
  m->createByID(base + 1, M::PS4);
  PxGamepad* g2 = m->createByID(base + 2);
  EXPECT_EQ(m->createByID(base + 1, M::OUYA)->model, M::PS4);  // an existing slot keeps its model
  m->removeByID(base + 0);
  m->removeByID(base + 1);
  PxGamepad* again = m->createByID(base + 1);
  EXPECT_EQ(m->getByID(base + 0), again);
  EXPECT_EQ(m->getByID(base + 1), nullptr);
  EXPECT_EQ(m->getByID(base + 2), g2);
  EXPECT_EQ(m->getByID(-1), nullptr);
  (void)g0;

  // Input on one pad through the platform list; it takes the slot of its place in the list.
  auto d = platform.connect("Xbox 360 Controller");
  int32_t place = m->findGamepadIndex(d.get());
  PxGamepad* pad = m->_gamepads.at(size_t(place)).get();
  ASSERT_EQ(pad->_device, d);
  m->update();
  EXPECT_TRUE(m->anyHasState(ID::NONE, S::PRESSED));
  EXPECT_FALSE(m->anyHasState(ID::LEFT_TRIGGER_BUTTON, S::RELEASED));  // no control on XInput
  prism::GameInput::buttonChanged(d->nativeId, L::START - L::NUM_AXES, true);
  prism::GameInput::axisMoved(d->nativeId, L::LEFT_STICK_X, -0.7);
  m->update();
  EXPECT_TRUE(m->anyJustPressed(ID::START) && m->anyPressed(ID::START) && !m->anyJustReleased(ID::START));
  EXPECT_TRUE(m->anyHasState(ID::ANY, S::JUST_PRESSED));
  EXPECT_EQ(m->getFirstActiveGamepad(), pad);
  EXPECT_EQ(m->getFirstActiveGamepadID(), pad->id);
  EXPECT_DOUBLE_EQ(m->anyMovedXAxis(XInputID::LEFT_ANALOG_STICK.get()), -0.7);
  EXPECT_EQ(m->anyMovedYAxis(XInputID::LEFT_ANALOG_STICK.get()), 0);
  // The by-name form appends to the array it is given and returns it.
  auto ids = rt::make<rt::Array>();
  ids->push(rt::Value(99));
  rt::Value arg(ids);
  rt::Value got = rt::reflect::callMethod(rt::Value(m), "getActiveGamepadIDs", rt::Args(&arg, 1));
  EXPECT_EQ(got.asObject(), ids.get());
  ASSERT_EQ(ids->size(), 2u);
  EXPECT_EQ(ids->items[1].asInt(), pad->id);
  m->update();
  EXPECT_FALSE(m->anyJustPressed(ID::START));
  m->onFocusLost();
  EXPECT_FALSE(m->anyPressed(ID::START));
  m->update();
  EXPECT_TRUE(m->anyJustPressed(ID::START));  // still held: pressed anew
}

TEST(GamepadManager, ConstructionAndDestruction) {
  Platform platform;
  auto d = platform.connect("Joy-Con (L)");
  int32_t n = prism::GameInput::get_numDevices();
  auto m = rt::make<PxGamepadManager>();
  // Added once by the listener's first delivery and again by the walk: one slot each.
  EXPECT_EQ(m->get_numActiveGamepads(), n);
  EXPECT_EQ(m->_gamepads.back()->_device, d);
  EXPECT_EQ(nameOf(m->_gamepads.back()->model), "SWITCH_JOYCON_LEFT");
  rt::Ref<PxGamepad> g = m->_gamepads.back();
  m->destroy();
  EXPECT_FALSE(g->connected);
  EXPECT_EQ(m->firstActive, nullptr);
  EXPECT_TRUE(rt::reflect::getProperty(rt::Value(m), "_gamepads").isNull());
  platform.connect("Pro Controller");  // no longer listened to
  EXPECT_EQ(m->get_numActiveGamepads(), 0);
  m->update();
}
