// Shader parameters: one attribute or uniform of a shader program, by name.
//
// The value is a list (a typed vector shared by reference): a uniform reads
// `length` × `arrayLength`-ish values from it; an attribute reads `length`
// values per vertex when the list holds that many for every vertex drawn,
// else its first `length` values for all vertices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "prism/display/Vector.h"
#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/Traits.h"
#include "runtime/Value.h"

namespace prism {

enum class ShaderParameterType : uint8_t {
  NONE, BOOL, BOOL2, BOOL3, BOOL4, FLOAT, FLOAT2, FLOAT3, FLOAT4, INT, INT2, INT3, INT4,
  MATRIX2X2, MATRIX2X3, MATRIX2X4, MATRIX3X2, MATRIX3X3, MATRIX3X4, MATRIX4X2, MATRIX4X3, MATRIX4X4
};
PX_PRISM_API const char* shaderParameterTypeName(ShaderParameterType t);

// A script's list given as a parameter's value, kept itself so that the
// script's later edits to it reach the uniform: the parameter's typed value
// holds the list's elements as the last sync found them (each upload syncs
// first). Giving the parameter another value lets the list go.
template <class V>
struct KeptList {
  rt::Ref<rt::Array> list;
  const V* copy = nullptr;  // the value made for the list; another one means it was replaced

  bool current(const rt::Ref<V>& value) const { return list && value.get() == copy; }
  // The value as scripts see it: the kept list while it is current.
  rt::Value seen(const rt::Ref<V>& value) const { return current(value) ? rt::Value(list) : rt::Value(value); }
  // Takes a script list: the value becomes a vector of its elements (each
  // converted as the element type's reader does; a wrong element throws).
  template <class T>
  void keep(rt::Ref<V>& value, rt::Ref<rt::Array> given) {
    auto made = rt::make<V>();
    for (const rt::Value& e : given->items) made->data.push_back(rt::fromValue<T>(e));
    value = made;
    copy = made.get();
    list = std::move(given);
  }
  void drop() {
    list = nullptr;
    copy = nullptr;
  }
  // Copies the list's elements into the value (an element the type cannot
  // read gives what the value's conversion gives, never an error).
  template <class Convert>
  void sync(rt::Ref<V>& value, Convert convert) {
    if (!current(value)) return;
    const std::vector<rt::Value>& items = list->items;
    value->data.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) value->data[i] = convert(items[i]);
  }
};

class PX_PRISM_API ShaderParameter : public rt::Object {
  RT_CLASS(ShaderParameter, rt::Object)

 public:
  ShaderParameter(std::string name = {}, ShaderParameterType type = ShaderParameterType::NONE, int32_t arrayLength = 1,
                  bool isUniform = true, int32_t length = 1)
      : name(std::move(name)), type(type), __arrayLength(arrayLength), __isUniform(isUniform), __length(length) {}

  std::string name;
  ShaderParameterType type;
  int32_t index = -1;  // GL location once the program is linked
  int32_t __arrayLength;
  bool __isUniform;
  int32_t __length;  // components
  bool __isBool = false, __isInt = false, __isFloat = false;
  // Elements declared by an array uniform ("uniform float v[4]" gives 4).
  int32_t __elements = 1;
  bool isUniform() const { return __isUniform; }
};

class PX_PRISM_API ShaderParameterFloat final : public ShaderParameter {
  RT_CLASS(ShaderParameterFloat, ShaderParameter)
 public:
  ShaderParameterFloat(std::string name = {}, ShaderParameterType type = ShaderParameterType::FLOAT, int32_t arrayLength = 1,
                       bool isUniform = true, int32_t length = 1)
      : ShaderParameter(std::move(name), type, arrayLength, isUniform, length) {
    __isFloat = true;
    __uniformMatrix.assign(size_t(arrayLength) * size_t(arrayLength), 0.0f);
  }
  rt::Ref<FloatVector> value;
  std::vector<float> __uniformMatrix;
  KeptList<FloatVector> __kept;
  // The value list: a script's list itself when one was given, else `value`.
  rt::Value get_value() const { return __kept.seen(value); }
  // Takes a FloatVector or a script list as it is (the list kept itself);
  // a single number stands for a one-element list.
  rt::Value set_value(rt::Value v);
  // Brings `value` up to the kept list's elements.
  void syncList();
};

class PX_PRISM_API ShaderParameterInt final : public ShaderParameter {
  RT_CLASS(ShaderParameterInt, ShaderParameter)
 public:
  ShaderParameterInt(std::string name = {}, ShaderParameterType type = ShaderParameterType::INT, int32_t arrayLength = 1,
                     bool isUniform = true, int32_t length = 1)
      : ShaderParameter(std::move(name), type, arrayLength, isUniform, length) { __isInt = true; }
  rt::Ref<IntVector> value;
  KeptList<IntVector> __kept;
  rt::Value get_value() const { return __kept.seen(value); }
  rt::Value set_value(rt::Value v);
  void syncList();
};

class PX_PRISM_API ShaderParameterBool final : public ShaderParameter {
  RT_CLASS(ShaderParameterBool, ShaderParameter)
 public:
  ShaderParameterBool(std::string name = {}, ShaderParameterType type = ShaderParameterType::BOOL, int32_t arrayLength = 1,
                      bool isUniform = true, int32_t length = 1)
      : ShaderParameter(std::move(name), type, arrayLength, isUniform, length) { __isBool = true; }
  rt::Ref<BoolVector> value;
  KeptList<BoolVector> __kept;
  rt::Value get_value() const { return __kept.seen(value); }
  rt::Value set_value(rt::Value v);
  void syncList();
  // Sets element 0, making the list when there is none (a kept script list is let go).
  void setFirst(bool b) {
    __kept.drop();
    if (!value) value = rt::make<BoolVector>();
    value->set(0, b);
  }
};

}  // namespace prism
