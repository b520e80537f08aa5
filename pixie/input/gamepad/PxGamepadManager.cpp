/*
 * Keeps the gamepads of connected devices and answers questions over all of them. Device events
 * lead to addGamepad and removeGamepad, which pick the slot and pass it to createByID and
 * removeByID, where both lists change together. One list is indexed by gamepad id, the other keeps
 * places in order of creation; both may hold null slots, so walks test each entry. The listeners
 * hold a plain pointer to the manager and must be taken off before it goes. After destroy() no
 * gamepad is made again.
 */
#include "pixie/input/gamepad/PxGamepadManager.h"

#include <algorithm>

#include "pixie/util/PxDestroyUtil.h"
#include "prism/ui/GameInput.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptView.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/ScriptAccount.h"
#include "runtime/text/StringTools.h"

namespace pixie {

using ID = PxGamepadInputID;
using S = PxInputState;

RT_REFLECT(PxGamepadManager, "pixie.input.gamepad.PxGamepadManager") {
  using M = PxGamepadManager;
  using V = rt::Value;
  using Pad = rt::Ref<PxGamepad>;
  using Stick = rt::Ref<PxGamepadAnalogStick>;
  using Device = rt::Ref<prism::GameInputDevice>;
  using Event = rt::Ref<prism::GameInputEvent>;
  c.field("firstActive", &M::firstActive)
      .field("lastActive", &M::lastActive)
      .readonly("numActiveGamepads", &M::get_numActiveGamepads)
      .field("globalDeadZone", &M::globalDeadZone)
      .readonlyField("deviceConnected", &M::deviceConnected)
      .readonlyField("deviceDisconnected", &M::deviceDisconnected)
      // The id table reads as null once the manager is destroyed.
      .readonly("_gamepads", [](const M& m) { return m.destroyed_ ? V() : rt::toValue(m._gamepads); })
      .readonlyField("_activeGamepads", &M::_activeGamepads)
      .staticProperty(
          "_gameInput", [] { return M::_gameInput(); }, nullptr)
      .method("getByID", [](const M& m, int32_t position) { return Pad(m.getByID(position)); })
      .method("createByID",
              [](M& m, int32_t id, std::optional<PxGamepadModel> model) { return Pad(m.createByID(id, model)); }, {V()})
      .method("removeByID", &M::removeByID)
      .method("getFirstActiveGamepad", [](const M& m) { return Pad(m.getFirstActiveGamepad()); })
      .method("getFirstActiveGamepadID", &M::getFirstActiveGamepadID)
      .method("getActiveGamepadIDs",
              [](const M& m, rt::Ref<rt::Array> out) {
                // A script's own array is added to, not emptied first; without one the result goes
                // into a new array.
                if (!out) out = rt::make<rt::Array>();
                // The C++ call fills a typed vector, so the ids pass through a local one before
                // they reach the script's array.
                std::vector<int32_t> ids;
                for (int32_t id : m.getActiveGamepadIDs(ids)) out->push(V(id));
                return out;
              },
              {V()})
      .method("getActiveGamepads",
              [](const M& m, rt::Ref<rt::Array> out) {
                if (!out) out = rt::make<rt::Array>();
                std::vector<Pad> pads;
                for (auto& g : m.getActiveGamepads(pads)) out->push(V(g));
                return out;
              },
              {V()})
      .method("anyButton", &M::anyButton, {V(S::PRESSED)})
      .method("anyInput", &M::anyInput)
      .method("anyHasState", &M::anyHasState)
      .method("anyPressed", &M::anyPressed)
      .method("anyJustPressed", &M::anyJustPressed)
      .method("anyJustReleased", &M::anyJustReleased)
      .method("anyMovedXAxis", [](const M& m, Stick s) { return m.anyMovedXAxis(s.get()); })
      .method("anyMovedYAxis", [](const M& m, Stick s) { return m.anyMovedYAxis(s.get()); })
      .staticMethod("getModelFromDeviceName", &M::getModelFromDeviceName)
      .method("findGamepadIndex", [](const M& m, Device d) { return m.findGamepadIndex(d.get()); })
      .method("addGamepad", &M::addGamepad)
      .method("removeGamepad", [](M& m, Device d) { m.removeGamepad(d.get()); })
      .method("onDeviceAdded",
              [](M& m, Event e) {
                // The C++ handler takes a reference, so a null event from a script has to stop
                // here.
                if (e) m.onDeviceAdded(*e);
              })
      .method("onDeviceRemoved",
              [](M& m, Event e) {
                if (e) m.onDeviceRemoved(*e);
              })
      .method("update", &M::update)
      .method("reset", &M::reset)
      .method("onFocus", &M::onFocus)
      .method("onFocusLost", &M::onFocusLost)
      .method("destroy", &M::destroy)
      .constructor<>();
}

const rt::Ref<prism::GameInput>& PxGamepadManager::_gameInput() {
  // Made once and kept to the end: the platform's listeners outlive every manager.
  static const rt::Ref<prism::GameInput>* gameInput = new rt::Ref<prism::GameInput>(rt::make<prism::GameInput>());
  return *gameInput;
}

PxGamepadManager::PxGamepadManager() {
  const auto& input = _gameInput();
  // Registering for "deviceAdded" already delivers every device the platform lists.
  addedListener_ = input->on(prism::GameInputEvent::DEVICE_ADDED, [this](prism::Event& e) {
    if (auto* g = e.as<prism::GameInputEvent>()) onDeviceAdded(*g);
  });
  removedListener_ = input->on(prism::GameInputEvent::DEVICE_REMOVED, [this](prism::Event& e) {
    if (auto* g = e.as<prism::GameInputEvent>()) onDeviceRemoved(*g);
  });
  try {
    // A device the listener has already added finds itself in its slot, so this pass makes no
    // second gamepad for it.
    for (int32_t i = 0, n = prism::GameInput::get_numDevices(); i < n; ++i) addGamepad(prism::GameInput::getDeviceAt(i));
  } catch (...) {
    // Not made (the destructor does not run): the input keeps no listener of it.
    removeListeners();
    throw;
  }
}

// Gamepads a script still holds must not point at a manager that is gone.
PxGamepadManager::~PxGamepadManager() {
  removeListeners();
  // Both lists are walked because destroy() hands just the id table to the destroy helper; a
  // gamepad found in both is simply cleared twice.
  for (auto* list : {&_gamepads, &_activeGamepads})
    for (auto& g : *list)
      if (g) g->manager = nullptr;
}

void PxGamepadManager::removeListeners() {
  const auto& input = _gameInput();
  if (addedListener_) input->removeEventListener(prism::GameInputEvent::DEVICE_ADDED, addedListener_);
  if (removedListener_) input->removeEventListener(prism::GameInputEvent::DEVICE_REMOVED, removedListener_);
  // Cleared so that a second call does nothing, as when the destructor runs after destroy().
  addedListener_ = removedListener_ = nullptr;
}

// Counts filled id slots, whether or not the gamepads are in use. The getActive methods ask for
// input at this moment instead: two connected pads at rest count as 2 here and give no ids there.
int32_t PxGamepadManager::get_numActiveGamepads() const {
  return int32_t(std::count_if(_gamepads.begin(), _gamepads.end(), [](auto& g) { return g != nullptr; }));
}

// The position is a place in the creation-ordered list, not an id: when ids 3 and then 0 are
// created on a new manager, position 0 is the gamepad with id 3. A place left by a removed gamepad
// gives null.
PxGamepad* PxGamepadManager::getByID(int32_t position) const {
  if (position < 0 || size_t(position) >= _activeGamepads.size()) return nullptr;
  return _activeGamepads[size_t(position)].get();
}

PxGamepad* PxGamepadManager::createByID(int32_t id, std::optional<PxGamepadModel> model) {
  if (destroyed_ || id < 0) return nullptr;
  // Every frame walks the id table: a script's id of 2^31 made it 16 GiB.
  if (id >= MAX_GAMEPADS) {
    rt::ScriptAccount::tell("PxGamepadManager.createByID: the id " + std::to_string(id) + " is past the " +
                            std::to_string(MAX_GAMEPADS) + " slots a manager keeps; no gamepad is made");
    return nullptr;
  }
  // Growing leaves null slots below the new one: id 3 on an empty table makes it four long, with 0
  // to 2 empty. The reference to the slot is taken afterwards, since a resize may move the
  // elements.
  if (size_t(id) >= _gamepads.size()) _gamepads.resize(size_t(id) + 1);
  rt::Ref<PxGamepad>& slot = _gamepads[size_t(id)];
  // The model counts only for a gamepad made now; a filled slot returns its gamepad as it stands.
  if (!slot) {
    slot = rt::make<PxGamepad>(id, this, model);
    // A place left by removeByID is filled before the list grows, so the other gamepads keep their
    // positions.
    auto hole = std::find(_activeGamepads.begin(), _activeGamepads.end(), nullptr);
    if (hole != _activeGamepads.end())
      *hole = slot;
    else
      _activeGamepads.push_back(slot);
  }
  // Moves on every successful call, even one that just found an existing gamepad, while
  // firstActive is set only when it is empty.
  lastActive = slot;
  if (!firstActive) firstActive = slot;
  return slot.get();
}

void PxGamepadManager::removeByID(int32_t id) {
  // Removing destroys the gamepad while its pad is still in the player's
  // hands: a script's code does so only on a manager its own mod made.
  if (rt::PathGate::scriptRunning() && !rt::ScriptView::reachesOwn(this)) {
    rt::ScriptAccount::tell("PxGamepadManager.removeByID: a script removes gamepads only from a manager its own "
                            "mod's scripts made");
    return;
  }
  // This reference keeps the gamepad alive while both lists let go of it, through the dispatch and
  // the destroy call.
  rt::Ref<PxGamepad> gamepad;
  if (id >= 0 && size_t(id) < _gamepads.size()) gamepad = _gamepads[size_t(id)];
  if (gamepad) {
    // The slot is emptied, not erased, because the index is the id and erasing would renumber
    // every later gamepad.
    _gamepads[size_t(id)] = nullptr;
    auto it = std::find(_activeGamepads.begin(), _activeGamepads.end(), gamepad);
    if (it != _activeGamepads.end()) {
      *it = nullptr;
      // Listeners run after both lists have dropped the gamepad but before it is destroyed, so
      // they can still read it.
      deviceDisconnected.dispatch(gamepad.get());
    }
    gamepad->destroy();
  }
  // For an id without a gamepad this compares with null and changes nothing. No other gamepad
  // moves up: a cleared firstActive stays null until the next successful createByID.
  if (lastActive == gamepad) lastActive = nullptr;
  if (firstActive == gamepad) firstActive = nullptr;
}

PxGamepad* PxGamepadManager::getFirstActiveGamepad() const {
  // The walk goes in id order, so with input on several gamepads the lowest id wins.
  for (auto& g : _gamepads)
    if (g && g->anyInput()) return g.get();
  return nullptr;
}

int32_t PxGamepadManager::getFirstActiveGamepadID() const {
  PxGamepad* g = getFirstActiveGamepad();
  return g ? g->id : -1;
}

std::vector<int32_t>& PxGamepadManager::getActiveGamepadIDs(std::vector<int32_t>& out) const {
  // Ids are appended in ascending order and the caller's earlier entries stay, so a reused vector
  // has to be cleared by the caller.
  for (auto& g : _gamepads)
    if (g && g->anyInput()) out.push_back(g->id);
  return out;
}

std::vector<rt::Ref<PxGamepad>>& PxGamepadManager::getActiveGamepads(std::vector<rt::Ref<PxGamepad>>& out) const {
  for (auto& g : _gamepads)
    if (g && g->anyInput()) out.push_back(g);
  return out;
}

bool PxGamepadManager::anyButton(int32_t state) const {
  for (auto& g : _gamepads)
    if (g && g->anyButton(state)) return true;
  return false;
}

bool PxGamepadManager::anyInput() const {
  for (auto& g : _gamepads)
    if (g && g->anyInput()) return true;
  return false;
}

bool PxGamepadManager::anyHasState(int32_t id, int32_t state) const {
  for (auto& g : _gamepads)
    if (g && g->checkStatus(id, state)) return true;
  return false;
}

bool PxGamepadManager::anyPressed(int32_t id) const { return anyHasState(id, S::PRESSED); }
bool PxGamepadManager::anyJustPressed(int32_t id) const { return anyHasState(id, S::JUST_PRESSED); }
bool PxGamepadManager::anyJustReleased(int32_t id) const { return anyHasState(id, S::JUST_RELEASED); }

// Gives the first nonzero reading in id order, not the largest: 0.1 on gamepad 0 hides -0.9 on
// gamepad 1.
double PxGamepadManager::anyMovedXAxis(const PxGamepadAnalogStick* stick) const {
  for (auto& g : _gamepads)
    if (g)
      if (double v = g->getXAxisRaw(stick); v != 0) return v;
  return 0;
}

double PxGamepadManager::anyMovedYAxis(const PxGamepadAnalogStick* stick) const {
  for (auto& g : _gamepads)
    if (g)
      if (double v = g->getYAxisRaw(stick); v != 0) return v;
  return 0;
}

PxGamepadModel PxGamepadManager::getModelFromDeviceName(const std::optional<std::string>& name) {
  if (!name) return PxGamepadModel::UNKNOWN;
  std::string n = rt::StringTools::toLowerCase(*name);
  // With hyphens and underscores gone, the texts tested below must be lower case and contain
  // neither. "X-Input_Pad" becomes "xinputpad" and matches "xinput". Spaces stay and do count.
  std::erase(n, '-');
  std::erase(n, '_');
  auto has = [&n](const char* text) { return n.find(text) != std::string::npos; };
  // The first match decides, so the order of the tests is part of the result for a name that fits
  // several.
  if (has("ouya")) return PxGamepadModel::OUYA;
  // Before the Xbox test: an Xbox pad that calls itself a "Wireless Controller" reads as the PS4 pad.
  if (has("wireless controller") || has("ps4")) return PxGamepadModel::PS4;
  if (has("logitech")) return PxGamepadModel::LOGITECH;
  if ((has("xbox") && has("360")) || has("xinput")) return PxGamepadModel::XINPUT;
  if (has("nintendo rvlcnt01")) return PxGamepadModel::WII_REMOTE;  // the RVL-CNT-01-TR too
  if (has("mayflash wiimote pc adapter")) return PxGamepadModel::MAYFLASH_WII_REMOTE;
  if (has("pro controller") || has("joycon l+r")) return PxGamepadModel::SWITCH_PRO;
  if (has("joycon (l)")) return PxGamepadModel::SWITCH_JOYCON_LEFT;
  if (has("joycon (r)")) return PxGamepadModel::SWITCH_JOYCON_RIGHT;
  if (has("mfi")) return PxGamepadModel::MFI;
  return PxGamepadModel::UNKNOWN;
}

// Finds the device's current place in the platform's list by object identity. That place can
// change when another device goes, so it is good for choosing a slot but not for finding a gamepad
// later.
int32_t PxGamepadManager::findGamepadIndex(const prism::GameInputDevice* device) const {
  if (!device) return -1;
  for (int32_t i = 0, n = prism::GameInput::get_numDevices(); i < n; ++i)
    if (prism::GameInput::getDeviceAt(i).get() == device) return i;
  return -1;
}

void PxGamepadManager::addGamepad(const rt::Ref<prism::GameInputDevice>& device) {
  if (!device) return;
  device->enabled = true;
  int32_t id = findGamepadIndex(device.get());
  // A device the platform doesn't list has no place to take a slot from, so it gets no gamepad.
  if (id < 0) return;
  // The slot of the device's place can still serve a device that is listed:
  // one that moved down when a pad before it went. That pad keeps its
  // gamepad, and the new device takes the first free slot.
  if (size_t(id) < _gamepads.size() && _gamepads[size_t(id)]) {
    // Say pads A and B hold slots 0 and 1 and A goes: B moves to place 0 but keeps slot 1. A new
    // pad C then gets place 1, finds B there, still listed, and takes the empty slot 0. With no
    // empty slot the search gives the table's size, and createByID grows the table by one.
    const rt::Ref<prism::GameInputDevice>& held = _gamepads[size_t(id)]->_device;
    if (held && held != device && findGamepadIndex(held.get()) >= 0)
      id = int32_t(std::find(_gamepads.begin(), _gamepads.end(), nullptr) - _gamepads.begin());
  }
  PxGamepadModel model = getModelFromDeviceName(device->name);
  PxGamepad* gamepad = createByID(id, model);
  // Null comes back from a destroyed manager or a full table; no connection is announced then.
  if (!gamepad) return;
  // A slot taken over by another device keeps its gamepad, and that gamepad its model.
  gamepad->_device = device;
  deviceConnected.dispatch(gamepad);
}

void PxGamepadManager::removeGamepad(const prism::GameInputDevice* device) {
  if (!device) return;
  // Matches by the device each gamepad holds, because slot and platform place may differ. The
  // index loop stays valid, as removeByID empties slots without shrinking the table.
  for (size_t i = 0; i < _gamepads.size(); ++i)
    if (_gamepads[i] && _gamepads[i]->_device.get() == device) removeByID(int32_t(i));
}

void PxGamepadManager::onDeviceAdded(prism::GameInputEvent& event) { addGamepad(event.device); }

void PxGamepadManager::onDeviceRemoved(prism::GameInputEvent& event) { removeGamepad(event.device.get()); }

void PxGamepadManager::update() {
  // Indexing with the size read anew at each step keeps the walk valid if the table grows during
  // an update, where an iterator could dangle.
  for (size_t i = 0; i < _gamepads.size(); ++i)
    if (PxGamepad* g = _gamepads[i].get()) g->update();
}

void PxGamepadManager::reset() {
  for (size_t i = 0; i < _gamepads.size(); ++i)
    if (PxGamepad* g = _gamepads[i].get()) g->reset();
}

void PxGamepadManager::destroy() {
  PxDestroyUtil::destroyArray(&_gamepads);
  // Drops the manager's own references too, so neither shortcut keeps a gamepad alive.
  firstActive = lastActive = nullptr;
  destroyed_ = true;
  // From here device events no longer reach this manager, and the destructor's call finds nothing
  // left to remove.
  removeListeners();
}

}  // namespace pixie
