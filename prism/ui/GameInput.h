// Game input: the gamepads and joysticks the window layer knows, as devices
// of 21 controls each in the window layer's normalised pad layout: six axes
// at 0-5 (the sticks, -1..1, then the triggers, 0 at rest to 1) and fifteen
// buttons at 6-20 (0 or 1: A, B, X, Y by position, back, guide, start, the
// stick clicks, the shoulders, the d-pad up, down, left, right).
//
// The device list is class-level and in the order devices were found; a
// device that goes away leaves it and the ones behind move down. Every
// GameInput object receives "deviceAdded" / "deviceRemoved"; registering a
// "deviceAdded" listener delivers that event at once for each known device.
// Control values change only while their device is enabled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "prism/events/EventDispatcher.h"

namespace prism {

class GameInputDevice;

class PX_PRISM_API GameInputControl : public rt::Object {
  RT_CLASS(GameInputControl, rt::Object)

 public:
  GameInputControl(GameInputDevice* device = nullptr, std::string id = {}, double minValue = 0, double maxValue = 1)
      : id(std::move(id)), minValue(minValue), maxValue(maxValue), device_(device) {}
  std::string id;
  double minValue, maxValue;
  double value = 0;
  rt::Ref<GameInputDevice> get_device() const;

 private:
  friend class GameInputDevice;
  GameInputDevice* device_;  // the device owns its controls
};

class PX_PRISM_API GameInputDevice : public rt::Object {
  RT_CLASS(GameInputDevice, rt::Object)

 public:
  static constexpr int32_t NUM_AXES = 6, NUM_BUTTONS = 15, NUM_CONTROLS = 21;
  GameInputDevice(std::string id = {}, std::string name = {});
  ~GameInputDevice() override;
  std::string id;
  std::string name;
  bool enabled = false;
  int32_t sampleInterval = 0;
  int32_t get_numControls() const { return int32_t(controls_.size()); }
  rt::Ref<GameInputControl> getControlAt(int32_t i) const;
  // Sets a control from the window layer (ignored while disabled).
  void setAxis(int32_t axis, double v);
  void setButton(int32_t button, bool down);
  int32_t nativeId = -1;

 private:
  std::vector<rt::Ref<GameInputControl>> controls_;
};

class PX_PRISM_API GameInputEvent : public Event {
  RT_CLASS(GameInputEvent, Event)

 public:
  static constexpr const char* DEVICE_ADDED = "deviceAdded";
  static constexpr const char* DEVICE_REMOVED = "deviceRemoved";
  static constexpr const char* DEVICE_UNUSABLE = "deviceUnusable";
  explicit GameInputEvent(std::string type = {}, bool bubbles = false, bool cancelable = false,
                          rt::Ref<GameInputDevice> device = nullptr)
      : Event(std::move(type), bubbles, cancelable), device(std::move(device)) {}
  rt::Ref<GameInputDevice> device;
};

class PX_PRISM_API GameInput : public EventDispatcher {
  RT_CLASS(GameInput, EventDispatcher)

 public:
  GameInput();
  ~GameInput() override;

  static bool get_isSupported() { return true; }
  static int32_t get_numDevices();
  static rt::Ref<GameInputDevice> getDeviceAt(int32_t i);

  // As the dispatcher's, and "deviceAdded" is delivered at once for the known devices.
  void addEventListener(const std::string& type, rt::Ref<rt::Function> listener, bool useCapture = false,
                        int32_t priority = 0, bool useWeakReference = false);
  rt::Ref<rt::Function> on(const std::string& type, Handler h, int32_t priority = 0);

  // The window layer's side (the application's gamepad signals lead here; tests call them).
  static void deviceConnected(int32_t nativeId, const std::string& name);
  static void deviceDisconnected(int32_t nativeId);
  static void axisMoved(int32_t nativeId, int32_t axis, double value);
  static void buttonChanged(int32_t nativeId, int32_t button, bool down);
  // Subscribes to the current application's gamepad signals (once per application).
  static void connectToApplication();
};

}  // namespace prism
