/*
 * Shared base of the path tweens: it holds the driven object and copies the current point into its
 * position. setObject takes the object and makes it immovable, update places the point left by the
 * previous step, and onEnd gives the object its old immovable flag back.
 */
#include "pixie/tweens/motion/Motion.h"

#include "pixie/PxObject.h"
#include "pixie/tweens/PxTweenManager.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

rt::Ref<Motion> Motion::setObject(rt::Ref<PxObject> object) {
  if (!object) throw rt::NullReference();
  _object = std::move(object);
  // Has to be read before the next line overwrites it, since onEnd restores this value.
  _wasObjectImmovable = _object->immovable;
  _object->set_immovable(true);
  return rt::Ref<Motion>(this);
}

void Motion::postUpdate() {
  if (_object) _object->setPosition(x, y);
}

void Motion::update(double elapsed) {
  PxTween::update(elapsed);
  postUpdate();
}

void Motion::onEnd() {
  if (!_object) throw rt::NullReference();
  _object->set_immovable(_wasObjectImmovable);
  PxTween::onEnd();
}

void Motion::destroy() {
  PxTween::destroy();
  _object = nullptr;
}

bool Motion::isTweenOf(const rt::Value& object, const std::optional<std::string>& field) {
  // Without a field name a match on the object is enough; with one, only "x" and "y" match, the
  // two fields a motion writes.
  return object.asObject() == _object.get() && (!field || *field == "x" || *field == "y");
}

RT_REFLECT(Motion, "pixie.tweens.motion.Motion") {
  c.field("x", &Motion::x)
      .field("y", &Motion::y)
      .field("_object", &Motion::_object)
      .field("_wasObjectImmovable", &Motion::_wasObjectImmovable)
      .method("setObject", &Motion::setObject)
      .method("postUpdate", &Motion::postUpdate)
      .constructor<rt::Value, rt::Ref<PxTweenManager>>({rt::Value(), rt::Value()});
}

}  // namespace pixie
