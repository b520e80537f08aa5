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
#include <utility>
#include <vector>

#include "prism/shaders/ShaderInput.h"
#include "prism/shaders/ShaderParameter.h"
#include "runtime/Record.h"

namespace prism {

class Context3D;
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

  // The linked program of the sources as they stand (compiling it when
  // needed); 0 when there is no GL context or the sources do not build.
  // The parameters' locations (`index`) are this program's.
  uint32_t program();
  const std::string& lastError() const { return error_; }

  // A linked program and where its inputs are.
  struct Linked {
    uint32_t program = 0;
    bool tried = false;
    uint64_t lists = 0;  // the scan of the lists these locations belong to
    // (position in its list, location): the uniforms a draw sets (those the
    // program uses, but for the platform's own prism_ ones), the inputs it
    // samples and the attributes of __paramFloat other than prism_ ones.
    using At = std::pair<uint32_t, int32_t>;
    std::vector<At> floatUniforms, intUniforms, boolUniforms, inputs, attributes;
    int32_t position = -1, textureCoord = -1, alpha = -1, colorMultiplier = -1, colorOffset = -1, matrix = -1,
            hasColorTransform = -1, textureSize = -1;
    // Whether the program draws exactly the colour of its one texture's
    // texel when every alpha it is given is 1 and the texture holds
    // premultiplied pixels from the CPU (a clear texel is then black): a
    // renderer may draw such a draw with a plainer program of its own.
    bool plain = false;
  };
  // The program a draw with the parameters' values of now uses: `program()`,
  // or for a shader with switches (below) at their usual values the one
  // built around them. Null when none builds or there is no GL context.
  const Linked* drawProgram();

 protected:
  // Stores a parameter into this object's by-name field of the same name, if it has one.
  void storeField(const std::string& name, const rt::Value& v);
  // Names bool uniforms that the drawing code sets before every draw, with
  // the values it nearly always gives them. A draw that gives them those
  // values uses a program of the sources in which each of them ("uniform
  // bool <name>;", as written so) is a constant of its value, made when
  // first drawn with: a software rasteriser runs both sides of a branch on a
  // uniform for every pixel, and on a constant its compiler drops the side
  // not taken. Other draws use the sources as they stand. The parameters
  // stay as the scan made them.
  void setSwitches(std::vector<std::pair<std::string, bool>> switches);
  // Names sources (kept by the caller for the shader's life) whose program
  // with the switches at their usual values is `Linked::plain`: that
  // program is marked so while the shader's sources are these.
  void setPlainSources(const std::string* vertex, const std::string* fragment);

 private:
  // Drops the programs when the sources or the context changed; false without a context.
  bool refresh(Context3D* ctx);
  // Links `l` from these sources (the reason in `error` when they do not build).
  void link(Context3D* ctx, Linked& l, const std::string& vertex, const std::string& fragment, std::string* error);
  // Where the inputs of the current lists are in `l`'s program.
  void locate(Linked& l);
  void findSwitches();
  void releaseProgram();
  void releaseUsual();
  Linked& general();
  Linked general_, usual_;  // the sources as they stand; with the switches' usual values built in
  std::vector<std::pair<std::string, bool>> switches_;
  const std::string *plainVertex_ = nullptr, *plainFragment_ = nullptr;
  // The switches' parameters in the current bool list (null for a name
  // that is no lone bool uniform declared as above), and whether any is.
  std::vector<ShaderParameterBool*> switchParams_;
  uint64_t switchLists_ = 0;
  bool anySwitch_ = false;
  uint64_t lists_ = 1;  // counts the scans that rebuilt the lists
  uint32_t contextGeneration_ = 0;
  uint64_t sourceVersion_ = 1, builtVersion_ = 0;
  std::string builtVertex_, builtFragment_;
  std::string error_;
};

}  // namespace prism
