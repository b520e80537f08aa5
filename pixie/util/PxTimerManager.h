// PxTimerManager: the plugin that counts timers once per frame.
//
// It does not own its timers. Every state switch empties its list (it listens
// to the engine's pre-state-switch signal).
#pragma once

#include <vector>

#include "pixie/PxBasic.h"
#include "pixie/util/PxTimer.h"
#include "runtime/Function.h"
#include "runtime/LiveList.h"

namespace pixie {

class PX_PIXIE_API PxTimerManager : public PxBasic {
  RT_CLASS(PxTimerManager, PxBasic)

 public:
  PxTimerManager();
  ~PxTimerManager() override;

  // By name the list itself.
  rt::LiveList<rt::Ref<PxTimer>> _timers;

  void add(const rt::Ref<PxTimer>& timer);
  // The last timer takes the removed one's place.
  void remove(const rt::Ref<PxTimer>& timer);
  void update(double elapsed) override;
  // Runs every active timer with a fixed number of loops to its end, one callback per loop.
  void completeAll();
  void forEach(const std::function<void(const rt::Ref<PxTimer>&)>& fn);
  void clear();
  void destroy() override;

 private:
  void unlisten();
  rt::Ref<rt::Function> clearListener_;
  std::vector<rt::Ref<PxTimer>> looped_;  // reused between frames
  bool destroyed_ = false;
};

}  // namespace pixie
