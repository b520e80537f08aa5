/*
 * Turns a pair of GLSL sources into named parameter objects and linked programs. A changed source
 * marks the shader dirty; __init then scans the text and rebuilds the parameter lists, and program
 * or drawProgram links when a program is needed. Two programs can exist: a general one from the
 * sources as they stand, and a usual one with chosen bool uniforms turned into constants, drawn
 * with while those hold their usual values. Source version and context generation decide when to
 * link again, the list number when to look locations up again.
 */
#include "prism/shaders/Shader.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "prism/display/Context3D.h"
#include "runtime/ClassBuilder.h"

namespace prism {

// The list getters run __init first, so a script that has just set a source reads the lists of
// that source.
RT_REFLECT(Shader, "prism.display.Shader") {
  c.property("glFragmentSource", &Shader::get_glFragmentSource, &Shader::set_glFragmentSource)
      .property("glVertexSource", &Shader::get_glVertexSource, &Shader::set_glVertexSource)
      .readonly("data", &Shader::get_data)
      .field("__glFragmentSource", &Shader::__glFragmentSource)
      .field("__glVertexSource", &Shader::__glVertexSource)
      .field("__glSourceDirty", &Shader::__glSourceDirty)
      .field("__isGenerated", &Shader::__isGenerated)
      // Read only: the linked program keeps places in these lists, which a
      // script's change to them would leave pointing elsewhere.
      .readonly("__paramBool", [](Shader& s) { s.__init(); return s.__paramBool; })
      .readonly("__paramFloat", [](Shader& s) { s.__init(); return s.__paramFloat; })
      .readonly("__paramInt", [](Shader& s) { s.__init(); return s.__paramInt; })
      .readonly("__inputBitmapData", [](Shader& s) { s.__init(); return s.__inputBitmapData; })
      .method("__init", &Shader::__init)
      .method("__processGLData", &Shader::__processGLData)
      .constructor<>();
}

Shader::Shader() = default;

Shader::~Shader() { releaseProgram(); }

// Setting the same text again changes neither flag nor version, so it costs no scan and no link.
std::string Shader::set_glFragmentSource(const std::string& s) {
  if (s != __glFragmentSource) {
    __glSourceDirty = true;
    ++sourceVersion_;
  }
  __glFragmentSource = s;
  return s;
}

std::string Shader::set_glVertexSource(const std::string& s) {
  if (s != __glVertexSource) {
    __glSourceDirty = true;
    ++sourceVersion_;
  }
  __glVertexSource = s;
  return s;
}

void Shader::storeField(const std::string& name, const rt::Value& v) {
  const rt::PropertyInfo* p = classInfo().findProperty(name);
  // Slots are the fields of generated subclasses; a uniform named after one of
  // the shader's own members (its sources, `data`) must not overwrite it.
  if (!p || !p->writable() || p->isStatic || p->owner == &Shader::staticClass()) return;
  try {
    p->set(this, v, false);
  } catch (const std::exception&) {
    // A field of another type: not a slot of this parameter.
  }
}

// Fills the existing vector in place when there is one, so whoever holds it sees the new numbers.
// A name that is no float parameter is ignored.
void Shader::setFloats(const std::string& name, std::vector<double> values) {
  __init();
  if (auto* p = data->get(name).objectAs<ShaderParameterFloat>()) {
    p->__kept.drop();
    if (!p->value) p->value = rt::make<FloatVector>();
    p->value->data = std::move(values);
  }
}

// Returns at once when nothing changed, so callers run it before each use. `data` survives a
// rescan, which is how parameters keep their values, while the lists are filled anew.
void Shader::__init() {
  if (!__glSourceDirty && data) return;
  if (!data) data = rt::make<ShaderData>();
  __paramBool.clear();
  __paramFloat.clear();
  __paramInt.clear();
  __inputBitmapData.clear();
  // Cleared before the scan, so a source set during the scan marks the shader dirty again for the
  // next call.
  __glSourceDirty = false;
  // Linked programs hold indexes into the lists just emptied; a new number tells them to run
  // locate again.
  ++lists_;
  // The scan reads copies: what it registers may be stored by name into the
  // shader's own fields, and so may write the sources themselves.
  const std::string vertex = __glVertexSource, fragment = __glFragmentSource;
  // The vertex stage goes first, so for a parameter declared in both stages its vertex declaration
  // is the one registered.
  __processGLData(vertex, "attribute");
  __processGLData(vertex, "uniform");
  __processGLData(fragment, "uniform");
}

namespace {

// One "uniform" or "attribute" declaration of a GLSL source.
struct Declaration {
  // Views into the scanned text, valid while that text lives.
  std::string_view type, name;
  std::optional<int32_t> elements;  // the "[n]" after a uniform's name
};

// A plain scanner for `<storage> [precision] <type> <name> [ "[" n "]" ]`,
// looked for anywhere in the text like an unanchored pattern would be, in
// one pass without recursion (sources come from mods and may be long).
class DeclarationScanner {
 public:
  DeclarationScanner(std::string_view src, std::string_view storage, bool arrays)
      : s_(src), storage_(storage), arrays_(arrays) {}

