// PxTouchManager: the engine's touches (PxG.touches). One PxTouch per touch
// point that is down or just lifted; finished touches are pooled (last in,
// first out) so touches allocate nothing once the pool is warm.
#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "pixie/input/IPxInputManager.h"
#include "pixie/input/touch/PxTouch.h"
#include "runtime/Function.h"
#include "runtime/LiveList.h"

namespace prism {
class EventDispatcher;
class TouchEvent;
}  // namespace prism

namespace pixie {

class PX_PIXIE_API PxTouchManager : public rt::Object, public IPxInputManager {
  RT_CLASS(PxTouchManager, rt::Object)

 public:
  // Script lists: by name `list` and `_inactiveTouches` are the lists
  // themselves (an entry a script put there that is no touch is passed over).
  using Touches = rt::LiveList<rt::Ref<PxTouch>>;

  // Listens to the touch events of the stage (the application's when none is given).
  explicit PxTouchManager(prism::EventDispatcher* stage = nullptr);
  ~PxTouchManager() override;

  Touches list;
  Touches _inactiveTouches;
  // The active touches by id; held, so a touch a script takes out of `list` stays valid here.
  std::unordered_map<int32_t, rt::Ref<PxTouch>> _touchesCache;
  static int32_t maxTouchPoints;

  PxTouch* getByID(int32_t touchPointID) const;
  PxTouch* getFirst() const { return list.front().get(); }
  // Fills `touchArray`, the caller's own list (emptied first), or a new one
  // with the touches in that state, and returns it.
  rt::Ref<rt::Array> justStarted(rt::Ref<rt::Array> touchArray = nullptr) const;
  rt::Ref<rt::Array> justReleased(rt::Ref<rt::Array> touchArray = nullptr) const;
  // The same into a caller's array, allocating nothing once it has grown.
  void collect(int32_t state, rt::Array& out) const;
  PxTouch* add(rt::Ref<PxTouch> touch);
  PxTouch* recycle(int32_t x, int32_t y, int32_t pointID, double pressure);

  void handleTouchBegin(prism::TouchEvent& e);
  void handleTouchMove(prism::TouchEvent& e);
  void handleTouchEnd(prism::TouchEvent& e);

  void update() override;
  void reset() override;
  void onFocus() override {}
  void onFocusLost() override { reset(); }
  void destroy() override;

 private:
  struct Listener {
    const char* type;
    rt::Ref<rt::Function> fn;
  };
  rt::Ref<prism::EventDispatcher> stage_;
  std::vector<Listener> listeners_;
  void removeListeners();
};

}  // namespace pixie
