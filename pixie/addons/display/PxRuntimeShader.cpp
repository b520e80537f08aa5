#include "pixie/addons/display/PxRuntimeShader.h"

#include <string_view>

#include "pixie/PxG.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "prism/shaders/GraphicsShader.h"
#include "prism/shaders/ShaderInput.h"
#include "prism/shaders/ShaderParameter.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

namespace {

// The engine's own program with its standard parts put back as directives.
std::string asDirectives(std::string source, const std::string& header, const std::string& body) {
  for (const auto& [part, directive] : {std::pair{header, "#pragma header\n"}, {body, "#pragma body\n"}})
    if (size_t at = part.empty() ? std::string::npos : source.find(part); at != std::string::npos)
      source.replace(at, part.size(), directive);
  return source;
}

}  // namespace

std::string PxRuntimeShader::BASE_VERTEX_HEADER = prism::GraphicsShader::vertexHeader;
std::string PxRuntimeShader::BASE_VERTEX_BODY = prism::GraphicsShader::vertexBody;
std::string PxRuntimeShader::BASE_VERTEX_SOURCE = asDirectives(
    PxGraphicsShader::engineVertexSource(), prism::GraphicsShader::vertexHeader, prism::GraphicsShader::vertexBody);
std::string PxRuntimeShader::BASE_FRAGMENT_HEADER = PxGraphicsShader::engineFragmentHeader();
std::string PxRuntimeShader::BASE_FRAGMENT_BODY = prism::GraphicsShader::fragmentBody;
std::string PxRuntimeShader::BASE_FRAGMENT_SOURCE =
    asDirectives(PxGraphicsShader::engineFragmentSource(), PxGraphicsShader::engineFragmentHeader(), "");

namespace {

// Every `from` in `s` replaced by `to`, written out in one pass: a mod's
// source may hold a directive any number of times, and replacing each in
// place moved all the text after it, each time. The whole text is admitted
// to the running script's mod before it is built.
std::string replaceAll(const std::string& s, const std::string& from, const std::string& to) {
  size_t count = 0;
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + from.size())) ++count;
  if (count == 0) return s;
  const size_t size = s.size() - count * from.size() + count * to.size();
  if (rt::ScriptAccount::running()) rt::ScriptAccount::admitBuilt(size, "PxRuntimeShader");
  std::string out;
  out.reserve(size);
  size_t at = 0;
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, at)) {
    out.append(s, at, p - at).append(to);
    at = p + from.size();
  }
  return out.append(s, at, std::string::npos);
}

// Plain text substitution: every "#pragma header", then every "#pragma body".
std::string expand(const std::string& s, const std::string& header, const std::string& body) {
  return replaceAll(replaceAll(s, "#pragma header", header), "#pragma body", body);
}

std::string pick(const std::optional<std::string>& given, const std::string& fallback) {
  return given && !given->empty() ? *given : fallback;
}

void warn(const std::string& message) {
  if (PxG::log) PxG::log->warn(rt::Value(message));
}

}  // namespace

PxRuntimeShader::PxRuntimeShader(std::optional<std::string> fragmentSource, std::optional<std::string> vertexSource)
    : PxGraphicsShader(expand(pick(fragmentSource, BASE_FRAGMENT_SOURCE), BASE_FRAGMENT_HEADER, BASE_FRAGMENT_BODY),
                       expand(pick(vertexSource, BASE_VERTEX_SOURCE), BASE_VERTEX_HEADER, BASE_VERTEX_BODY)) {
  // The base classes scanned the sources by the platform's own rules while
  // this object was still one of them; scan them again, from nothing, by
  // this class's rules.
  data = nullptr;
  __isGenerated = true;
  __glSourceDirty = true;
  __init();
}

std::string PxRuntimeShader::set_glFragmentSource(const std::string& source) {
  return prism::Shader::set_glFragmentSource(expand(source, BASE_FRAGMENT_HEADER, BASE_FRAGMENT_BODY));
}

