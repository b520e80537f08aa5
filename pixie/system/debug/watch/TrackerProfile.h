// TrackerProfile: which variables and extensions the tracker shows for a
// class; only stored and given as text.
#pragma once

#include <string>

#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace pixie {

class PX_PIXIE_API TrackerProfile : public rt::Object {
  RT_CLASS(TrackerProfile, rt::Object)

 public:
  TrackerProfile(rt::Value objectClass, rt::Ref<rt::Array> variables, rt::Ref<rt::Array> extensions)
      : objectClass(std::move(objectClass)), variables(std::move(variables)), extensions(std::move(extensions)) {}

  rt::Value objectClass;
  rt::Ref<rt::Array> variables;
  rt::Ref<rt::Array> extensions;

  // "(variables: [..] | extensions: [..])"
  std::string toString() const override;
};

}  // namespace pixie
