/*
 * Builds and throws the message shared by ValueTraits conversions that reject a value.
 */
#include "runtime/Traits.h"

#include "runtime/Reflect.h"

namespace rt {

void throwTypeError(const Value& got, const char* expected) {
  throw Exception("expected " + std::string(expected) + ", got " + reflect::typeName(got));
}

}  // namespace rt
