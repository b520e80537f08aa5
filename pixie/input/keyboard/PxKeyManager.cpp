/*
 * Keeps one record per key, fed by the stage's key events and read by the key lists and queries.
 * An event runs through onKey, which corrects its code, may stop its propagation and then presses
 * or releases the record; update later moves the records on. _keyListArray holds the records in
 * order and byCode_ finds them by code, so the two must be changed together. PxKeyboard fills in
 * the records and the corrections, and its record and playback copy states without going through
 * events.
 */
#include "pixie/input/keyboard/PxKeyManager.h"

#include <algorithm>

#include "prism/Lib.h"
#include "runtime/ClassBuilder.h"
#include "runtime/NonNullFields.h"
#include "runtime/ds/Map.h"
#include "runtime/fs/PathGate.h"

namespace pixie {

namespace {
using Codes = std::optional<std::vector<int32_t>>;

// Native events whose key code must be corrected, by "<charCode>_<keyCode>".
const std::pair<const char*, int32_t> kCorrections[] = {
    {"0_64", 45},   {"0_65", 35},    {"0_67", 34},    {"0_69", -1},    {"0_73", 33},  {"0_266", 46}, {"123_222", 219},
    {"125_187", 221}, {"126_233", 192}, {"0_80", 112}, {"0_81", 113},   {"0_82", 114}, {"0_83", 115}, {"0_84", 116},
    {"0_85", 117},  {"0_86", 118},   {"0_87", 119},   {"0_88", 120},   {"0_89", 121}, {"0_90", 122}, {"48_224", 48},
    {"49_38", 49},  {"50_233", 50},  {"51_34", 51},   {"52_222", 52},  {"53_40", 53}, {"54_189", 54}, {"55_232", 55},
    {"56_95", 56},  {"57_231", 57},  {"48_64", 96},   {"49_65", 97},   {"50_66", 98}, {"51_67", 99}, {"52_68", 100},
    {"53_69", 101}, {"54_70", 102},  {"55_71", 103},  {"56_72", 104},  {"57_73", 105}, {"43_75", 107}, {"45_77", 109},
    {"47_79", 191}, {"46_78", 110},  {"42_74", 106},
};
}  // namespace

RT_REFLECT(CodeValuePair, "pixie.input.keyboard.PxKeyboard.CodeValuePair") {
  c.field("code", &CodeValuePair::code).field("value", &CodeValuePair::value).constructor<int32_t, int32_t>(
      {rt::Value(0), rt::Value(0)});
}

RT_REFLECT(PxKeyManager, "pixie.input.PxKeyManager") {
  c.field("enabled", &PxKeyManager::enabled)
      .field("preventDefaultKeys", &PxKeyManager::preventDefaultKeys)
      .field("pressed", &PxKeyManager::pressed)
      .field("justPressed", &PxKeyManager::justPressed)
      .field("released", &PxKeyManager::released)
      .field("justReleased", &PxKeyManager::justReleased)
      .readonlyField("_keyListArray", &PxKeyManager::_keyListArray)
      .readonly("_keyListMap",
                [](const PxKeyManager& m) {
                  // A new map on each read: a script that adds or removes entries does not alter
                  // the manager, though the records in it are the manager's own.
                  auto map = rt::make<rt::IntMap>();
                  for (const rt::Ref<PxInput>& r : m._keyListArray)
                    if (r) map->set(rt::Value(r->ID), rt::Value(r));
                  return map;
                })
      .method("anyPressed", &PxKeyManager::anyPressed)
      .method("anyJustPressed", &PxKeyManager::anyJustPressed)
      .method("anyJustReleased", &PxKeyManager::anyJustReleased)
      .method("firstPressed", &PxKeyManager::firstPressed)
      .method("firstJustPressed", &PxKeyManager::firstJustPressed)
      .method("firstJustReleased", &PxKeyManager::firstJustReleased)
      .method("checkStatus", &PxKeyManager::checkStatus)
      .method("checkStatusUnsafe", &PxKeyManager::checkStatusUnsafe)
      .method("checkKeyArrayState", &PxKeyManager::checkKeyArrayState)
      .method("getIsDown", &PxKeyManager::getIsDown)
      .method("getKey", [](PxKeyManager& m, int32_t code) { return rt::Ref<PxInput>(m.getKey(code)); })
      .method("inKeyArray", [](PxKeyManager& m, Codes codes, rt::Ref<prism::KeyboardEvent> e) {
        // The C++ methods take the event by reference, so these wrappers screen out a null one
        // first: a question then answers false or NONE, and an action does nothing.
        return e ? m.inKeyArray(codes, *e) : false;
      })
      .method("updateKeyStates", &PxKeyManager::updateKeyStates)
      .method("handlePreventDefaultKeys", [](PxKeyManager& m, int32_t code, rt::Ref<prism::KeyboardEvent> e) {
        if (e) m.handlePreventDefaultKeys(code, *e);
      })
      .method("resolveKeyCode", [](PxKeyManager& m, rt::Ref<prism::KeyboardEvent> e) {
        return e ? m.resolveKeyCode(*e) : int32_t(PxKey::NONE);
      })
      .method("onKeyDown", [](PxKeyManager& m, rt::Ref<prism::KeyboardEvent> e) { if (e) m.onKeyDown(*e); })
      .method("onKeyUp", [](PxKeyManager& m, rt::Ref<prism::KeyboardEvent> e) { if (e) m.onKeyUp(*e); })
      .method("update", &PxKeyManager::update)
      .method("reset", &PxKeyManager::reset)
      .method("onFocus", &PxKeyManager::onFocus)
      .method("onFocusLost", &PxKeyManager::onFocusLost)
      .method("destroy", &PxKeyManager::destroy);
  // The menus read the four lists every frame without a check: another list, never none.
  rt::refuseNullWrites<rt::Ref<PxBaseKeyList>>(c.info(), {"pressed", "justPressed", "released", "justReleased"});
}

RT_REFLECT(PxKeyboard, "pixie.input.keyboard.PxKeyboard") {
  // Walks kCorrections because the unordered map has no dependable order; the codes themselves
  // still come from this keyboard's map.
  c.readonly("_nativeCorrection",
             [](const PxKeyboard& k) {
               auto map = rt::make<rt::StringMap>();
               // In the order the table is filled.
               for (auto& [text, code] : kCorrections)
                 if (auto it = k._nativeCorrection.find(text); it != k._nativeCorrection.end())
                   map->set(rt::Value(text), rt::Value(it->second));
               return map;
             })
      .method("record", &PxKeyboard::record)
      .method("playback", &PxKeyboard::playback)
      // Made by name, it listens to the stage as the engine's own does.
      .constructorWith<>([] { return new PxKeyboard(prism::Lib::stage()); });
}

// The factory receives this manager while it is still being built, so it may store the pointer but
// must not use the manager yet. A null stage is allowed and gives a manager that hears no events.
PxKeyManager::PxKeyManager(const ListFactory& factory, prism::EventDispatcher* stage) : stage_(stage) {
  pressed = factory(PxInputState::PRESSED, this);
  released = factory(PxInputState::RELEASED, this);
  justPressed = factory(PxInputState::JUST_PRESSED, this);
  justReleased = factory(PxInputState::JUST_RELEASED, this);
  // Last: the stage's listeners point at this manager, which must be made by then.
  if (stage_) {
    downListener_ = stage_->on(prism::KeyboardEvent::KEY_DOWN, [this](prism::Event& e) {
      if (auto* k = e.as<prism::KeyboardEvent>()) onKeyDown(*k);
    });
    try {
      upListener_ = stage_->on(prism::KeyboardEvent::KEY_UP, [this](prism::Event& e) {
        if (auto* k = e.as<prism::KeyboardEvent>()) onKeyUp(*k);
      });
    } catch (...) {
      // Not made (the destructor does not run): the stage keeps no listener of it.
      stage_->removeEventListener(prism::KeyboardEvent::KEY_DOWN, downListener_);
      throw;
    }
  }
}

// The stage's listeners point at this manager: they must not outlive it.
PxKeyManager::~PxKeyManager() {
  if (stage_) {
    stage_->removeEventListener(prism::KeyboardEvent::KEY_DOWN, downListener_);
    stage_->removeEventListener(prism::KeyboardEvent::KEY_UP, upListener_);
  }
}

void PxKeyManager::addRecord(int32_t code) {
  // The range tests must come before the look into byCode_. MENU, with code 302, gets a record
  // only if the table has at least 303 places. A code added twice keeps its first record.
  if (code < 0 || size_t(code) >= byCode_.size() || byCode_[code]) return;
  auto r = rt::make<PxInput>(code);
  r->keepsTaps = true;  // a tap shorter than a frame still reaches the menus
  // Taken before the move below, which hands the reference to the array.
  byCode_[code] = r.get();
  _keyListArray.push_back(std::move(r));
}

bool PxKeyManager::checkStatus(int32_t code, int32_t state) const {
  auto listOf = [&]() -> PxBaseKeyList* {
    switch (state) {
      case PxInputState::PRESSED: return pressed.get();
      case PxInputState::JUST_PRESSED: return justPressed.get();
      case PxInputState::RELEASED: return released.get();
      case PxInputState::JUST_RELEASED: return justReleased.get();
      default: return nullptr;
    }
  };
  // ANY and NONE are answered by the list itself, using its own status and manager. Since scripts
  // may put another list in its place, the answer follows the list currently set. An unknown state
  // has no list and gives false, even for NONE.
  if (code == PxKey::ANY) {
    PxBaseKeyList* l = listOf();
    return l && l->get_ANY();
  }
  if (code == PxKey::NONE) {
    PxBaseKeyList* l = listOf();
    return l && l->get_NONE();
  }
  return checkStatusUnsafe(code, state);
}

// No list of codes and an empty list both give false.
bool PxKeyManager::checkKeyArrayState(const Codes& codes, int32_t state) const {
  return codes && anyInState(*codes, state);
}

// Goes through checkStatus, so ANY and NONE work as entries: {65, -2} with PRESSED is true as soon
// as some key is held, not just A.
bool PxKeyManager::anyInState(const std::vector<int32_t>& codes, int32_t state) const {
  for (int32_t c : codes)
    if (checkStatus(c, state)) return true;
  return false;
}

bool PxKeyManager::anyInState(const rt::LiveList<int32_t>& codes, int32_t state) const {
  for (int32_t c : codes)
    if (checkStatus(c, state)) return true;
  return false;
}

bool PxKeyManager::anyPressed(const Codes& codes) const { return checkKeyArrayState(codes, PxInputState::PRESSED); }
bool PxKeyManager::anyJustPressed(const Codes& codes) const { return checkKeyArrayState(codes, PxInputState::JUST_PRESSED); }
bool PxKeyManager::anyJustReleased(const Codes& codes) const { return checkKeyArrayState(codes, PxInputState::JUST_RELEASED); }

// Goes by record order, not by which key went down first. On a PxKeyboard with ENTER and Z both
// held the answer is 90, because Z stands earlier in the key table. The -1 for no key equals
// PxKey::NONE.
int32_t PxKeyManager::firstPressed() const {
  for (auto& r : _keyListArray)
    if (r->get_pressed()) return r->ID;
  return -1;
}
int32_t PxKeyManager::firstJustPressed() const {
  for (auto& r : _keyListArray)
    if (r->get_justPressed()) return r->ID;
  return -1;
}
int32_t PxKeyManager::firstJustReleased() const {
  for (auto& r : _keyListArray)
    if (r->get_justReleased()) return r->ID;
  return -1;
}

// The vector is the caller's, but its entries are the live records, whose state goes on changing
// after the call.
std::vector<rt::Ref<PxInput>> PxKeyManager::getIsDown() const {
  std::vector<rt::Ref<PxInput>> out;
  for (auto& r : _keyListArray)
    if (r->get_pressed()) out.push_back(r);
  return out;
}

bool PxKeyManager::inKeyArray(const Codes& codes, prism::KeyboardEvent& e) {
  if (!codes) return false;
  int32_t code = resolveKeyCode(e);
  // The event's corrected code is compared, not its native one. An ANY entry matches whatever the
  // event holds, even a code that has no record.
  return std::any_of(codes->begin(), codes->end(), [&](int32_t c) { return c == code || c == PxKey::ANY; });
}

// Does not look at enabled, which onKey tests, so a direct call changes the record even while the
// manager is disabled. Codes without a record are ignored.
void PxKeyManager::updateKeyStates(int32_t code, bool down) {
  if (PxInput* r = getKey(code)) down ? r->press() : r->release();
}

void PxKeyManager::handlePreventDefaultKeys(int32_t code, prism::KeyboardEvent& e) {
  PxInput* r = getKey(code);
  if (!r) return;
  // Needs both a record and an entry in preventDefaultKeys; with no list set, events pass on
  // untouched.
  if (!preventDefaultKeys || !preventDefaultKeys->contains(rt::Value(r->ID))) return;
  e.stopImmediatePropagation();
  e.stopPropagation();
}

void PxKeyManager::onKey(prism::KeyboardEvent& e, bool down) {
  // A key event that a script's code dispatches is not the player's.
  if (rt::PathGate::scriptRunning()) return;
  // Resolved once and first, as both steps below need the corrected code.
  int32_t code = resolveKeyCode(e);
  handlePreventDefaultKeys(code, e);
  // Only the state change depends on enabled; propagation has been dealt with by then. Releases
  // are skipped as well as presses, so a key held when enabled is turned off is not let go by its
  // key-up event.
  if (enabled) updateKeyStates(code, down);
}

void PxKeyManager::onKeyDown(prism::KeyboardEvent& e) { onKey(e, true); }
void PxKeyManager::onKeyUp(prism::KeyboardEvent& e) { onKey(e, false); }

void PxKeyManager::update() {
  for (auto& r : _keyListArray) r->update();
}

// Uses release, the same step as a key-up event, so records go through their usual change of
// state.
void PxKeyManager::reset() {
  for (auto& r : _keyListArray) r->release();
}

// Both containers are emptied together, or byCode_ would go on pointing at records the array has
// let go. The stage listeners stay until the destructor runs.
void PxKeyManager::destroy() {
  _keyListArray.clear();
  byCode_.fill(nullptr);
}

PxKeyboard::PxKeyboard(prism::EventDispatcher* stage)
    : PxKeyManager([](int32_t state, PxKeyManager* m) { return rt::Ref<PxBaseKeyList>(rt::make<PxKeyList>(state, m)); },
                   stage) {
  // Adds records in key-table order, which is the order the first... queries and record() walk.
  // ANY is in the map but names no single key, so it gets no record.
  for (auto& [name, code] : PxKey::nameToKeyMap())
    if (code != PxKey::ANY && code != PxKey::NONE) addRecord(code);
  for (auto& [text, code] : kCorrections) _nativeCorrection.emplace(text, code);
}

// Both codes form the lookup text, because one key code can mean different keys. With charCode 0
// and keyCode 65 the text "0_65" gives 35, END; with charCode 97 the text "97_65" is not in the
// table and 65, A, stands.
int32_t PxKeyboard::resolveKeyCode(prism::KeyboardEvent& e) {
  std::string key = std::to_string(e.charCode) + "_" + std::to_string(e.keyCode);
  auto it = _nativeCorrection.find(key);
  return it == _nativeCorrection.end() ? e.keyCode : it->second;
}

std::optional<std::vector<rt::Ref<CodeValuePair>>> PxKeyboard::record() const {
  std::optional<std::vector<rt::Ref<CodeValuePair>>> out;
  for (auto& r : _keyListArray)
    if (r->get_pressed()) {
      // The vector is made on the first pressed key, so a frame with nothing held gives nullopt
      // and not an empty list.
      if (!out) out.emplace();
      out->push_back(rt::make<CodeValuePair>(r->ID, r->current));
    }
  return out;
}

// Writes the saved state straight into the record, without press or release, so the exact value
// from record() returns. Null pairs and unknown codes are skipped, and keys not listed keep their
// state.
void PxKeyboard::playback(const std::vector<rt::Ref<CodeValuePair>>& pairs) {
  for (auto& p : pairs)
    if (p)
      if (PxInput* r = getKey(p->code)) r->current = p->value;
}

}  // namespace pixie