  bool next(Declaration& d) {
    for (size_t at; (at = s_.find(storage_, from_)) != std::string_view::npos;) {
      // A failed match resumes one character further on; a successful one moves past the
      // declaration.
      from_ = at + 1;
      size_t p = at + storage_.size();
      if (!space(p)) continue;
      // The precision word is optional: first try reading it as one, then as the type.
      size_t afterPrecision = p;
      std::string_view first = word(afterPrecision);
      // "uniform lowp vec4 c" is read from "vec4" on. In "uniform lowp x;" that reading finds no
      // name, and the second try takes "lowp" as the type.
      const bool precision = first == "lowp" || first == "mediump" || first == "highp";
      if (precision && space(afterPrecision) && declaration(afterPrecision, d)) return true;
      if (declaration(p, d)) return true;
    }
    return false;
  }

 private:
  static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
  static bool isWord(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }
  // At least one white-space character.
  bool space(size_t& p) const {
    const size_t from = p;
    while (p < s_.size() && isSpace(s_[p])) ++p;
    return p > from;
  }
  std::string_view word(size_t& p) const {
    const size_t from = p;
    while (p < s_.size() && isWord(s_[p])) ++p;
    return s_.substr(from, p - from);
  }
  // type, white space, name, and for uniforms an optional element count.
  bool declaration(size_t p, Declaration& d) {
    // p is this function's own copy, so a failed reading leaves the caller's position as it was
    // for the second try.
    d.type = word(p);
    if (d.type.empty() || !space(p)) return false;
    d.name = word(p);
    if (d.name.empty()) return false;
    from_ = p;
    d.elements.reset();
    if (!arrays_) return true;
    size_t q = p;
    while (q < s_.size() && isSpace(s_[q])) ++q;
    if (q >= s_.size() || s_[q] != '[') return true;
    ++q;
    while (q < s_.size() && isSpace(s_[q])) ++q;
    const size_t digits = q;
    while (q < s_.size() && s_[q] >= '0' && s_[q] <= '9') ++q;
    // A count that is not a plain number, as in "a[N]", still gives a declaration, with elements
    // left empty.
    if (q == digits) return true;
    const std::string_view number = s_.substr(digits, q - digits);
    while (q < s_.size() && isSpace(s_[q])) ++q;
    if (q >= s_.size() || s_[q] != ']') return true;
    // No GL holds more uniform vectors than this; a larger count (in a comment,
    // say) would only make every draw copy that many values.
    constexpr int32_t kMostElements = 4096;
    // Five or more digits go straight to the limit, so atoi gets at most four and cannot overflow:
    // "3" gives 3, "9999" gives 4096.
    d.elements = number.size() > 4 ? kMostElements : std::min(kMostElements, std::atoi(std::string(number).c_str()));
    from_ = q + 1;
    return true;
  }