std::string PxRuntimeShader::set_glVertexSource(const std::string& source) {
  return prism::Shader::set_glVertexSource(expand(source, BASE_VERTEX_HEADER, BASE_VERTEX_BODY));
}

namespace {

bool typeChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool nameChar(char c) { return typeChar(c) || c == '_'; }

// The next "<keyword> TYPE NAME" at or after `from` (one space between the
// words, TYPE of letters and digits, NAME of those and "_", each as long as
// it goes), as the pattern "<keyword> ([A-Za-z0-9]+) ([A-Za-z0-9_]+)" finds
// it; `from` moves past it. Read in one pass without recursion: a mod's
// source may hold a word of any length.
bool nextDeclaration(std::string_view s, std::string_view keyword, size_t& from, std::string_view& type,
                     std::string_view& name) {
  for (size_t at; (at = s.find(keyword, from)) != std::string_view::npos;) {
    from = at + 1;
    size_t p = at + keyword.size();
    if (p >= s.size() || s[p] != ' ') continue;
    const size_t typeAt = ++p;
    while (p < s.size() && typeChar(s[p])) ++p;
    if (p == typeAt || p >= s.size() || s[p] != ' ') continue;
    const size_t nameAt = ++p;
    while (p < s.size() && nameChar(s[p])) ++p;
    if (p == nameAt) continue;
    type = s.substr(typeAt, nameAt - 1 - typeAt);
    name = s.substr(nameAt, p - nameAt);
    from = p;
    return true;
  }
  return false;
}

}  // namespace

void PxRuntimeShader::__processGLData(const std::string& source, const std::string& storageType) {
  // One space between the words, no precision words, no array sizes: a
  // precision word is taken for the type and the next word for the name.
  const bool uniform = storageType == "uniform";
  std::string_view typeWord, nameWord;
  for (size_t from = 0; nextDeclaration(source, uniform ? "uniform" : "attribute", from, typeWord, nameWord);) {
    const std::string type(typeWord), name(nameWord);
    if (name.rfind("gl_", 0) == 0) continue;
    if (type.rfind("sampler", 0) == 0) registerSampler(name, uniform);
    else registerParameter(name, type, uniform);
  }
}

template <class P>
P* PxRuntimeShader::find(const std::string& name, const char* kind) {
  __init();
  P* p = data ? data->get(name).objectAs<P>() : nullptr;
  if (!p) warn(std::string("Shader ") + kind + " property \"" + name + "\" not found.");
  return p;
}

namespace {

template <class P, class T>
T firstValue(P* p, T empty) {
  if (!p->value) throw rt::Exception("Shader property \"" + p->name + "\" has no value yet");
  p->syncList();
  return p->value->data.empty() ? empty : T(p->value->data.front());
}

}  // namespace

void PxRuntimeShader::setFloat(const std::string& name, double value) {
  if (auto* p = find<prism::ShaderParameterFloat>(name, "float")) p->value = rt::make<prism::FloatVector>(std::vector<double>{value});
}

std::optional<double> PxRuntimeShader::getFloat(const std::string& name) {
  auto* p = find<prism::ShaderParameterFloat>(name, "float");
  if (!p) return std::nullopt;
  return firstValue(p, 0.0);
}

void PxRuntimeShader::setFloatArray(const std::string& name, const rt::Value& values) {
  if (auto* p = find<prism::ShaderParameterFloat>(name, "float[]")) p->set_value(values);
}

rt::Value PxRuntimeShader::getFloatArray(const std::string& name) {
  auto* p = find<prism::ShaderParameterFloat>(name, "float[]");
  return p ? p->get_value() : rt::Value();
}

void PxRuntimeShader::setInt(const std::string& name, int32_t value) {
  if (auto* p = find<prism::ShaderParameterInt>(name, "int")) p->value = rt::make<prism::IntVector>(std::vector<int32_t>{value});
}

