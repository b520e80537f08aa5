#include "source/kelvolua/LuaUtils.h"

#include "keel/Application.h"
#include "keel/Window.h"
#include "laxjson/LaxJSON.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/util/PxSave.h"
#include "runtime/Array.h"
#include "runtime/Number.h"
#include "runtime/Record.h"
#include "runtime/ds/Map.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/kelvolua/ScriptMessages.h"

namespace game {

using pixie::PxEase;
using rt::StringTools;

const std::string LuaUtils::Function_Stop = "##KELVOLUA_FUNCTIONSTOP";
const std::string LuaUtils::Function_Continue = "##KELVOLUA_FUNCTIONCONTINUE";
const std::string LuaUtils::Function_StopLua = "##KELVOLUA_FUNCTIONSTOPLUA";
const std::string LuaUtils::Function_StopTideScript = "##KELVOLUA_FUNCTIONSTOPTIDESCRIPT";
const std::string LuaUtils::Function_StopAll = "##KELVOLUA_FUNCTIONSTOPALL";

const rt::Value& LuaUtils::continueValue() {
  static const rt::Value* v = new rt::Value(Function_Continue);
  return *v;
}

namespace {

std::string normal(const std::string& s) { return StringTools::trim(StringTools::toLowerCase(s)); }

constexpr int32_t kRed = int32_t(0xFFFF0000);

}  // namespace

std::string LuaUtils::typeToString(int32_t type) {
  switch (type) {
    case 1: return "boolean";
    case 3: return "number";
    case 4: return "string";
    case 5: return "table";
    case 6: return "function";
    default: return type <= 0 ? "nil" : "unknown";
  }
}

pixie::EaseFunction LuaUtils::getTweenEaseByString(const std::string& ease) {
  struct Entry {
    const char* name;
    pixie::EaseFunction fn;
  };
  static constexpr Entry table[] = {
      {"backin", &PxEase::backIn},
      {"backinout", &PxEase::backInOut},
      {"backout", &PxEase::backOut},
      {"bouncein", &PxEase::bounceIn},
      {"bounceinout", &PxEase::bounceInOut},
      {"bounceout", &PxEase::bounceOut},
      {"circin", &PxEase::circIn},
      {"circinout", &PxEase::circInOut},
      {"circout", &PxEase::circOut},
      {"cubein", &PxEase::cubeIn},
      {"cubeinout", &PxEase::cubeInOut},
      {"cubeout", &PxEase::cubeOut},
      {"elasticin", &PxEase::elasticIn},
      {"elasticinout", &PxEase::elasticInOut},
      {"elasticout", &PxEase::elasticOut},
      {"expoin", &PxEase::expoIn},
      {"expoinout", &PxEase::expoInOut},
      {"expoout", &PxEase::expoOut},
      {"quadin", &PxEase::quadIn},
      {"quadinout", &PxEase::quadInOut},
      {"quadout", &PxEase::quadOut},
      {"quartin", &PxEase::quartIn},
      {"quartinout", &PxEase::quartInOut},
      {"quartout", &PxEase::quartOut},
      {"quintin", &PxEase::quintIn},
      {"quintinout", &PxEase::quintInOut},
      {"quintout", &PxEase::quintOut},
      {"sinein", &PxEase::sineIn},
      {"sineinout", &PxEase::sineInOut},
      {"sineout", &PxEase::sineOut},
      {"smootherstepin", &PxEase::smootherStepIn},
      {"smootherstepinout", &PxEase::smootherStepInOut},
      {"smootherstepout", &PxEase::smootherStepOut},
      {"smoothstepin", &PxEase::smoothStepIn},
      {"smoothstepinout", &PxEase::smoothStepInOut},
      {"smoothstepout", &PxEase::smoothStepOut},
  };
  std::string n = normal(ease);
  for (const Entry& e : table)
    if (n == e.name) return e.fn;
  return &PxEase::linear;
}

int32_t LuaUtils::getTweenTypeByString(const std::string& type) {
  std::string n = normal(type);
  if (n == "backward") return pixie::PxTween::BACKWARD;
  if (n == "loop" || n == "looping") return pixie::PxTween::LOOPING;
  if (n == "persist") return pixie::PxTween::PERSIST;
  if (n == "pingpong") return pixie::PxTween::PINGPONG;
  return pixie::PxTween::ONESHOT;
}

prism::BlendMode LuaUtils::blendModeFromString(const std::string& blend) {
  using prism::BlendMode;
  struct Entry {
    const char* name;
    BlendMode mode;
  };
  static constexpr Entry table[] = {
      {"add", BlendMode::ADD},           {"alpha", BlendMode::ALPHA},       {"darken", BlendMode::DARKEN},
      {"difference", BlendMode::DIFFERENCE}, {"erase", BlendMode::ERASE}, {"hardlight", BlendMode::HARDLIGHT},
      {"invert", BlendMode::INVERT},     {"layer", BlendMode::LAYER},       {"lighten", BlendMode::LIGHTEN},
      {"multiply", BlendMode::MULTIPLY}, {"overlay", BlendMode::OVERLAY},   {"screen", BlendMode::SCREEN},
      {"shader", BlendMode::SHADER},     {"subtract", BlendMode::SUBTRACT},
  };
  std::string n = normal(blend);
  for (const Entry& e : table)
    if (n == e.name) return e.mode;
  return BlendMode::NORMAL;
}

rt::Value LuaUtils::getLuaTween(const rt::Value& options) {
  auto text = [&](const char* name) {
    rt::Value v = options.get(name);
    return v.isNull() ? std::string() : v.toString();
  };
  return rt::record({{"type", rt::Value(getTweenTypeByString(text("type")))},
                     {"ease", rt::Value(PxEase::func(getTweenEaseByString(text("ease"))))},
                     {"startDelay", options.get("startDelay")},
                     {"loopDelay", options.get("loopDelay")},
                     {"onUpdate", options.get("onUpdate")},
                     {"onStart", options.get("onStart")},
                     {"onComplete", options.get("onComplete")}});
}

void LuaUtils::loadFrames(pixie::PxSprite* sprite, const std::string& image, const std::string& kind) {
  if (!sprite) return;
  std::string k = normal(kind);
  bool packer = k == "pac" || k == "packer" || k == "packeratlas";
  std::string file = "images/" + image + (packer ? ".txt" : ".xml");
  std::string modPath = Paths::modFolders(file);
  rt::Value description = rt::FileSystem::exists(modPath) ? rt::Value(rt::File::getContent(modPath))
                                                          : rt::Value(Paths::getPath(file, "TEXT"));
  rt::Value graphic(Paths::image(image));
  sprite->set_frames(packer ? pixie::PxAtlasFrames::fromSpriteSheetPacker(graphic, description)
                            : pixie::PxAtlasFrames::fromSparrow(graphic, description));
}

rt::Ref<rt::Array> LuaUtils::indicesFromValue(const rt::Value& indices) {
  if (indices.isNull()) return rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(0)});
  if (indices.isString()) {
    auto out = rt::make<rt::Array>();
    for (const std::string& piece : StringTools::split(StringTools::trim(indices.asString()), ","))
      out->push(rt::Value(rt::number::parseInt(piece).value_or(0)));
    return out;
  }
  if (indices.isArray()) return rt::Ref<rt::Array>(indices.asArray());
  return rt::make<rt::Array>();
}

