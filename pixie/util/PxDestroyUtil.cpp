/*
 * Releases objects that arrive as values, calling the operation by its name. Single values go
 * through callByName and arrays through eachThenEmpty, which calls it for each element. The
 * destroy entry points registered for scripts run checkDestroys before anything is destroyed.
 * Results are null, except that disposeIfNotEqualValue can return its bitmap.
 */
#include "pixie/util/PxDestroyUtil.h"

#include "pixie/util/IPxDestroyable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptView.h"
#include "runtime/Exception.h"

namespace pixie {

namespace {

// Native objects that implement the interface are called directly; anything
// else (script-made objects) through its reflected method.
void callByName(const rt::Value& v, const char* name) {
  if (v.isNull()) return;
  if (rt::Object* o = v.asObject()) {
    // Only destroy and put have a direct call; another name, or an object without the matching
    // interface, falls through to the reflected call below.
    if (std::string_view(name) == "destroy")
      if (auto* d = dynamic_cast<IPxDestroyable*>(o)) return d->destroy();
    if (std::string_view(name) == "put")
      if (auto* p = dynamic_cast<IPxPooled*>(o)) return p->put();
  }
  rt::reflect::callMethod(v, name, {});
}

rt::Value eachThenEmpty(rt::Array* array, const char* name) {
  if (!array) return rt::Value();
  for (size_t i = 0; i < array->items.size(); ++i) callByName(array->items[i], name);
  // Emptied only after the last call, so an exception from an element leaves the array filled.
  array->items.clear();
  return rt::Value();
}

}  // namespace

namespace {

// Called by name, these destroy what a script hands them: only what its own
// mod's scripts made, as the objects' own `destroy` allows.
void checkDestroys(const rt::Value& v) {
  // A value that holds no object passes, so null elements do not make an array refused.
  if (rt::Object* o = v.asObject(); o && !rt::ScriptView::reachesOwn(o))
    throw rt::Exception("PxDestroyUtil: a script destroys only what its own mod's scripts made");
}

}  // namespace

rt::Value PxDestroyUtil::destroyValue(const rt::Value& obj) {
  checkDestroys(obj);
  callByName(obj, "destroy");
  return rt::Value();
}
rt::Value PxDestroyUtil::destroyArrayValue(rt::Array* array) { return eachThenEmpty(array, "destroy"); }
rt::Value PxDestroyUtil::destroyArrayByName(rt::Array* array) {
  // A full pass before the first destroy: with one own and one foreign object, the throw comes
  // while both are still intact and in the array.
  if (array)
    for (const rt::Value& v : array->items) checkDestroys(v);
  return eachThenEmpty(array, "destroy");
}
rt::Value PxDestroyUtil::putValue(const rt::Value& obj) {
  callByName(obj, "put");
  return rt::Value();
}
rt::Value PxDestroyUtil::putArrayValue(rt::Array* array) { return eachThenEmpty(array, "put"); }
rt::Value PxDestroyUtil::disposeValue(const rt::Value& bitmap) {
  callByName(bitmap, "dispose");
  return rt::Value();
}
rt::Value PxDestroyUtil::disposeIfNotEqualValue(const rt::Value& bitmap, double width, double height) {
  if (bitmap.isNull()) return rt::Value();
  // Both sizes must match exactly: a 64 by 32 bitmap asked for as 64 by 32 comes back untouched,
  // while asking for 64 by 48 disposes it and returns null.
  if (rt::reflect::getProperty(bitmap, "width").toFloat() == width &&
      rt::reflect::getProperty(bitmap, "height").toFloat() == height)
    return bitmap;
  callByName(bitmap, "dispose");
  return rt::Value();
}
rt::Value PxDestroyUtil::removeChildValue(const rt::Value& parent, const rt::Value& child) {
  if (parent.isNull() || child.isNull()) return rt::Value();
  rt::Value arg[] = {child};
  // Asking contains first means removeChild is not called for a child the parent does not report.
  if (rt::reflect::callMethod(parent, "contains", arg).toBool()) rt::reflect::callMethod(parent, "removeChild", arg);
  return rt::Value();
}

RT_STATIC_REFLECT(PxDestroyUtil, "pixie.util.PxDestroyUtil") {
  // Scripts get destroyArray through destroyArrayByName, which checks; destroyArrayValue does not
  // check and is left out of this table.
  c.staticMethod("destroy", &PxDestroyUtil::destroyValue)
      .staticMethod("destroyArray", &PxDestroyUtil::destroyArrayByName)
      .staticMethod("put", &PxDestroyUtil::putValue)
      .staticMethod("putArray", &PxDestroyUtil::putArrayValue)
      .staticMethod("dispose", &PxDestroyUtil::disposeValue)
      .staticMethod("disposeIfNotEqual", &PxDestroyUtil::disposeIfNotEqualValue)
      .staticMethod("removeChild", &PxDestroyUtil::removeChildValue);
}

}  // namespace pixie
