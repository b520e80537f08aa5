/*
 * Animates fields chosen by dotted path. `tween` has `initializeVars` turn each path into an entry
 * holding the object that owns the last field; once the delay is over, `update` has
 * `setStartValues` read the starting numbers, then writes the entries as `scale` advances. A NaN
 * start value is the sign that this reading is still to come. `destroy` may keep one unshared
 * entry in `spare_`, which `entry` hands out in the next run.
 */
#include "pixie/tweens/misc/VarTween.h"

#include <cmath>
#include <string>
#include <vector>

#include "pixie/tweens/PxTweenManager.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace pixie {

namespace {
std::string quoted(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

rt::Ref<VarTween> VarTween::tween(rt::Value object, rt::Value properties, double duration_) {
  _object = std::move(object);
  _properties = std::move(properties);
  _propertyInfos.clear();
  destroyed_ = false;
  duration = duration_;
  start();
  initializeVars();
  return rt::Ref<VarTween>(this);
}

void VarTween::initializeVars() {
  if (!detail::isObjectValue(_properties))
    rt::raise("Unsupported properties container - use an object containing key/value pairs.");
  // A record's keys are read in place (a pop-up's fade makes one tween per
  // sprite); anything else lists its fields.
  std::vector<std::string> listed;
  const rt::Record* record = _properties.isRecord() ? _properties.asRecord() : nullptr;
  if (!record) listed = rt::reflect::fields(_properties);
  for (size_t k = 0; k < (record ? record->size() : listed.size()); ++k) {
    // A copy: a getter below may change the record.
    const std::string path = record ? record->fields()[k].first : listed[k];
    // For "scale.x" the loop fetches `scale` and leaves `start` at 6, so the entry gets the scale
    // object and the field "x"; a path without a dot keeps `_object` as its target.
    rt::Value target = _object;
    size_t start = 0, dot;
    while ((dot = path.find('.', start)) != std::string::npos) {
      std::string piece = path.substr(start, dot - start);
      target = rt::reflect::getProperty(target, piece);
      if (!detail::isObjectValue(target))
        rt::raise("The object does not have the property " + quoted(piece) + " in " + quoted(path));
      start = dot + 1;
    }
    // The whole path is the key here, dots included.
    double end = rt::reflect::getProperty(_properties, path).toFloat();  // null counts as 0
    _propertyInfos.push_back(entry(std::move(target), std::string_view(path).substr(start), end));
  }
}

rt::Ref<VarTweenProperty> VarTween::entry(rt::Value object, std::string_view field, double end) {
  if (!spare_) return rt::make<VarTweenProperty>(std::move(object), std::string(field), end);
  // The move empties `spare_`, so a run reuses it for one entry and makes the others new.
  rt::Ref<VarTweenProperty> e = std::move(spare_);
  e->set_object(std::move(object));
  e->field.assign(field);  // set_object has dropped the kept member record
  // A number left from the last run would make `update` skip reading the new start values.
  e->startValue = std::nan("");
  e->range = end;
  return e;
}

void VarTween::refit(rt::Value options, rt::Ref<PxTweenManager> mgr) {
  // A tween made anew, copied over this one's base; the lists keep their storage.
  static_cast<PxTween&>(*this) = PxTween(std::move(options), std::move(mgr));
  _object = rt::Value();
  _properties = rt::Value();
  _propertyInfos.clear();
  destroyed_ = false;
  dropWeakReferences();
}

void VarTween::setStartValues() {
  for (size_t i = 0; i < _propertyInfos.size(); ++i) {
    VarTweenProperty* e = _propertyInfos[i].get();
    rt::Value v = rt::reflect::getProperty(e->object, e->field);
    if (v.isNull()) rt::raise("The object does not have the property " + quoted(e->field));
    double n = detail::numberOrNaN(v);
    if (std::isnan(n)) rt::raise("The property " + quoted(e->field) + " is not numeric.");
    e->startValue = n;
    // An end of 100 and a start of 40 leave a range of 60. A second call would subtract the start
    // again, so this must run once per set-up.
    e->range -= n;
  }
}

void VarTween::update(double elapsed) {
  double delay = executions > 0 ? loopDelay : startDelay;
  // While waiting, nothing is written and no start value is read, so changes made to the fields
  // during the start delay still count.
  if (_secondsSinceStart < delay) {
    PxTween::update(elapsed);
    return;
  }
  // The first entry speaks for all, since `setStartValues` goes through the whole list.
  if (!_propertyInfos.empty() && std::isnan(_propertyInfos[0]->startValue)) setStartValues();
  PxTween::update(elapsed);
  // Index and size are read each time: a setter may end the tween and empty the list.
  for (size_t i = 0; active && i < _propertyInfos.size(); ++i) {
    rt::Ref<VarTweenProperty> e = _propertyInfos[i];
    e->write(e->startValue + e->range * scale);
  }
}

bool VarTween::isTweenOf(const rt::Value& object, const std::optional<std::string>& field) {
  // Without a field, the object given to `tween` matches even when the animated fields belong to
  // objects inside it. With one, the entry's owner counts: a tween of "scale.x" matches the scale
  // object with "x", not the outer object with "scale.x".
  if (object == _object && !field) return true;
  for (const auto& e : _propertyInfos) {
    if (e->object == object && (!field || e->field == *field)) return true;
  }
  return false;
}

void VarTween::destroy() {
  PxTween::destroy();
  _object = rt::Value();
  _properties = rt::Value();
  // The first entry, when held by nothing else, lets go of its object and waits for a next run.
  if (!_propertyInfos.empty() && _propertyInfos[0] && _propertyInfos[0]->refCount() == 1) {
    // An entry still held by someone who took it from `get__propertyInfos` has a higher count and
    // is not reused, so it does not change in their hands.
    spare_ = std::move(_propertyInfos[0]);
    spare_->set_object(rt::Value());
  }
  _propertyInfos.clear();
  destroyed_ = true;
}

rt::Ref<rt::Array> VarTween::get__propertyInfos() const {
  if (destroyed_) return nullptr;
  // The array is new on each call but shares the entries: changing an entry affects the tween,
  // changing the array does not.
  auto list = rt::make<rt::Array>();
  for (const auto& e : _propertyInfos) list->push(rt::Value(e));
  return list;
}

rt::Ref<rt::Array> VarTween::set__propertyInfos(rt::Ref<rt::Array> list) {
  _propertyInfos.clear();
  destroyed_ = !list;
  if (list)
    for (const rt::Value& v : list->items) {
      auto e = rt::fromValue<rt::Ref<VarTweenProperty>>(v);
      if (!e) throw rt::NullReference();
      _propertyInfos.push_back(std::move(e));
    }
  return list;
}

RT_REFLECT(VarTween, "pixie.tweens.misc.VarTween") {
  c.field("_object", &VarTween::_object)
      .field("_properties", &VarTween::_properties)
      .property("_propertyInfos", &VarTween::get__propertyInfos, &VarTween::set__propertyInfos)
      .method("tween", &VarTween::tween)
      .method("initializeVars", &VarTween::initializeVars)
      .method("setStartValues", &VarTween::setStartValues)
      .constructor<rt::Value, rt::Ref<PxTweenManager>>({rt::Value(), rt::Value()});
}

}  // namespace pixie
