// LuaUtils: class-level helpers of the Lua API: the return markers, Lua type
// names, the name tables (eases, tween types, blend modes, cameras), object
// access by dotted name, the tag helpers, atlas loading and mod settings.
//
// Name tables lower-case and trim their text (camera names are only
// lower-cased) and fall back to a default for anything they do not know.
#pragma once

#include <optional>
#include <string>

#include "pixie/tweens/PxEase.h"
#include "prism/display/BlendMode.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Value.h"

namespace pixie {
class PxSprite;
}

namespace game {

class LuaUtils {
  RT_STATIC_CLASS(LuaUtils)

 public:
  // The return markers of script functions.
  static const std::string Function_Stop;
  static const std::string Function_Continue;
  static const std::string Function_StopLua;
  static const std::string Function_StopTideScript;
  static const std::string Function_StopAll;
  // The same as values (one shared text each, so handing them out allocates nothing).
  static const rt::Value& continueValue();

  static std::string getBuildTarget() { return "windows"; }
  // The name of a Lua type code for messages ("nil", "boolean", ...).
  static std::string typeToString(int32_t type);

  static pixie::EaseFunction getTweenEaseByString(const std::string& ease = "");
  static int32_t getTweenTypeByString(const std::string& type = "");
  static prism::BlendMode blendModeFromString(const std::string& blend);
  // The tween options of a script's options table: type, ease, the two
  // delays and the three hook names.
  static rt::Value getLuaTween(const rt::Value& options);
  // A sprite's frames from an atlas: "pac"/"packer"/"packeratlas" for a
  // packer text, anything else Sparrow XML.
  static void loadFrames(pixie::PxSprite* sprite, const std::string& image, const std::string& kind);
  // A mod's setting: the stored value, else the default its settings file
  // gives (kept from then on), else null with a message.
  static rt::Value getModSetting(const std::string& saveTag, const std::string& modName);
  // The indices of an index-based animation: null gives [0]; a text is
  // split at "," and each piece read as an integer (0 when none).
  static rt::Ref<rt::Array> indicesFromValue(const rt::Value& indices);
};

}  // namespace game
