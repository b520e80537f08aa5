// Shader: a GL ES 2 program made of a vertex and a fragment source, with its
// attributes and uniforms as named parameters in `data`.
//
// Sources are GLSL ES 1.00 ("attribute", "varying", "texture2D",
// "gl_FragColor") with no version line; a default float precision is put in
// front of the fragment source when it declares none. Setting a source marks
// the shader dirty: the parameter lists are rebuilt by scanning the sources
// (`__processGLData`, which subclasses may replace) before the next use, and
// the program is compiled when it is first drawn with. A source that fails to
// compile is reported once on stderr and draws nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "prism/shaders/ShaderInput.h"
#include "prism/shaders/ShaderParameter.h"
#include "runtime/Record.h"

namespace prism {

using ShaderData = rt::Record;

class PX_PRISM_API Shader : public rt::Object {
  RT_CLASS(Shader, rt::Object)

 public:
  Shader();
  ~Shader() override;

  std::string __glFragmentSource, __glVertexSource;
  bool __glSourceDirty = true;
  bool __isGenerated = false;
  rt::Ref<ShaderData> data;
  std::vector<rt::Ref<ShaderParameterBool>> __paramBool;
  std::vector<rt::Ref<ShaderParameterFloat>> __paramFloat;
  std::vector<rt::Ref<ShaderParameterInt>> __paramInt;
  std::vector<rt::Ref<ShaderInput>> __inputBitmapData;
  // Slots of the built-in inputs, filled by the scan.
  rt::Ref<ShaderParameterFloat> __alpha, __colorMultiplier, __colorOffset, __matrix, __position, __textureCoord, __textureSize;
  rt::Ref<ShaderParameterBool> __hasColorTransform;
  rt::Ref<ShaderInput> __texture, __bitmap;

  std::string get_glFragmentSource() const { return __glFragmentSource; }
  std::string get_glVertexSource() const { return __glVertexSource; }
  virtual std::string set_glFragmentSource(const std::string& s);
  virtual std::string set_glVertexSource(const std::string& s);
  rt::Ref<ShaderData> get_data() { __init(); return data; }

  // Rebuilds the parameter lists from the sources when they changed.
  void __init();
  // Scans one source for "uniform" or "attribute" declarations.
  virtual void __processGLData(const std::string& source, const std::string& storageType);
  // Adds a parameter or input made by a scan (lists, `data`, slots, fields).
  void registerSampler(const std::string& name, bool isUniform);
  void registerParameter(const std::string& name, const std::string& typeWord, bool isUniform, int32_t elements = 1);

  // Sets a float parameter's value list (a name that is not a float parameter does nothing).
  void setFloats(const std::string& name, std::vector<double> values);

  // The linked program (compiling it when needed); 0 when there is no GL
  // context or the sources do not build. Parameter locations are set.
  uint32_t program();
  const std::string& lastError() const { return error_; }
  // Attribute parameters other than the platform's own prism_ ones.
  const std::vector<ShaderParameter*>& customAttributes() { program(); return customAttribs_; }

 protected:
  // Stores a parameter into this object's by-name field of the same name, if it has one.
  void storeField(const std::string& name, const rt::Value& v);

 private:
  void releaseProgram();
  uint32_t program_ = 0;
  uint32_t contextGeneration_ = 0;
  bool failed_ = false;
  uint64_t sourceVersion_ = 1, builtVersion_ = 0;
  std::string builtVertex_, builtFragment_;
  std::string error_;
  std::vector<ShaderParameter*> customAttribs_;
};

}  // namespace prism