  std::string_view s_, storage_;
  bool arrays_;
  size_t from_ = 0;
};

}  // namespace

void Shader::__processGLData(const std::string& source, const std::string& storageType) {
  // "uniform highp vec4 name[3];" -> type word, name, optional element count.
  const bool uniform = storageType == "uniform";
  // Any storage word other than "uniform" is read as "attribute", for which array counts are not
  // looked for.
  DeclarationScanner scan(source, uniform ? "uniform" : "attribute", uniform);
  for (Declaration d; scan.next(d);) {
    const std::string type(d.type), name(d.name);
    if (name.rfind("gl_", 0) == 0) continue;
    // No count and "[0]" both become 1, so a parameter has at least one element.
    const int32_t elements = d.elements ? std::max(1, *d.elements) : 1;
    if (type.rfind("sampler", 0) == 0) registerSampler(name, uniform);
    else registerParameter(name, type, uniform, elements);
  }
}

void Shader::registerSampler(const std::string& name, bool isUniform) {
  // A rescan makes a new object here, where registerParameter keeps the old one, so an input has
  // to be fetched from `data` again after a source change.
  auto in = rt::make<ShaderInput>(name, isUniform);
  // A rescan keeps what was bound to an input of the same name.
  if (const rt::Value* old = data->getPtr(name))
    if (auto* prev = old->objectAs<ShaderInput>()) {
      in->input = prev->input;
      in->filter = prev->filter;
      in->wrap = prev->wrap;
    }
  __inputBitmapData.push_back(in);
  if (name == "prism_Texture") __texture = in;
  if (name == "bitmap") __bitmap = in;
  data->set(name, rt::Value(in));
  if (__isGenerated) storeField(name, rt::Value(in));
}

namespace {
// length counts components and arrayLength the columns of a square matrix: "mat4" has 16 and 4,
// "vec3" has 3 and 1. kind picks the parameter class.
struct TypeInfo {
  ShaderParameterType type;
  char kind;  // 'b', 'i', 'f'
  int32_t length, arrayLength;
};

TypeInfo typeOf(const std::string& w) {
  using T = ShaderParameterType;
  static const std::pair<const char*, TypeInfo> table[] = {
      {"bool", {T::BOOL, 'b', 1, 1}},       {"bvec2", {T::BOOL2, 'b', 2, 1}},     {"bvec3", {T::BOOL3, 'b', 3, 1}},
      {"bvec4", {T::BOOL4, 'b', 4, 1}},     {"float", {T::FLOAT, 'f', 1, 1}},     {"double", {T::FLOAT, 'f', 1, 1}},
      {"vec2", {T::FLOAT2, 'f', 2, 1}},     {"dvec2", {T::FLOAT2, 'f', 2, 1}},    {"vec3", {T::FLOAT3, 'f', 3, 1}},
      {"dvec3", {T::FLOAT3, 'f', 3, 1}},    {"vec4", {T::FLOAT4, 'f', 4, 1}},     {"dvec4", {T::FLOAT4, 'f', 4, 1}},
      {"int", {T::INT, 'i', 1, 1}},         {"uint", {T::INT, 'i', 1, 1}},        {"ivec2", {T::INT2, 'i', 2, 1}},
      {"uvec2", {T::INT2, 'i', 2, 1}},      {"ivec3", {T::INT3, 'i', 3, 1}},      {"uvec3", {T::INT3, 'i', 3, 1}},
      {"ivec4", {T::INT4, 'i', 4, 1}},      {"uvec4", {T::INT4, 'i', 4, 1}},      {"mat2", {T::MATRIX2X2, 'f', 4, 2}},
      {"mat2x2", {T::MATRIX2X2, 'f', 4, 2}}, {"mat2x3", {T::MATRIX2X3, 'f', 1, 1}}, {"mat2x4", {T::MATRIX2X4, 'f', 1, 1}},
      {"mat3x2", {T::MATRIX3X2, 'f', 1, 1}}, {"mat3", {T::MATRIX3X3, 'f', 9, 3}},   {"mat3x3", {T::MATRIX3X3, 'f', 9, 3}},
      {"mat3x4", {T::MATRIX3X4, 'f', 1, 1}}, {"mat4x2", {T::MATRIX4X2, 'f', 1, 1}}, {"mat4x3", {T::MATRIX4X3, 'f', 1, 1}},
      {"mat4", {T::MATRIX4X4, 'f', 16, 4}}, {"mat4x4", {T::MATRIX4X4, 'f', 16, 4}}};
  for (auto& [n, t] : table)
    if (w == n) return t;
  // A word not in the table, such as a struct's name, is still registered, as a float parameter of
  // type NONE.
  return {T::NONE, 'f', 1, 1};
}
}  // namespace

void Shader::registerParameter(const std::string& name, const std::string& typeWord, bool isUniform, int32_t elements) {
  rt::Ref<ShaderParameter> p;
  if (const rt::Value* old = data->getPtr(name); old && !old->isNull()) {
    // The first declaration met wins, and a rescan keeps the parameter and its value.
    auto* prev = old->objectAs<ShaderParameter>();
    // The name already belongs to something else, such as a sampler, and stays with it.
    if (!prev) return;
    p = rt::Ref<ShaderParameter>(prev);
    // Found in a list, the parameter was met earlier in this same scan, as when both stages
    // declare it. After a rescan the lists start empty, so a kept parameter passes these tests and
    // is listed again below.
    for (auto& b : __paramBool) if (b.get() == prev) return;
    for (auto& f : __paramFloat) if (f.get() == prev) return;
    for (auto& i : __paramInt) if (i.get() == prev) return;
  } else {
    TypeInfo t = typeOf(typeWord);
    if (t.kind == 'b') p = rt::make<ShaderParameterBool>(name, t.type, t.arrayLength, isUniform, t.length);
    else if (t.kind == 'i') p = rt::make<ShaderParameterInt>(name, t.type, t.arrayLength, isUniform, t.length);
    else p = rt::make<ShaderParameterFloat>(name, t.type, t.arrayLength, isUniform, t.length);
    p->__elements = elements;
    data->set(name, rt::Value(p));
  }
  if (auto* b = p->as<ShaderParameterBool>()) {
    __paramBool.emplace_back(b);
    if (name == "prism_HasColorTransform") __hasColorTransform = rt::Ref<ShaderParameterBool>(b);
  } else if (auto* i = p->as<ShaderParameterInt>()) {
    __paramInt.emplace_back(i);
  } else if (auto* f = p->as<ShaderParameterFloat>()) {
    __paramFloat.emplace_back(f);
    rt::Ref<ShaderParameterFloat> r(f);
    // locate reads these references to fill the fixed slots of a linked program, so each known
    // name needs its own one.
    if (name == "prism_Alpha") __alpha = r;
    else if (name == "prism_ColorMultiplier") __colorMultiplier = r;
    else if (name == "prism_ColorOffset") __colorOffset = r;
    else if (name == "prism_Matrix") __matrix = r;
    else if (name == "prism_Position") __position = r;
    else if (name == "prism_TextureCoord") __textureCoord = r;
    else if (name == "prism_TextureSize") __textureSize = r;
  }
  if (__isGenerated) storeField(name, rt::Value(p));
}

namespace {
// Fragment sources need a default float precision; it goes after any
// #version and #extension lines, which must come first.
std::string withPrecision(const std::string& src) {
  if (src.find("precision ") != std::string::npos) return src;
  size_t insertAt = 0;
  for (size_t pos = 0; pos < src.size();) {
    size_t end = src.find('\n', pos);
    if (end == std::string::npos) end = src.size();
    size_t s = src.find_first_not_of(" \t", pos);
    // Points just past the directive's line: for "#version 100" and a newline, end is 12 and
    // insertAt 13.
    if (s < end && (src.compare(s, 8, "#version") == 0 || src.compare(s, 10, "#extension") == 0)) insertAt = end + 1;
    pos = end + 1;
  }
  std::string pre = "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n";
  // True when the last directive ends the text without a newline; one is added so that the
  // precision lines do not join it.
  if (insertAt > src.size()) return src + "\n" + pre;
  return src.substr(0, insertAt) + pre + src.substr(insertAt);
}
}  // namespace

// Keeps the pointers, not copies, so both strings must outlive their use here. The usual program
// goes because its `plain` flag was worked out from the former pair when it was linked.
void Shader::setPlainSources(const std::string* vertex, const std::string* fragment) {
  releaseUsual();
  plainVertex_ = vertex;
  plainFragment_ = fragment;
}

// The zeroed list number makes the next drawProgram look the switches up again.
void Shader::setSwitches(std::vector<std::pair<std::string, bool>> switches) {
  releaseUsual();
  switches_ = std::move(switches);
  switchParams_.clear();
  anySwitch_ = false;
  switchLists_ = 0;
}

namespace {

// Matched letter for letter: a declaration with other spacing, or with several names, is not
// found, and its switch then counts as not in use.
std::string switchDeclaration(const std::string& name) { return "uniform bool " + name + ";"; }

// The source with the declaration of each switch in use made a constant of its usual value.
std::string withConstants(std::string src, const std::vector<std::pair<std::string, bool>>& switches,
                          const std::vector<ShaderParameterBool*>& used) {
  for (size_t i = 0; i < switches.size(); ++i) {
    // `used` runs parallel to `switches`, with null for a switch that is not in use; its
    // declaration stays a uniform.
    if (!used[i]) continue;
    const auto& [name, value] = switches[i];
    const std::string from = switchDeclaration(name);
    // With a usual value of true, "uniform bool a;" becomes "const bool a = true;".
    const std::string to = "const bool " + name + (value ? " = true;" : " = false;");
    for (size_t p = src.find(from); p != std::string::npos; p = src.find(from, p + to.size()))
      src.replace(p, from.size(), to);
  }
  return src;
}

}  // namespace

// The program is handed back only if it was made in the present context generation, since in a
// newer context the same id may name another program. The reset also clears `tried`, which allows
// a new link.
void Shader::releaseUsual() {
  Context3D* ctx = Context3D::current();
  if (usual_.program && ctx && contextGeneration_ == Context3D::generation()) ctx->releaseProgram(usual_.program);
  usual_ = Linked{};
}

void Shader::releaseProgram() {
  releaseUsual();
  Context3D* ctx = Context3D::current();
  if (general_.program && ctx && contextGeneration_ == Context3D::generation()) ctx->releaseProgram(general_.program);
  general_ = Linked{};
}

// True means the stored state fits the current context and sources, not that a program exists;
// linking comes later.
bool Shader::refresh(Context3D* ctx) {
  if (!ctx) return false;
  // Sources may also be written by name (the raw fields): compare them only when the version says nothing changed.
  if (contextGeneration_ == Context3D::generation() && builtVersion_ == sourceVersion_ &&
      builtVertex_.size() == __glVertexSource.size() && builtFragment_.size() == __glFragmentSource.size())
    return true;
  // Comes before the generation is updated, or ids from a lost context would pass the check in
  // releaseProgram.
  releaseProgram();
  contextGeneration_ = Context3D::generation();
  builtVersion_ = sourceVersion_;
  builtVertex_ = __glVertexSource;
  builtFragment_ = __glFragmentSource;
  return true;
}

void Shader::locate(Linked& l) {
  const GLuint prog = l.program;
  const bool general = &l == &general_;
  l.lists = lists_;
  l.floatUniforms.clear();
  l.intUniforms.clear();
  l.boolUniforms.clear();
  l.inputs.clear();
  l.attributes.clear();
  auto where = [prog](const ShaderParameter& p) {
    return p.__isUniform ? glGetUniformLocation(prog, p.name.c_str()) : glGetAttribLocation(prog, p.name.c_str());
  };
  // The general program's locations are also the parameters' `index`.
  auto scan = [&](auto& list, std::vector<Linked::At>& uniforms, std::vector<Linked::At>* attributes) {
    for (size_t i = 0; i < list.size(); ++i) {
      ShaderParameter& p = *list[i];
      // A location of -1 means the linked program does not use the name, commonly because the
      // linker dropped it.
      const int32_t at = where(p);
      if (general) p.index = at;
      // The prism_ names stay out of the general lists because they have the fixed slots filled at
      // the end.
      if (at < 0 || p.name.rfind("prism_", 0) == 0) continue;
      if (p.__isUniform) uniforms.emplace_back(uint32_t(i), at);
      else if (attributes) attributes->emplace_back(uint32_t(i), at);
    }
  };
  // Only floats get an attribute list: vertex attributes in OpenGL ES 2 are floating point.
  scan(__paramFloat, l.floatUniforms, &l.attributes);
  scan(__paramInt, l.intUniforms, nullptr);
  scan(__paramBool, l.boolUniforms, nullptr);
  // Samplers have no fixed slots, so prism_Texture stays in this list in spite of its prefix.
  for (size_t i = 0; i < __inputBitmapData.size(); ++i) {
    ShaderInput& in = *__inputBitmapData[i];
    const int32_t at = glGetUniformLocation(prog, in.name.c_str());
    if (general) in.index = at;
    if (at >= 0) l.inputs.emplace_back(uint32_t(i), at);
  }
  // A parameter that was not declared gives -1, the same value GL gives for an unused one, so one
  // test covers both.
  auto slot = [&](const auto& p) { return p ? int32_t(where(*p)) : -1; };
  l.position = slot(__position);
  l.textureCoord = slot(__textureCoord);
  l.alpha = slot(__alpha);
  l.colorMultiplier = slot(__colorMultiplier);
  l.colorOffset = slot(__colorOffset);
  l.matrix = slot(__matrix);
  l.hasColorTransform = slot(__hasColorTransform);
  l.textureSize = slot(__textureSize);
}

void Shader::link(Context3D* ctx, Linked& l, const std::string& vertex, const std::string& fragment, std::string* error) {
  // Set even if the link fails, so a broken source is not compiled again at each draw; releasing
  // the program clears it.
  l.tried = true;
  l.program = ctx->acquireProgram(vertex, withPrecision(fragment), error);
  if (l.program) locate(l);
}

Shader::Linked& Shader::general() {
  if (!general_.tried) {
    link(Context3D::current(), general_, __glVertexSource, __glFragmentSource, &error_);
    if (!general_.program) std::fprintf(stderr, "Shader: %s\n", error_.c_str());
  } else if (general_.program && general_.lists != lists_) {
    // The lists were rebuilt but the program still fits, so new lookups are enough and no link is
    // needed.
    locate(general_);
  }
  return general_;
}

uint32_t Shader::program() {
  Context3D* ctx = Context3D::current();
  // Runs before refresh and linking, because locate needs the lists of the current sources.
  __init();
  if (!refresh(ctx)) return 0;
  return general().program;
}

void Shader::findSwitches() {
  switchLists_ = lists_;
  std::vector<ShaderParameterBool*> params(switches_.size(), nullptr);
  bool any = false;
  for (size_t i = 0; i < switches_.size(); ++i) {
    const std::string& name = switches_[i].first;
    ShaderParameterBool* p = nullptr;
    for (const auto& b : __paramBool)
      if (b->name == name) p = b.get();
    const std::string decl = switchDeclaration(name);
    // Only a single bool uniform qualifies: a vector or an array could not be replaced by the
    // one-line constant.
    if (p && p->__isUniform && p->__length == 1 && p->__elements == 1 &&
        (__glVertexSource.find(decl) != std::string::npos || __glFragmentSource.find(decl) != std::string::npos)) {
      params[i] = p;
      any = true;
    }
  }
  // A program built around another set of switches goes.
  for (size_t i = 0; i < params.size(); ++i)
    if (i >= switchParams_.size() || (params[i] != nullptr) != (switchParams_[i] != nullptr)) {
      // What counts is which switches are in use, since that decides the constants in the text; a
      // new parameter object for the same switch does not matter.
      releaseUsual();
      break;
    }
  switchParams_ = std::move(params);
  anySwitch_ = any;
}

// The result points into this shader and holds until its programs are released or linked again;
// null means there is nothing to draw with.
const Shader::Linked* Shader::drawProgram() {
  Context3D* ctx = Context3D::current();
  __init();
  if (!refresh(ctx)) return nullptr;
  if (!switches_.empty() && switchLists_ != lists_) findSwitches();
  // With no switch in use this starts false and the general program is taken.
  bool usual = anySwitch_;
  for (size_t i = 0; usual && i < switchParams_.size(); ++i) {
    ShaderParameterBool* p = switchParams_[i];
    if (p) p->syncList();
    // A missing or empty value counts as false, so an unset switch fits a usual value of false but
    // sends the draw to the general program if the usual value is true.
    if (p && (p->value && !p->value->data.empty() && p->value->data[0]) != switches_[i].second) usual = false;
  }
  if (usual) {
    if (!usual_.tried) {
      // A program that does not build (it should not, where the sources
      // do) leaves the draw to the sources as they stand, which report.
      link(ctx, usual_, withConstants(__glVertexSource, switches_, switchParams_),
           withConstants(__glFragmentSource, switches_, switchParams_), nullptr);
      // Settled once per link. A changed source or a new plain pair releases the usual program, so
      // this is then worked out again.
      usual_.plain = plainVertex_ && plainFragment_ && __glVertexSource == *plainVertex_ &&
                     __glFragmentSource == *plainFragment_;
    } else if (usual_.program && usual_.lists != lists_) {
      locate(usual_);
    }
    if (usual_.program) return &usual_;
  }
  Linked& g = general();
  return g.program ? &g : nullptr;
}

}  // namespace prism
