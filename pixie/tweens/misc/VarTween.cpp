#include "pixie/tweens/misc/VarTween.h"

#include <cmath>

#include "pixie/tweens/PxTweenManager.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"

namespace pixie {

namespace {
VarTweenProperty* entryAt(const rt::Ref<rt::Array>& list, size_t i) {
  return list->items[i].objectAs<VarTweenProperty>();
}
std::string quoted(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

rt::Ref<VarTween> VarTween::tween(rt::Value object, rt::Value properties, double duration_) {
  _object = std::move(object);
  _properties = std::move(properties);
  _propertyInfos = rt::make<rt::Array>();
  duration = duration_;
  start();
  initializeVars();
  return rt::Ref<VarTween>(this);
}

void VarTween::initializeVars() {
  if (!detail::isObjectValue(_properties))
    rt::raise("Unsupported properties container - use an object containing key/value pairs.");
  for (const std::string& path : rt::reflect::fields(_properties)) {
    rt::Value target = _object;
    size_t start = 0, dot;
    while ((dot = path.find('.', start)) != std::string::npos) {
      std::string piece = path.substr(start, dot - start);
      target = rt::reflect::getProperty(target, piece);
      if (!detail::isObjectValue(target))
        rt::raise("The object does not have the property " + quoted(piece) + " in " + quoted(path));
      start = dot + 1;
    }
    double end = rt::reflect::getProperty(_properties, path).toFloat();  // null counts as 0
    _propertyInfos->push(rt::Value(rt::make<VarTweenProperty>(target, path.substr(start), end)));
  }
}

void VarTween::setStartValues() {
  for (size_t i = 0; _propertyInfos && i < _propertyInfos->items.size(); ++i) {
    VarTweenProperty* e = entryAt(_propertyInfos, i);
    if (!e) continue;
    rt::Value v = rt::reflect::getProperty(e->object, e->field);
    if (v.isNull()) rt::raise("The object does not have the property " + quoted(e->field));
    double n = detail::numberOrNaN(v);
    if (std::isnan(n)) rt::raise("The property " + quoted(e->field) + " is not numeric.");
    e->startValue = n;
    e->range -= n;
  }
}

void VarTween::update(double elapsed) {
  double delay = executions > 0 ? loopDelay : startDelay;
  if (_secondsSinceStart < delay) {
    PxTween::update(elapsed);
    return;
  }
  if (_propertyInfos && !_propertyInfos->items.empty()) {
    VarTweenProperty* first = entryAt(_propertyInfos, 0);
    if (first && std::isnan(first->startValue)) setStartValues();
  }
  PxTween::update(elapsed);
  if (!active || !_propertyInfos) return;
  rt::Ref<rt::Array> list = _propertyInfos;  // a setter may end the tween
  for (size_t i = 0; i < list->items.size(); ++i)
    if (VarTweenProperty* e = entryAt(list, i)) e->write(e->startValue + e->range * scale);
}

bool VarTween::isTweenOf(const rt::Value& object, const std::optional<std::string>& field) {
  if (object == _object && !field) return true;
  for (size_t i = 0; _propertyInfos && i < _propertyInfos->items.size(); ++i) {
    VarTweenProperty* e = entryAt(_propertyInfos, i);
    if (e && e->object == object && (!field || e->field == *field)) return true;
  }
  return false;
}

void VarTween::destroy() {
  PxTween::destroy();
  _object = rt::Value();
  _properties = rt::Value();
  _propertyInfos = nullptr;
}

RT_REFLECT(VarTween, "pixie.tweens.misc.VarTween") {
  c.field("_object", &VarTween::_object)
      .field("_properties", &VarTween::_properties)
      .field("_propertyInfos", &VarTween::_propertyInfos)
      .method("tween", &VarTween::tween)
      .method("initializeVars", &VarTween::initializeVars)
      .method("setStartValues", &VarTween::setStartValues)
      .constructor<rt::Value, rt::Ref<PxTweenManager>>({rt::Value(), rt::Value()});
}

}  // namespace pixie
