// PxFlicker: makes an engine object blink by toggling its `visible` flag
// once per interval for a duration, then leaves it shown or hidden as asked
// and calls back. At most one flicker runs on an object; flickers come from
// a pool and go back to it when they end, so a flicker must not be used
// after it has ended (the pool may hand it out again).
#pragma once

#include <functional>
#include <unordered_map>

#include "pixie/util/IPxDestroyable.h"
#include "pixie/util/PxPool.h"
#include "runtime/Object.h"

namespace pixie {

class PxBasic;
class PxTimer;

class PX_PIXIE_API PxFlicker : public rt::Object, public IPxDestroyable {
  RT_CLASS(PxFlicker, rt::Object)

 public:
  using Callback = std::function<void(PxFlicker*)>;

  PxFlicker() = default;

  static PxPool<PxFlicker>& _pool();
  // The flicker running on each object, by identity.
  static std::unordered_map<PxBasic*, rt::Ref<PxFlicker>>& _boundObjects();

  static rt::Ref<PxFlicker> flicker(rt::Ref<PxBasic> Object, double Duration = 1, double Interval = 0.04,
                                    bool EndVisibility = true, bool ForceRestart = true,
                                    Callback CompletionCallback = nullptr, Callback ProgressCallback = nullptr);
  static bool isFlickering(PxBasic* Object);
  static void stopFlickering(PxBasic* Object);

  rt::Ref<PxBasic> object;
  bool endVisibility = false;
  rt::Ref<PxTimer> timer;
  Callback completionCallback;
  Callback progressCallback;
  double duration = 0;
  double interval = 0;

  void start(rt::Ref<PxBasic> Object, double Duration, double Interval, bool EndVisibility,
             Callback CompletionCallback, Callback ProgressCallback);
  void flickerProgress(PxTimer& timer);
  void stop();
  void release();
  void destroy() override;
};

}  // namespace pixie
