#include "source/kelvolua/ShaderFunctions.h"

#include "pixie/PxSprite.h"
#include "pixie/addons/display/PxRuntimeShader.h"
#include "pixie/graphics/PxGraphic.h"
#include "prism/display/Vector.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "source/kelvolua/LuaApi.h"
#include "source/kelvolua/LuaArgs.h"

namespace game {

using namespace luaargs;
using luaapi::fn;
using luaapi::trace;
using pixie::PxRuntimeShader;
using rt::Value;

namespace {

bool shadersOn() { return !ClientPrefs::data || ClientPrefs::data->shaders; }

pixie::PxSprite* spriteNamed(const std::string& name, Value& keep) {
  keep = luaapi::dottedObject(name);
  return keep.objectAs<pixie::PxSprite>();
}

// A parameter's value list as a script list: the script's own list when it
// gave one, else a list of the typed vector's elements.
template <typename T>
Value listOf(const Value& v) {
  if (v.isArray()) return v;
  const T* vec = v.objectAs<T>();
  if (!vec) return Value();
  auto out = rt::make<rt::Array>();
  for (size_t i = 0; i < vec->size(); ++i) out->push(Value((*vec)[i]));
  return Value(out);
}

template <typename T>
Value optional(const std::optional<T>& v) {
  return v ? Value(*v) : Value();
}

using Getter = Value (*)(PxRuntimeShader&, const std::string&);
using Setter = void (*)(PxRuntimeShader&, const std::string&, rt::Args);

struct Uniform {
  const char* get;
  Getter read;
  const char* set;
  Setter write;
};

// lua getShaderBool: Gives a flag parameter of the shader on a sprite, by name.
// lua setShaderBool: Sets a flag parameter of the shader on a sprite, by name.
// lua getShaderBoolArray: Gives a list of flags parameter of the shader on a sprite.
// lua setShaderBoolArray: Sets a list of flags parameter of the shader on a sprite.
// lua getShaderInt: Gives a whole-number parameter of the shader on a sprite.
// lua setShaderInt: Sets a whole-number parameter of the shader on a sprite.
// lua getShaderIntArray: Gives a list of whole numbers parameter of the shader on a sprite.
// lua setShaderIntArray: Sets a list of whole numbers parameter of the shader on a sprite.
// lua getShaderFloat: Gives a number parameter of the shader on a sprite.
// lua setShaderFloat: Sets a number parameter of the shader on a sprite.
// lua getShaderFloatArray: Gives a list of numbers parameter of the shader on a sprite.
// lua setShaderFloatArray: Sets a list of numbers parameter of the shader on a sprite.
const Uniform kUniforms[] = {
    {"getShaderBool", [](PxRuntimeShader& s, const std::string& n) { return optional(s.getBool(n)); }, "setShaderBool",
     [](PxRuntimeShader& s, const std::string& n, rt::Args a) { s.setBool(n, integer(a, 2) != 0 || flag(a, 2)); }},
    {"getShaderBoolArray", [](PxRuntimeShader& s, const std::string& n) { return listOf<prism::BoolVector>(s.getBoolArray(n)); },
     "setShaderBoolArray", [](PxRuntimeShader& s, const std::string& n, rt::Args a) { s.setBoolArray(n, at(a, 2)); }},
    {"getShaderInt", [](PxRuntimeShader& s, const std::string& n) { return optional(s.getInt(n)); }, "setShaderInt",
     [](PxRuntimeShader& s, const std::string& n, rt::Args a) { s.setInt(n, integer(a, 2)); }},
    {"getShaderIntArray", [](PxRuntimeShader& s, const std::string& n) { return listOf<prism::IntVector>(s.getIntArray(n)); },
     "setShaderIntArray", [](PxRuntimeShader& s, const std::string& n, rt::Args a) { s.setIntArray(n, at(a, 2)); }},
    {"getShaderFloat", [](PxRuntimeShader& s, const std::string& n) { return optional(s.getFloat(n)); },
     "setShaderFloat", [](PxRuntimeShader& s, const std::string& n, rt::Args a) { s.setFloat(n, number(a, 2)); }},
    {"getShaderFloatArray", [](PxRuntimeShader& s, const std::string& n) { return listOf<prism::FloatVector>(s.getFloatArray(n)); },
     "setShaderFloatArray", [](PxRuntimeShader& s, const std::string& n, rt::Args a) { s.setFloatArray(n, at(a, 2)); }},
};

}  // namespace

PxRuntimeShader* ShaderFunctions::getShader(const std::string& obj) {
  Value keep;
  pixie::PxSprite* s = spriteNamed(obj, keep);
  if (!s) {
    trace("Error on getting shader: Object " + obj + " not found");
    return nullptr;
  }
  if (!s->shader) return nullptr;
  auto* runtime = s->shader->as<PxRuntimeShader>();
  if (!runtime) throw rt::Exception("Invalid Cast");
  return runtime;
}

void ShaderFunctions::implement(BravioLua& lua) {
  // lua initLuaShader: Reads the shader `shaders/<name>.frag` and `.vert` of the mods for setSpriteShader; tells
  //   whether it found them (false with shaders off).
  lua.addLocalCallback("initLuaShader", fn("initLuaShader", [&lua](rt::Args a) {
    if (!shadersOn()) return Value(false);
    return Value(lua.initLuaShader(text(a, 0), integer(a, 1, 120)));
  }));
  // lua setSpriteShader: Puts a shader initLuaShader read (or reads it now) on a sprite; tells whether it did.
  lua.addLocalCallback("setSpriteShader", fn("setSpriteShader", [&lua](rt::Args a) {
    if (!shadersOn()) return Value(false);
    std::string obj = text(a, 0), shader = text(a, 1);
    if (!lua.runtimeShaders->exists(Value(shader)) && !lua.initLuaShader(shader)) {
      lua.luaTrace("setSpriteShader: Shader " + shader + " is missing!", false, false, ScriptMessages::RED);
      return Value(false);
    }
    Value keep;
    pixie::PxSprite* s = spriteNamed(obj, keep);
    if (!s) return Value(false);
    Value sources = lua.runtimeShaders->get(Value(shader));
    auto source = [&](size_t i) -> std::optional<std::string> {
      Value v = sources.isArray() ? sources.asArray()->get(i) : Value();
      return v.isNull() ? std::nullopt : std::optional<std::string>(v.toString());
    };
    s->shader = rt::make<PxRuntimeShader>(source(0), source(1));
    return Value(true);
  }));
  // lua removeSpriteShader: Takes the shader off a sprite.
  lua.addCallback("removeSpriteShader", fn("removeSpriteShader", [](rt::Args a) {
    Value keep;
    pixie::PxSprite* s = spriteNamed(text(a, 0), keep);
    if (!s) return Value(false);
    s->shader = nullptr;
    return Value(true);
  }));
  for (const Uniform& u : kUniforms)
    lua.addCallback(u.get, fn(u.get, [u](rt::Args a) {
      PxRuntimeShader* s = getShader(text(a, 0));
      if (!s) {
        trace(std::string(u.get) + ": Shader is not PxRuntimeShader!");
        return Value();
      }
      return u.read(*s, text(a, 1));
    }));
  for (const Uniform& u : kUniforms)
    lua.addCallback(u.set, fn(u.set, [u](rt::Args a) {
      PxRuntimeShader* s = getShader(text(a, 0));
      if (!s) {
        trace(std::string(u.set) + ": Shader is not PxRuntimeShader!");
        return Value(false);
      }
      u.write(*s, text(a, 1), a);
      return Value(true);
    }));
  // lua setShaderSampler2D: Sets an image parameter of the shader on a sprite to an image from `images/`.
  lua.addCallback("setShaderSampler2D", fn("setShaderSampler2D", [](rt::Args a) {
    PxRuntimeShader* s = getShader(text(a, 0));
    if (!s) {
      trace("setShaderSampler2D: Shader is not PxRuntimeShader!");
      return Value(false);
    }
    rt::Ref<pixie::PxGraphic> g = Paths::image(text(a, 2));
    if (!g || !g->bitmap) return Value(false);
    s->setSampler2D(text(a, 1), g->bitmap);
    return Value(true);
  }));
}

}  // namespace game

RT_STATIC_REFLECT(game::ShaderFunctions, "kelvolua.ShaderFunctions") {
  c.staticMethod("implement",
                 [](rt::Ref<game::BravioLua> lua) {
                   if (lua) game::ShaderFunctions::implement(*lua);
                 })
      .staticMethod("getShader",
                    [](std::string obj) { return rt::Ref<pixie::PxRuntimeShader>(game::ShaderFunctions::getShader(obj)); });
}