std::optional<int32_t> PxRuntimeShader::getInt(const std::string& name) {
  auto* p = find<prism::ShaderParameterInt>(name, "int");
  if (!p) return std::nullopt;
  return firstValue(p, int32_t(0));
}

void PxRuntimeShader::setIntArray(const std::string& name, const rt::Value& values) {
  if (auto* p = find<prism::ShaderParameterInt>(name, "int[]")) p->set_value(values);
}

rt::Value PxRuntimeShader::getIntArray(const std::string& name) {
  auto* p = find<prism::ShaderParameterInt>(name, "int[]");
  return p ? p->get_value() : rt::Value();
}

void PxRuntimeShader::setBool(const std::string& name, bool value) {
  if (auto* p = find<prism::ShaderParameterBool>(name, "bool")) p->value = rt::make<prism::BoolVector>(std::vector<bool>{value});
}

std::optional<bool> PxRuntimeShader::getBool(const std::string& name) {
  auto* p = find<prism::ShaderParameterBool>(name, "bool");
  if (!p) return std::nullopt;
  return firstValue(p, false);
}

void PxRuntimeShader::setBoolArray(const std::string& name, const rt::Value& values) {
  if (auto* p = find<prism::ShaderParameterBool>(name, "bool[]")) p->set_value(values);
}

rt::Value PxRuntimeShader::getBoolArray(const std::string& name) {
  auto* p = find<prism::ShaderParameterBool>(name, "bool[]");
  return p ? p->get_value() : rt::Value();
}

void PxRuntimeShader::setSampler2D(const std::string& name, rt::Ref<prism::BitmapData> bitmap) {
  if (auto* in = find<prism::ShaderInput>(name, "sampler2D")) in->input = std::move(bitmap);
}

rt::Ref<prism::BitmapData> PxRuntimeShader::getSampler2D(const std::string& name) {
  auto* in = find<prism::ShaderInput>(name, "sampler2D");
  return in ? in->input : nullptr;
}

}  // namespace pixie

using pixie::PxRuntimeShader;

RT_REFLECT(PxRuntimeShader, "pixie.addons.display.PxRuntimeShader") {
  c.staticField("BASE_VERTEX_HEADER", &PxRuntimeShader::BASE_VERTEX_HEADER)
      .staticField("BASE_VERTEX_BODY", &PxRuntimeShader::BASE_VERTEX_BODY)
      .staticField("BASE_VERTEX_SOURCE", &PxRuntimeShader::BASE_VERTEX_SOURCE)
      .staticField("BASE_FRAGMENT_HEADER", &PxRuntimeShader::BASE_FRAGMENT_HEADER)
      .staticField("BASE_FRAGMENT_BODY", &PxRuntimeShader::BASE_FRAGMENT_BODY)
      .staticField("BASE_FRAGMENT_SOURCE", &PxRuntimeShader::BASE_FRAGMENT_SOURCE)
      .method("setFloat", &PxRuntimeShader::setFloat)
      .method("getFloat", &PxRuntimeShader::getFloat)
      .method("setFloatArray", &PxRuntimeShader::setFloatArray)
      .method("getFloatArray", &PxRuntimeShader::getFloatArray)
      .method("setInt", &PxRuntimeShader::setInt)
      .method("getInt", &PxRuntimeShader::getInt)
      .method("setIntArray", &PxRuntimeShader::setIntArray)
      .method("getIntArray", &PxRuntimeShader::getIntArray)
      .method("setBool", &PxRuntimeShader::setBool)
      .method("getBool", &PxRuntimeShader::getBool)
      .method("setBoolArray", &PxRuntimeShader::setBoolArray)
      .method("getBoolArray", &PxRuntimeShader::getBoolArray)
      .method("setSampler2D", &PxRuntimeShader::setSampler2D)
      .method("getSampler2D", &PxRuntimeShader::getSampler2D)
      .constructor<std::optional<std::string>, std::optional<std::string>>({rt::Value(), rt::Value()});
}
