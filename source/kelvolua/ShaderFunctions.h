// ShaderFunctions: the Lua functions that put runtime-compiled shaders from
// the mod folders on sprites and read and write their uniforms by name.
#pragma once

#include <string>

#include "runtime/Object.h"

namespace pixie {
class PxRuntimeShader;
}

namespace game {

class BravioLua;

class PX_GAME_API ShaderFunctions {
  RT_STATIC_CLASS(ShaderFunctions)

 public:
  static void implement(BravioLua& lua);
  // The runtime shader of the sprite a script names; null (with a message
  // when no sprite answers) when there is none. A shader of another kind
  // fails the call.
  static pixie::PxRuntimeShader* getShader(const std::string& obj);
};

}  // namespace game
