/*
 * Keeps the class-level list of game devices in step with the application's gamepad signals and
 * tells every live GameInput object about arrivals and departures. Signals enter through the
 * static handlers, which find the device by its native id and either change the list and
 * broadcast, or write a control's value. Scripts read those values by polling the controls; axis
 * and button changes send no event. The subscription is made when a GameInput is constructed or
 * the devices are counted.
 */
#include "prism/ui/GameInput.h"

#include <algorithm>

#include "keel/Application.h"
#include "runtime/ClassBuilder.h"

namespace prism {

RT_REFLECT(GameInputControl, "prism.ui.GameInputControl") {
  c.readonlyField("id", &GameInputControl::id)
      .readonlyField("minValue", &GameInputControl::minValue)
      .readonlyField("maxValue", &GameInputControl::maxValue)
      .readonlyField("value", &GameInputControl::value)
      .readonly("device", &GameInputControl::get_device);
}

RT_REFLECT(GameInputDevice, "prism.ui.GameInputDevice") {
  c.readonlyField("id", &GameInputDevice::id)
      .readonlyField("name", &GameInputDevice::name)
      .field("enabled", &GameInputDevice::enabled)
      .field("sampleInterval", &GameInputDevice::sampleInterval)
      .readonly("numControls", &GameInputDevice::get_numControls)
      .method("getControlAt", &GameInputDevice::getControlAt);
}

RT_REFLECT(GameInputEvent, "prism.ui.GameInputEvent") {
  // The three defaults belong to the last three parameters; the type has to be given.
  c.field("device", &GameInputEvent::device)
      .constructor<std::string, bool, bool, rt::Ref<GameInputDevice>>({rt::Value(false), rt::Value(false), rt::Value()});
}

RT_REFLECT(GameInput, "prism.ui.GameInput") {
  c.method("addEventListener", &GameInput::addEventListener, {rt::Value(false), rt::Value(0), rt::Value(false)})
      .staticProperty("isSupported", &GameInput::get_isSupported, nullptr)
      .staticProperty("numDevices", &GameInput::get_numDevices, nullptr)
      .staticMethod("getDeviceAt", &GameInput::getDeviceAt)
      .constructor<>();
}

namespace {
std::vector<rt::Ref<GameInputDevice>>& devices() {
  static std::vector<rt::Ref<GameInputDevice>> d;
  return d;
}
// Plain pointers, so being listed does not keep an object alive; the constructor adds each one and
// the destructor takes it out.
std::vector<GameInput*>& instances() {
  static std::vector<GameInput*> i;
  return i;
}
keel::Application* gConnected = nullptr;

// The pointer is borrowed from the list, which may drop the device when it disconnects, so it is
// for immediate use only.
GameInputDevice* byNative(int32_t id) {
  for (auto& d : devices())
    if (d->nativeId == id) return d.get();
  return nullptr;
}

void broadcast(const char* type, const rt::Ref<GameInputDevice>& d) {
  // A listener may create or drop GameInput objects: deliver to a held copy.
  std::vector<rt::Ref<GameInput>> targets;
  for (GameInput* g : instances()) targets.emplace_back(g);
  for (auto& g : targets) {
    GameInputEvent e(type, false, false, d);
    g->dispatchEvent(e);
  }
}
}  // namespace

rt::Ref<GameInputDevice> GameInputControl::get_device() const { return rt::Ref<GameInputDevice>(device_); }

GameInputDevice::GameInputDevice(std::string id, std::string name) : id(std::move(id)), name(std::move(name)) {
  for (int32_t i = 0; i < NUM_AXES; ++i)
    controls_.push_back(rt::make<GameInputControl>(this, "AXIS_" + std::to_string(i), -1, 1));
  // Button ids carry on from the axes, so the number in an id is also the index for
  // `getControlAt`: button 0 is "BUTTON_6" at index 6, and button 14 is "BUTTON_20".
  for (int32_t i = 0; i < NUM_BUTTONS; ++i)
    controls_.push_back(rt::make<GameInputControl>(this, "BUTTON_" + std::to_string(NUM_AXES + i), 0, 1));
}

GameInputDevice::~GameInputDevice() {
  // A script may still hold a control after its device is gone. Clearing the back pointer makes
  // `get_device` return null then instead of following a dangling pointer.
  for (auto& c : controls_) c->device_ = nullptr;
}

rt::Ref<GameInputControl> GameInputDevice::getControlAt(int32_t i) const {
  if (i < 0 || size_t(i) >= controls_.size()) return nullptr;
  return controls_[size_t(i)];
}

void GameInputDevice::setAxis(int32_t axis, double v) {
  // While the device is disabled, input is dropped rather than kept for later, so a control holds
  // its last value until the next change after enabling.
  if (!enabled || axis < 0 || axis >= NUM_AXES) return;
  controls_[size_t(axis)]->value = std::clamp(v, -1.0, 1.0);
}

void GameInputDevice::setButton(int32_t button, bool down) {
  if (!enabled || button < 0 || button >= NUM_BUTTONS) return;
  controls_[size_t(NUM_AXES + button)]->value = down ? 1 : 0;
}

GameInput::GameInput() {
  instances().push_back(this);
  try {
    connectToApplication();
  } catch (...) {
    // Not made (the destructor does not run): the list must not name it.
    std::erase(instances(), this);
    throw;
  }
}

GameInput::~GameInput() { std::erase(instances(), this); }

int32_t GameInput::get_numDevices() {
  // Connecting first lets a script that has made no GameInput object still count the pads.
  // `getDeviceAt` does not connect and reads the list as it stands.
  connectToApplication();
  return int32_t(devices().size());
}

rt::Ref<GameInputDevice> GameInput::getDeviceAt(int32_t i) {
  if (i < 0 || size_t(i) >= devices().size()) return nullptr;
  return devices()[size_t(i)];
}

void GameInput::addEventListener(const std::string& type, rt::Ref<rt::Function> listener, bool useCapture,
                                 int32_t priority, bool weak) {
  if (!listener) return;
  EventDispatcher::addEventListener(type, listener, useCapture, priority, weak);
  // Only a non-capture "deviceAdded" listener is told of the devices already known.
  if (type != GameInputEvent::DEVICE_ADDED || useCapture) return;
  rt::Borrow keep(*this);
  auto known = devices();  // a listener may change the list
  for (auto& d : known) {
    GameInputEvent e(GameInputEvent::DEVICE_ADDED, false, false, d);
    // The new listener is called directly, so that listeners registered earlier do not hear of the
    // same devices again. No dispatch runs to fill in the targets, so they are set by hand.
    e.target = e.currentTarget = this;
    rt::Borrow keepEvent(e);
    rt::Value arg(static_cast<rt::Object*>(&e));
    listener->call(rt::Args(&arg, 1));
  }
}

// Registers through this class's `addEventListener`, so a "deviceAdded" handler may run before
// this returns. The wrapped function is returned because the caller has no other handle on what
// was registered.
rt::Ref<rt::Function> GameInput::on(const std::string& type, Handler h, int32_t priority) {
  auto f = listenerFor(std::move(h));
  addEventListener(type, f, false, priority);
  return f;
}

void GameInput::deviceConnected(int32_t nativeId, const std::string& name) {
  // A native id already listed is ignored, so a pad that is both signalled and enumerated gives
  // one device and one event.
  if (byNative(nativeId)) return;
  auto d = rt::make<GameInputDevice>(std::to_string(nativeId), name);
  d->nativeId = nativeId;
  devices().push_back(d);
  broadcast(GameInputEvent::DEVICE_ADDED, d);
}

void GameInput::deviceDisconnected(int32_t nativeId) {
  auto& list = devices();
  auto it = std::find_if(list.begin(), list.end(), [&](auto& d) { return d->nativeId == nativeId; });
  if (it == list.end()) return;
  // Takes a reference before the erase, as the list may hold the last one and the event still has
  // to carry the device. Listeners then see the list without it.
  rt::Ref<GameInputDevice> d = *it;
  list.erase(it);
  broadcast(GameInputEvent::DEVICE_REMOVED, d);
}

void GameInput::axisMoved(int32_t nativeId, int32_t axis, double value) {
  if (GameInputDevice* d = byNative(nativeId)) d->setAxis(axis, value);
}

void GameInput::buttonChanged(int32_t nativeId, int32_t button, bool down) {
  if (GameInputDevice* d = byNative(nativeId)) d->setButton(button, down);
}

void GameInput::connectToApplication() {
  keel::Application* app = keel::Application::current();
  if (!app || app == gConnected) return;
  // Recorded before any device is announced: a listener that reads `numDevices` during the loop
  // below comes back here and has to return early, not subscribe a second time.
  gConnected = app;
  app->onGamepadConnect.add([](const keel::GamepadInfo& g) { deviceConnected(g.id, g.name); });
  app->onGamepadDisconnect.add([](int32_t id) { deviceDisconnected(id); });
  app->onGamepadAxis.add([](int32_t id, int32_t axis, double v) { axisMoved(id, axis, v); });
  app->onGamepadButton.add([](int32_t id, int32_t b, bool down) { buttonChanged(id, b, down); });
  // Takes in the pads that were already there before the handlers were added.
  for (const auto& g : app->gamepads()) deviceConnected(g.id, g.name);
}

}  // namespace prism