rt::Value LuaUtils::getModSetting(const std::string& saveTag, const std::string& modName) {
  rt::Record* saveData = pixie::PxG::save ? pixie::PxG::save->data.get() : nullptr;
  if (!saveData) return rt::Value();
  rt::Value all = saveData->get("modSettings");
  if (!all.objectAs<rt::StringMap>()) {
    all = rt::Value(rt::make<rt::StringMap>());
    saveData->set("modSettings", all);
  }
  rt::StringMap* settings = all.objectAs<rt::StringMap>();
  rt::Value existing = settings->get(rt::Value(modName));
  rt::Ref<rt::StringMap> map(existing.objectAs<rt::StringMap>());

  std::string path = "mods/" + modName + "/data/settings.json";
  // The mod name comes from a script: it must name one folder under "mods/".
  if (!Mods::isPlainFolderName(modName) || !rt::FileSystem::exists(path)) {
    settings->remove(rt::Value(modName));
    ScriptMessages::show("getModSetting: " + path + " could not be found!", kRed);
    return rt::Value();
  }
  if (!map || !map->exists(rt::Value(saveTag))) {
    bool complete = false;
    if (!map) map = rt::make<rt::StringMap>();
    try {
      rt::Value list = laxjson::LaxJSON::parse(rt::File::getContent(path));
      size_t n = list.isArray() ? list.length() : 0;
      for (size_t i = 0; i < n; ++i) {
        rt::Value setting = list.at(i);
        if (setting.isNull()) continue;
        rt::Value save = setting.get("save");
        if (save.isNull()) continue;
        rt::Value key(save.toString());
        if (map->exists(key)) continue;
        std::string type = setting.get("type").isNull() ? std::string() : setting.get("type").toString();
        if (type != "keybind" && type != "key") {
          rt::Value value = setting.get("value");
          if (!value.isNull()) map->set(key, value);
        } else {
          auto text = [&](const char* field) {
            rt::Value v = setting.get(field);
            return rt::Value(v.isNull() ? std::string("NONE") : v.toString());
          };
          map->set(key, rt::record({{"keyboard", text("keyboard")}, {"gamepad", text("gamepad")}}));
        }
      }
      complete = true;
    } catch (const std::exception& e) {
      std::string title = "Mod name: " + Mods::currentModDirectory;
      std::string message = std::string("An error occurred: ") + e.what();
      if (keel::Application* app = keel::Application::current())
        if (keel::Window* w = app->window()) w->alert(message, title);
      RT_TRACE(title + " - " + message);
    }
    if (complete) settings->set(rt::Value(modName), rt::Value(map));
  }
  if (map->exists(rt::Value(saveTag))) return map->get(rt::Value(saveTag));
  ScriptMessages::show("getModSetting: \"" + saveTag + "\" could not be found inside " + modName + "'s settings!", kRed);
  return rt::Value();
}

}  // namespace game

