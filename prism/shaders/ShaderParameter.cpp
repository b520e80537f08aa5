/*
 * Binds shader parameters and shader inputs to scripts, and turns what a script assigns as a
 * parameter's value into a typed vector. The three parameter kinds share one assignment routine,
 * which either keeps a script's list beside the typed copy or lets an earlier list go. Later edits
 * to a kept list reach the copy through syncList, which has to run before the typed value is read.
 */
#include "prism/shaders/ShaderParameter.h"

#include "prism/shaders/Shader.h"
#include "prism/shaders/ShaderInput.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"

namespace prism {

RT_REFLECT(ShaderParameter, "prism.display.ShaderParameter") {
  c.field("name", &ShaderParameter::name)
      .field("index", &ShaderParameter::index)
      .readonly("type", [](ShaderParameter& p) { return std::string(shaderParameterTypeName(p.type)); })
      .field("__arrayLength", &ShaderParameter::__arrayLength)
      .field("__isUniform", &ShaderParameter::__isUniform)
      .field("__length", &ShaderParameter::__length)
      .field("__isBool", &ShaderParameter::__isBool)
      .field("__isInt", &ShaderParameter::__isInt)
      .field("__isFloat", &ShaderParameter::__isFloat);
}

namespace {
template <class V, class T>
rt::Value assignList(rt::Ref<V>& slot, KeptList<V>& kept, const rt::Value& v) {
  if (v.isArray()) {
    // Every element is converted before the slot changes, so a wrong one throws and leaves the old
    // value and the old list in place.
    kept.template keep<T>(slot, rt::Ref<rt::Array>(v.asArray()));
    return v;
  }
  // Were the old list not dropped, putting back the very vector made for it would count as current
  // again, and the next sync would overwrite that vector from the list.
  kept.drop();
  if (v.isNull()) {
    slot = nullptr;
    return v;
  }
  if (V* vec = v.objectAs<V>()) {
    slot = rt::Ref<V>(vec);
    return v;
  }
  // A single value stands for a one-element list.
  slot = rt::make<V>(std::vector<T>{rt::fromValue<T>(v)});
  return rt::Value(slot);
}
}  // namespace

RT_REFLECT(ShaderParameterFloat, "prism.display.ShaderParameterFloat") {
  c.property("value", &ShaderParameterFloat::get_value, &ShaderParameterFloat::set_value)
      .constructor<std::string, ShaderParameterType, int32_t, bool, int32_t>(
          {rt::Value(int32_t(ShaderParameterType::FLOAT)), rt::Value(1), rt::Value(true), rt::Value(1)});
}
RT_REFLECT(ShaderParameterInt, "prism.display.ShaderParameterInt") {
  c.property("value", &ShaderParameterInt::get_value, &ShaderParameterInt::set_value)
      .constructor<std::string, ShaderParameterType, int32_t, bool, int32_t>(
          {rt::Value(int32_t(ShaderParameterType::INT)), rt::Value(1), rt::Value(true), rt::Value(1)});
}
RT_REFLECT(ShaderParameterBool, "prism.display.ShaderParameterBool") {
  c.property("value", &ShaderParameterBool::get_value, &ShaderParameterBool::set_value)
      .constructor<std::string, ShaderParameterType, int32_t, bool, int32_t>(
          {rt::Value(int32_t(ShaderParameterType::BOOL)), rt::Value(1), rt::Value(true), rt::Value(1)});
}

rt::Value ShaderParameterFloat::set_value(rt::Value v) { return assignList<FloatVector, double>(value, __kept, v); }
rt::Value ShaderParameterInt::set_value(rt::Value v) { return assignList<IntVector, int32_t>(value, __kept, v); }
rt::Value ShaderParameterBool::set_value(rt::Value v) { return assignList<BoolVector, bool>(value, __kept, v); }

// These conversions are looser than the setter's fromValue, so a wrong element put into a kept
// list later does not throw here. The vector also takes the list's new length: three elements cut
// to two leave two.
void ShaderParameterFloat::syncList() { __kept.sync(value, [](const rt::Value& e) { return e.toFloat(); }); }
void ShaderParameterInt::syncList() { __kept.sync(value, [](const rt::Value& e) { return e.toInt(); }); }
void ShaderParameterBool::syncList() { __kept.sync(value, [](const rt::Value& e) { return e.toBool(); }); }

RT_REFLECT(ShaderInput, "prism.display.ShaderInput") {
  c.field("name", &ShaderInput::name)
      .field("index", &ShaderInput::index)
      .field("input", &ShaderInput::input)
      .property("filter", [](ShaderInput& i) { return std::string(i.filter == ShaderFilter::LINEAR ? "linear" : i.filter == ShaderFilter::MIPMAP ? "mipmap" : "nearest"); },
                [](ShaderInput& i, rt::Value v) {
                  std::string s = v.toString();
                  // An unknown word gives nearest, and case matters, so "Linear" does too.
                  // "miplinear" reads back as "mipmap".
                  i.filter = s == "linear" ? ShaderFilter::LINEAR : s == "mipmap" || s == "miplinear" ? ShaderFilter::MIPMAP : ShaderFilter::NEAREST;
                })
      .property("wrap", [](ShaderInput& i) { return std::string(i.wrap == ShaderWrap::REPEAT ? "repeat" : "clamp"); },
                [](ShaderInput& i, rt::Value v) { i.wrap = v.toString() == "repeat" ? ShaderWrap::REPEAT : ShaderWrap::CLAMP; })
      .field("__isUniform", &ShaderInput::__isUniform)
      .field("channels", &ShaderInput::channels)
      .readonly("width", &ShaderInput::get_width)
      .readonly("height", &ShaderInput::get_height)
      .constructor<std::string, bool>({rt::Value(""), rt::Value(true)});
}

const char* shaderParameterTypeName(ShaderParameterType t) {
  // The order has to be the enum's, since the type is the index: FLOAT2 is 6 and finds the seventh
  // name.
  static const char* const names[] = {"NONE", "BOOL", "BOOL2", "BOOL3", "BOOL4", "FLOAT", "FLOAT2", "FLOAT3",
                                      "FLOAT4", "INT", "INT2", "INT3", "INT4", "MATRIX2X2", "MATRIX2X3",
                                      "MATRIX2X4", "MATRIX3X2", "MATRIX3X3", "MATRIX3X4", "MATRIX4X2",
                                      "MATRIX4X3", "MATRIX4X4"};
  size_t i = size_t(t);
  // A number outside the enum, 22 or more, reads as NONE instead of running past the table.
  return i < std::size(names) ? names[i] : "NONE";
}

}  // namespace prism
