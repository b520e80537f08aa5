// VarTweenProperty: one animated field of a property tween.
//
// `object` owns the field named `field`; `startValue` is NaN until the
// movement begins, `range` holds the end value until then and end − start
// after. All four are reachable by name. The entry resolves its field to the
// reflection record once and keeps it, so a frame's write is no by-name
// look-up; changing `object` or `field` drops the kept record.
#pragma once

#include <cmath>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace pixie {

class PX_PIXIE_API VarTweenProperty : public rt::Object {
  RT_CLASS(VarTweenProperty, rt::Object)

 public:
  VarTweenProperty() = default;
  VarTweenProperty(rt::Value object, std::string field, double range)
      : object(std::move(object)), field(std::move(field)), range(range) {}

  rt::Value object;
  std::string field;
  double startValue = std::nan("");
  double range = 0;

  // `object` and `field` have no raw storage by name: every write goes
  // through these setters, which drop the kept member record.
  rt::Value get_object() const { return object; }
  rt::Value set_object(rt::Value value);
  std::string get_field() const { return field; }
  std::string set_field(std::string value);

  // Writes the value into the field, through its setter where it has one.
  void write(double value);

 private:
  const rt::PropertyInfo* prop_ = nullptr;
  rt::Object* self_ = nullptr;
};

}  // namespace pixie
