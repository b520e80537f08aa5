/*
 * Stores each new coordinate through the base point first and then calls the matching callback
 * with this point, so a callback reads the new value. Empty callbacks are skipped.
 */
#include "pixie/math/PxCallbackPoint.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

PxCallbackPoint::PxCallbackPoint(Callback setXCallback, Callback setYCallback, Callback setXYCallback)
    : _setXCallback(std::move(setXCallback)),
      _setYCallback(std::move(setYCallback)),
      _setXYCallback(std::move(setXYCallback)) {
  // Nothing is copied from a y or both-coordinates callback: without an x callback, the empty
  // slots stay empty.
  if (_setXCallback) {
    if (!_setYCallback) _setYCallback = _setXCallback;
    if (!_setXYCallback) _setXYCallback = _setXCallback;
  }
}

PxBasePoint* PxCallbackPoint::set(double nx, double ny) {
  PxBasePoint::set(nx, ny);
  if (_setXYCallback) _setXYCallback(this);
  return this;
}

void PxCallbackPoint::destroy() {
  PxBasePoint::destroy();
  // Dropping the callbacks destroys what they captured; later coordinate changes are still stored
  // but report nothing.
  _setXCallback = nullptr;
  _setYCallback = nullptr;
  _setXYCallback = nullptr;
}

double PxCallbackPoint::set_x(double v) {
  PxBasePoint::set_x(v);
  if (_setXCallback) _setXCallback(this);
  return v;
}

double PxCallbackPoint::set_y(double v) {
  PxBasePoint::set_y(v);
  if (_setYCallback) _setYCallback(this);
  return v;
}

RT_REFLECT(PxCallbackPoint, "pixie.math.PxCallbackPoint") {
  c.field("_setXCallback", &PxCallbackPoint::_setXCallback)
      .field("_setYCallback", &PxCallbackPoint::_setYCallback)
      .field("_setXYCallback", &PxCallbackPoint::_setXYCallback)
      .constructor<Callback, Callback, Callback>({rt::Value(), rt::Value(), rt::Value()});
}

}  // namespace pixie