using game::LuaUtils;

RT_STATIC_REFLECT(LuaUtils, "kelvolua.LuaUtils") {
  c.staticField("Function_Stop", &LuaUtils::Function_Stop)
      .staticField("Function_Continue", &LuaUtils::Function_Continue)
      .staticField("Function_StopLua", &LuaUtils::Function_StopLua)
      .staticField("Function_StopTideScript", &LuaUtils::Function_StopTideScript)
      .staticField("Function_StopAll", &LuaUtils::Function_StopAll)
      .staticMethod("getBuildTarget", &LuaUtils::getBuildTarget)
      .staticMethod("typeToString", &LuaUtils::typeToString)
      .staticMethod("getTweenEaseByString",
                    [](std::optional<std::string> ease) {
                      return PxEase::func(LuaUtils::getTweenEaseByString(ease.value_or("")));
                    })
      .staticMethod("getTweenTypeByString",
                    [](std::optional<std::string> type) { return LuaUtils::getTweenTypeByString(type.value_or("")); })
      .staticMethod("blendModeFromString",
                    [](std::optional<std::string> blend) { return LuaUtils::blendModeFromString(blend.value_or("")); })
      .staticMethod("getLuaTween", &LuaUtils::getLuaTween)
      .staticMethod("loadFrames",
                    [](pixie::PxSprite* sprite, std::string image, std::optional<std::string> kind) {
                      LuaUtils::loadFrames(sprite, image, kind.value_or(""));
                    })
      .staticMethod("getModSetting", &LuaUtils::getModSetting);
}
