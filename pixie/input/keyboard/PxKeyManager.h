// PxKeyManager: key events to four-state records, and the queries over them.
// PxKeyboard: the manager of the keyboard, with one record per named key and
// the correction of native key codes.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "pixie/input/IPxInputManager.h"
#include "pixie/input/PxInput.h"
#include "pixie/input/keyboard/PxKeyList.h"
#include "prism/events/EventDispatcher.h"
#include "prism/events/KeyboardEvent.h"
#include "runtime/Array.h"
#include "runtime/LiveList.h"

namespace pixie {

class PX_PIXIE_API CodeValuePair : public rt::Object {
  RT_CLASS(CodeValuePair, rt::Object)

 public:
  CodeValuePair(int32_t code = 0, int32_t value = 0) : code(code), value(value) {}
  int32_t code;
  int32_t value;
};

class PX_PIXIE_API PxKeyManager : public rt::Object, public IPxInputManager {
  RT_CLASS(PxKeyManager, rt::Object)

 public:
  using ListFactory = std::function<rt::Ref<PxBaseKeyList>(int32_t state, PxKeyManager* manager)>;

  // Listens to "keyDown"/"keyUp" of the stage (when one is given).
  PxKeyManager(const ListFactory& factory, prism::EventDispatcher* stage);
  ~PxKeyManager() override;

  bool enabled = true;
  // A script's list: it may change it in place. Null stops nothing.
  rt::Ref<rt::Array> preventDefaultKeys = rt::make<rt::Array>();
  rt::Ref<PxBaseKeyList> pressed;
  rt::Ref<PxBaseKeyList> justPressed;
  rt::Ref<PxBaseKeyList> released;
  rt::Ref<PxBaseKeyList> justReleased;
  std::vector<rt::Ref<PxInput>> _keyListArray;

  // The record of a code, or null.
  PxInput* getKey(int32_t code) const noexcept {
    return code >= 0 && size_t(code) < byCode_.size() ? byCode_[code] : nullptr;
  }
  bool checkStatus(int32_t code, int32_t state) const;
  bool checkStatusUnsafe(int32_t code, int32_t state) const {
    PxInput* r = getKey(code);
    return r && r->hasState(state);
  }
  bool checkKeyArrayState(const std::optional<std::vector<int32_t>>& codes, int32_t state) const;
  // The same for a list held by the caller, without copying it (every frame's checks).
  bool anyInState(const std::vector<int32_t>& codes, int32_t state) const;
  bool anyInState(const rt::LiveList<int32_t>& codes, int32_t state) const;
  bool anyPressed(const std::optional<std::vector<int32_t>>& codes) const;
  bool anyJustPressed(const std::optional<std::vector<int32_t>>& codes) const;
  bool anyJustReleased(const std::optional<std::vector<int32_t>>& codes) const;
  int32_t firstPressed() const;
  int32_t firstJustPressed() const;
  int32_t firstJustReleased() const;
  std::vector<rt::Ref<PxInput>> getIsDown() const;
  bool inKeyArray(const std::optional<std::vector<int32_t>>& codes, prism::KeyboardEvent& e);
  void updateKeyStates(int32_t code, bool down);
  void handlePreventDefaultKeys(int32_t code, prism::KeyboardEvent& e);
  virtual int32_t resolveKeyCode(prism::KeyboardEvent& e) { return e.keyCode; }
  virtual void onKeyDown(prism::KeyboardEvent& e);
  virtual void onKeyUp(prism::KeyboardEvent& e);

  void update() override;
  void reset() override;
  void onFocus() override {}
  void onFocusLost() override { reset(); }
  void destroy() override;

 protected:
  void addRecord(int32_t code);

 private:
  void onKey(prism::KeyboardEvent& e, bool down);
  std::array<PxInput*, 512> byCode_{};  // the records by code (codes run from 0 to 302)
  rt::Ref<prism::EventDispatcher> stage_;
  rt::Ref<rt::Function> downListener_, upListener_;
};

class PX_PIXIE_API PxKeyboard : public PxKeyManager {
  RT_CLASS(PxKeyboard, PxKeyManager)

 public:
  explicit PxKeyboard(prism::EventDispatcher* stage = nullptr);

  std::unordered_map<std::string, int32_t> _nativeCorrection;

  int32_t resolveKeyCode(prism::KeyboardEvent& e) override;
  // The held keys and their states; nothing when no key is held.
  std::optional<std::vector<rt::Ref<CodeValuePair>>> record() const;
  void playback(const std::vector<rt::Ref<CodeValuePair>>& pairs);
};

}  // namespace pixie
