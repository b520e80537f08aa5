// The printed form of enum values. A value prints as its constructor's name
// (with its parameters); an enum may give its values a prefix of their own,
// so that they print as "Kind.NAME".
#pragma once

#include <string>

#include "runtime/Enum.h"

namespace rt {

// Every later text of a value of `e` begins with `prefix`.
PX_RUNTIME_API void setEnumTextPrefix(const EnumInfo& e, std::string prefix);

}  // namespace rt
