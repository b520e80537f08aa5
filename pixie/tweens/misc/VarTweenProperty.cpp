/*
 * Holds one animated field and writes numbers to it. `write` looks for the member record when it
 * has none and keeps it, with the instance pointer, for later calls; data records and fields
 * without a matching member are written by name each time. The setters clear `prop_`, which also
 * retires `self_`, since `self_` is read only while `prop_` is set.
 */
#include "pixie/tweens/misc/VarTweenProperty.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace pixie {

rt::Value VarTweenProperty::set_object(rt::Value value) {
  prop_ = nullptr;
  return object = std::move(value);
}

std::string VarTweenProperty::set_field(std::string value) {
  prop_ = nullptr;
  return field = std::move(value);
}

void VarTweenProperty::write(double value) {
  if (!prop_) {
    if (object.isRecord()) return object.asRecord()->set(field, rt::Value(value));
    // Instances and classes (their statics) have a member record to keep.
    if (object.isObject() || object.isClass()) {
      const rt::ClassInfo* cls = object.isClass() ? object.asClass() : &object.asObject()->classInfo();
      const rt::PropertyInfo* p = cls->findProperty(field);
      // A static member reached through an instance, or an instance member through a class, is not
      // kept and goes by name.
      if (p && p->isStatic == object.isClass()) {
        prop_ = p;
        self_ = object.isClass() ? nullptr : object.asObject();
      }
    }
    if (!prop_) return rt::reflect::setProperty(object, field, rt::Value(value));
  }
  prop_->set(self_, rt::Value(value), true);
}

RT_REFLECT(VarTweenProperty, "pixie.tweens.misc.VarTweenProperty") {
  c.property("object", &VarTweenProperty::get_object, &VarTweenProperty::set_object)
      .property("field", &VarTweenProperty::get_field, &VarTweenProperty::set_field)
      .field("startValue", &VarTweenProperty::startValue)
      .field("range", &VarTweenProperty::range);
}

}  // namespace pixie
