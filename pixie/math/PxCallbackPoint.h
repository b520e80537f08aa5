// PxCallbackPoint: a point that reports every change of its coordinates.
// It never enters the pool: `put` does nothing.
#pragma once

#include <functional>

#include "pixie/math/PxBasePoint.h"

namespace pixie {

class PX_PIXIE_API PxCallbackPoint : public PxBasePoint {
  RT_CLASS(PxCallbackPoint, PxBasePoint)

 public:
  using Callback = std::function<void(PxBasePoint*)>;

  // With only an x callback, it also serves as the y and both-coordinates one.
  explicit PxCallbackPoint(Callback setXCallback = nullptr, Callback setYCallback = nullptr,
                           Callback setXYCallback = nullptr);

  Callback _setXCallback;
  Callback _setYCallback;
  Callback _setXYCallback;

  PxBasePoint* set(double x = 0, double y = 0) override;
  void put() override {}
  void destroy() override;
  double set_x(double v) override;
  double set_y(double v) override;
};

}  // namespace pixie
