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
#include "runtime/Array.h"
#include "runtime/Value.h"

namespace pixie {
class PxSprite;
class PxText;
class PxTypedGroup;
}  // namespace pixie

namespace rt {
class Array;
class ClassInfo;
}  // namespace rt

namespace game {

class PX_GAME_API LuaUtils {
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
  // ---- Object access by name ----
  // "game", "instance" and "this" are the play state; otherwise a script
  // object by tag, else the name read from the target instance.
  static rt::Value getObjectDirectly(const std::string& name, bool allowTexts = true, bool allowMaps = false);
  // The play state, or the game-over substate while the player is dead.
  static rt::Value getTargetInstance();
  // A name with optional bracket indices ("notes[0]") read from the object;
  // the shared variables come first.
  static rt::Value getVarInArray(const rt::Value& instance, const std::string& variable, bool allowMaps = false);
  static rt::Value setVarInArray(const rt::Value& instance, const std::string& variable, const rt::Value& value,
                                 bool allowMaps = false);
  // Walks the parts of a split path: the object that owns the last part
  // (stopBeforeLast), or the value of the whole path.
  static rt::Value getPropertyLoop(const std::vector<std::string>& split, bool checkForTextsToo = true,
                                   bool stopBeforeLast = true, bool allowMaps = false);
  // Plain fields of a member (dotted, no brackets, no shared variables).
  static rt::Value getGroupStuff(const rt::Value& leArray, const std::string& variable, bool allowMaps = false);
  static rt::Value setGroupStuff(const rt::Value& leArray, const std::string& variable, const rt::Value& value,
                                 bool allowMaps = false);
  static bool isMap(const rt::Value& variable);
  static bool isOfTypes(const rt::Value& value, const std::vector<rt::ClassInfo*>& types);
  // The character group that draws first (placing behind it puts behind all three).
  static rt::Value getLowestCharacterGroup();
  static pixie::PxText* getTextObject(const std::string& name);
  // The play state's object made by a script under the tag: a sprite, then
  // (with texts) a text, then a sprite kept in the shared variables.
  static rt::Value getLuaObject(const std::string& tag, bool allowTexts = true);

  // ---- Tags ----
  static rt::Value tweenPrepare(const std::string& tag, const std::string& vars);
  static void cancelTween(const std::string& tag);
  static void cancelTimer(const std::string& tag);
  static void resetSpriteTag(const std::string& tag);
  static void resetTextTag(const std::string& tag);
  // The play state's camera of a name: "camhud"/"hud", "camother"/"other", else the game camera.
  static rt::Value cameraFromString(const std::string& cam);
  static bool addAnimByIndices(const std::string& obj, const std::string& name, const std::string& prefix,
                               const rt::Value& indices = rt::Value(), int32_t framerate = 24, bool loop = false);

  // The indices of an index-based animation: null gives [0]; a text is
  // split at "," and each piece read as an integer (0 when none).
  static rt::Ref<rt::Array> indicesFromValue(const rt::Value& indices);
};

}  // namespace game
