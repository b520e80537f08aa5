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
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace prism {

enum class ShaderParameterType : uint8_t {
  NONE, BOOL, BOOL2, BOOL3, BOOL4, FLOAT, FLOAT2, FLOAT3, FLOAT4, INT, INT2, INT3, INT4,
  MATRIX2X2, MATRIX2X3, MATRIX2X4, MATRIX3X2, MATRIX3X3, MATRIX3X4, MATRIX4X2, MATRIX4X3, MATRIX4X4
};
PX_PRISM_API const char* shaderParameterTypeName(ShaderParameterType t);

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
  rt::Ref<FloatVector> get_value() const { return value; }
  // Takes a FloatVector as it is, or copies a script list into a new one.
  rt::Value set_value(rt::Value v);
};

class PX_PRISM_API ShaderParameterInt final : public ShaderParameter {
  RT_CLASS(ShaderParameterInt, ShaderParameter)
 public:
  ShaderParameterInt(std::string name = {}, ShaderParameterType type = ShaderParameterType::INT, int32_t arrayLength = 1,
                     bool isUniform = true, int32_t length = 1)
      : ShaderParameter(std::move(name), type, arrayLength, isUniform, length) { __isInt = true; }
  rt::Ref<IntVector> value;
  rt::Ref<IntVector> get_value() const { return value; }
  rt::Value set_value(rt::Value v);
};

class PX_PRISM_API ShaderParameterBool final : public ShaderParameter {
  RT_CLASS(ShaderParameterBool, ShaderParameter)
 public:
  ShaderParameterBool(std::string name = {}, ShaderParameterType type = ShaderParameterType::BOOL, int32_t arrayLength = 1,
                      bool isUniform = true, int32_t length = 1)
      : ShaderParameter(std::move(name), type, arrayLength, isUniform, length) { __isBool = true; }
  rt::Ref<BoolVector> value;
  rt::Ref<BoolVector> get_value() const { return value; }
  rt::Value set_value(rt::Value v);
  // Sets element 0, making the list when there is none.
  void setFirst(bool b) {
    if (!value) value = rt::make<BoolVector>();
    value->set(0, b);
  }
};

}  // namespace prism
