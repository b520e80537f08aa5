/*
 * Turns the names and loose values that Lua scripts pass into engine objects, constants and
 * settings. Object names resolve in layers: getObjectDirectly tries the script's tagged objects
 * first, then getVarInArray, which looks in the play state's variables map before reading a field;
 * getPropertyLoop repeats that step along a dotted path. Tagged tweens, timers, sprites and texts
 * sit in the play state's own maps, and the drop helpers take them out again. Name lookups need a
 * live PlayState and throw rt::NullReference without one. The block at the end publishes the
 * functions to scripts by reflection.
 */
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
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Record.h"
#include "runtime/ds/Map.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/kelvolua/GameLink.h"
#include "source/kelvolua/PropertyPaths.h"
#include "source/kelvolua/ScriptHoldings.h"
#include "source/states/PlayState.h"
#include "source/backend/ScriptHost.h"
#include "source/backend/ScriptMessages.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptView.h"

#include <unordered_map>

namespace game {

using pixie::PxEase;
using rt::StringTools;

const std::string LuaUtils::Function_Stop = "##KELVOLUA_FUNCTIONSTOP";
const std::string LuaUtils::Function_Continue = "##KELVOLUA_FUNCTIONCONTINUE";
const std::string LuaUtils::Function_StopLua = "##KELVOLUA_FUNCTIONSTOPLUA";
const std::string LuaUtils::Function_StopTideScript = "##KELVOLUA_FUNCTIONSTOPTIDESCRIPT";
const std::string LuaUtils::Function_StopAll = "##KELVOLUA_FUNCTIONSTOPALL";

// The dispatcher's own marker value, so that comparing with it is one pointer test.
const rt::Value& LuaUtils::continueValue() { return ScriptHost::Function_Continue(); }

namespace {

// Folds case and strips outer spaces, so " CubeInOut " becomes "cubeinout". The names compared
// with its result must therefore be written in lower case, or they can never match.
std::string normal(const std::string& s) { return StringTools::trim(StringTools::toLowerCase(s)); }

// 0xFFFF0000 is above the int32_t maximum, so the cast keeps the same bits and the number reads as
// -65536.
constexpr int32_t kRed = int32_t(0xFFFF0000);

}  // namespace

// The numbers are Lua's own type codes, where none is -1 and nil is 0; both give "nil". Codes
// without a case here, such as 2 for light userdata, give "unknown".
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

// Searches the table in order for the normalised name. An empty or unknown name is no error: it
// falls through to linear, so a misspelt ease still gives a working tween.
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

// Any name not listed, the empty one included, means ONESHOT, so a tween repeats or persists only
// when a script asks for it by name.
int32_t LuaUtils::getTweenTypeByString(const std::string& type) {
  std::string n = normal(type);
  if (n == "backward") return pixie::PxTween::BACKWARD;
  if (n == "loop" || n == "looping") return pixie::PxTween::LOOPING;
  if (n == "persist") return pixie::PxTween::PERSIST;
  if (n == "pingpong") return pixie::PxTween::PINGPONG;
  return pixie::PxTween::ONESHOT;
}

// "normal" has no entry of its own; it reaches NORMAL through the same fallback as an empty or
// unknown name.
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

// Builds a fresh options record from the one a script gave. Type and ease arrive as names and are
// resolved here, while delays and callbacks pass through untouched, staying null when absent.
rt::Value LuaUtils::getLuaTween(const rt::Value& options) {
  // A missing option becomes an empty text, which the two lookups below turn into ONESHOT and
  // linear.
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

// Any kind other than the three packer names is read as a Sparrow atlas. For example, image "foo"
// with kind "Packer" looks for "images/foo.txt", and with an empty kind for "images/foo.xml". A
// null sprite is ignored before anything is loaded.
void LuaUtils::loadFrames(pixie::PxSprite* sprite, const std::string& image, const std::string& kind) {
  if (!sprite) return;
  std::string k = normal(kind);
  bool packer = k == "pac" || k == "packer" || k == "packeratlas";
  std::string file = "images/" + image + (packer ? ".txt" : ".xml");
  std::string modPath = Paths::modFolders(file);
  // A description found in the mod folders is handed over as its contents, but otherwise as the
  // path that getPath gives. The atlas readers below therefore receive one or the other.
  rt::Value description = Paths::present(modPath) ? rt::Value(Paths::readLocation(modPath))
                                                          : rt::Value(Paths::getPath(file, "TEXT"));
  rt::Value graphic(Paths::image(image));
  sprite->set_frames(packer ? pixie::PxAtlasFrames::fromSpriteSheetPacker(graphic, description)
                            : pixie::PxAtlasFrames::fromSparrow(graphic, description));
}

// Null gives the single index 0, and a text such as "3,4,7" gives one index for each piece, with 0
// for a piece that does not parse. A list comes back as the same array object, not a copy, so
// changing the result changes the caller's list. Other values give an empty list.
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

// Settings are kept in the save data as a map from mod name to a second map from setting name to
// value. The mod's settings file is parsed only when the wanted name is not yet stored. Without
// save data the answer is null.
rt::Value LuaUtils::getModSetting(const std::string& saveTag, const std::string& modName) {
  rt::Record* saveData = pixie::PxG::save ? pixie::PxG::save->data.get() : nullptr;
  if (!saveData) return rt::Value();
  rt::Value all = saveData->get("modSettings");
  // A missing entry, or one of another type, is replaced by a new map and put into the save data
  // at once, so the pointer taken next is not null.
  if (!all.objectAs<rt::StringMap>()) {
    all = rt::Value(rt::make<rt::StringMap>());
    saveData->set("modSettings", all);
  }
  rt::StringMap* settings = all.objectAs<rt::StringMap>();
  rt::Value existing = settings->get(rt::Value(modName));
  // Holding a reference keeps the mod's map alive for the rest of the function, whatever happens
  // to its entry in settings.
  rt::Ref<rt::StringMap> map(existing.objectAs<rt::StringMap>());

  std::string path = "mods/" + modName + "/data/settings.json";
  // The mod name comes from a script: it must name one folder under "mods/".
  if (!Mods::isPlainFolderName(modName) || !Paths::present(path)) {
    settings->remove(rt::Value(modName));
    ScriptMessages::show("getModSetting: " + path + " could not be found!", kRed);
    return rt::Value();
  }
  // Also entered when the mod's map exists but lacks this one name, as when the file has gained a
  // setting since the values were stored.
  if (!map || !map->exists(rt::Value(saveTag))) {
    bool complete = false;
    if (!map) map = rt::make<rt::StringMap>();
    try {
      rt::Value list = laxjson::LaxJSON::parse(Paths::readLocation(path));
      size_t n = list.isArray() ? list.length() : 0;
      for (size_t i = 0; i < n; ++i) {
        rt::Value setting = list.at(i);
        if (setting.isNull()) continue;
        rt::Value save = setting.get("save");
        if (save.isNull()) continue;
        rt::Value key(save.toString());
        // A stored value wins over the file's default, so filling in new settings does not reset
        // the ones already chosen.
        if (map->exists(key)) continue;
        std::string type = setting.get("type").isNull() ? std::string() : setting.get("type").toString();
        // A key binding has no single value: it is stored as a record of a keyboard and a gamepad
        // name, each "NONE" when the file omits it. Other types store "value", and a null one adds
        // no entry.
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
    // A newly made map joins the save data only after the whole file was read. After a failure it
    // is still searched below, so the caller can get a value read before the error, but the next
    // call reads the file again.
    if (complete) settings->set(rt::Value(modName), rt::Value(map));
  }
  if (map->exists(rt::Value(saveTag))) return map->get(rt::Value(saveTag));
  ScriptMessages::show("getModSetting: \"" + saveTag + "\" could not be found inside " + modName + "'s settings!", kRed);
  return rt::Value();
}


// ---- Object access by name ----

namespace {

// A name with its bracket indices, split once and kept: scripts name the
// same objects every frame. The name is kept as a text value too, so that
// looking it up in a map makes no new text.
struct NamePart {
  rt::Value key;
  std::string name;
  std::vector<int32_t> indices;
  bool bracket = false;
};

// Reads the number in one piece left by splitting at "[", so "12]" gives 12 and "-1]" gives -1.
// Reading stops at the first character that is not a digit, and a piece without digits gives 0.
// The bound on v ends the loop long before the 64-bit value could overflow; the result is then cut
// to 32 bits.
int32_t indexOf(const std::string& piece) {
  // The last character (normally the closing bracket) is dropped.
  std::string_view s(piece);
  if (!s.empty()) s.remove_suffix(1);
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int64_t v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < (int64_t(1) << 32)) v = v * 10 + (s[i++] - '0');
  return int32_t(negative ? -v : v);
}

// Splits a name such as "grid[1][2]" into the name "grid" and the indices 1 and 2, or returns the
// copy made earlier. Later insertions do not move an entry, but clearing the cache destroys them
// all, so a caller must use the reference at once and not store it.
const NamePart& part(const std::string& text) {
  static std::unordered_map<std::string, NamePart>* cache = new std::unordered_map<std::string, NamePart>();
  auto it = cache->find(text);
  if (it != cache->end()) return it->second;
  // Names built by scripts at run time could otherwise grow the cache without limit. It is emptied
  // whole, and names still in use are simply split again.
  if (cache->size() > 4096) cache->clear();
  NamePart p;
  std::vector<std::string> pieces = StringTools::split(text, "[");
  p.name = pieces[0];
  p.key = rt::Value(p.name);
  p.bracket = pieces.size() > 1;
  for (size_t i = 1; i < pieces.size(); ++i) p.indices.push_back(indexOf(pieces[i]));
  return cache->emplace(text, std::move(p)).first->second;
}

// Throws without a play state, but may still return null when the state holds no map; callers test
// the result before using it.
rt::Map* variablesMap() {
  if (!PlayState::instance) throw rt::NullReference();
  return PlayState::instance->variables.get();
}

// Indexing null throws, while a negative index, or a value that is not a list, gives null. In
// "a[0][1]" a null first element therefore raises the fault at the second index.
rt::Value elementAt(const rt::Value& v, int32_t index) {
  if (v.isNull()) throw rt::NullReference();
  if (!v.isArray() || index < 0) return rt::Value();
  return v.asArray()->get(size_t(index));
}

// Null in, null out: a dotted path that breaks off midway carries null to its end instead of
// throwing.
rt::Value readField(const rt::Value& obj, const std::string& name) {
  if (obj.isNull()) return rt::Value();
  return rt::reflect::getProperty(obj, name);
}

// Records accept new names, while other objects must already have the field, so a misspelt name
// raises an exception instead of being lost. Writing to null does nothing.
void writeField(const rt::Value& obj, const std::string& name, const rt::Value& value) {
  if (obj.isNull()) return;
  if (!obj.isRecord() && !rt::reflect::hasField(obj, name)) throw rt::Exception("Invalid field:" + name);
  rt::reflect::setProperty(obj, name, value);
}

rt::Map* asMap(const rt::Value& v) { return v.objectAs<rt::Map>(); }

rt::Value gameOverInstance() { return GameLink::staticField("substates.GameOverSubstate", "instance"); }

}  // namespace

bool LuaUtils::isMap(const rt::Value& variable) {
  if (variable.isNull()) throw rt::NullReference();
  return asMap(variable) != nullptr;
}

// Null entries in the list are skipped, and an empty list matches nothing.
bool LuaUtils::isOfTypes(const rt::Value& value, const std::vector<rt::ClassInfo*>& types) {
  for (rt::ClassInfo* c : types)
    if (c && rt::reflect::isOfType(value, *c)) return true;
  return false;
}

// While the player is dead, plain names are looked up on the game over substate instead of the
// play state.
rt::Value LuaUtils::getTargetInstance() {
  PlayState* ps = PlayState::instance;
  if (!ps) throw rt::NullReference();
  return ps->isDead ? gameOverInstance() : rt::Value(ps);
}

rt::Value LuaUtils::getLuaObject(const std::string& tag, bool allowTexts) {
  return PropertyPaths::scriptObject(rt::Value(tag), allowTexts);
}

// Reads one path part, with or without brackets. Variables take precedence over the instance's
// field whatever the instance is, so a variable named "x" hides the field x of each object reached
// this way. With allowMaps a map instance answers first, and a null instance throws in isMap.
rt::Value LuaUtils::getVarInArray(const rt::Value& instance, const std::string& variable, bool allowMaps) {
  const NamePart& p = part(variable);
  rt::Map* vars = variablesMap();
  if (p.bracket) {
    // With brackets, an existing variable is used even when it holds null, and the first index
    // then throws. The plain form below falls back to the field instead.
    rt::Value cur = vars && vars->exists(p.key) ? vars->get(p.key) : readField(instance, p.name);
    for (int32_t i : p.indices) cur = elementAt(cur, i);
    return cur;
  }
  if (allowMaps && isMap(instance)) return asMap(instance)->get(p.key);
  if (vars && vars->exists(p.key)) {
    rt::Value v = vars->get(p.key);
    if (!v.isNull()) return v;
  }
  return readField(instance, p.name);
}

// Mirrors getVarInArray's search order, with one difference: in the plain form an existing
// variable takes the write even if it holds null. A variable is never created here; an unknown
// name goes to writeField. The plain form returns the value, the bracket form the container that
// the last index was applied to.
rt::Value LuaUtils::setVarInArray(const rt::Value& instance, const std::string& variable, const rt::Value& value,
                                  bool allowMaps) {
  const NamePart& p = part(variable);
  rt::Map* vars = variablesMap();
  if (p.bracket) {
    rt::Value cur = vars && vars->exists(p.key) ? vars->get(p.key) : readField(instance, p.name);
    for (size_t i = 0; i < p.indices.size(); ++i) {
      if (cur.isNull()) throw rt::NullReference();
      // All indices but the last only walk inwards. For "grid[1][2]" index 1 fetches the inner
      // list and index 2 is the slot written. A negative last index, or a container that is not a
      // list, leaves everything unchanged.
      if (i + 1 < p.indices.size()) {
        cur = elementAt(cur, p.indices[i]);
      } else if (cur.isArray() && p.indices[i] >= 0) {
        cur.asArray()->set(size_t(p.indices[i]), value);
      }
    }
    return cur;
  }
  if (allowMaps && isMap(instance)) {
    asMap(instance)->set(p.key, value);
    return value;
  }
  if (vars && vars->exists(p.key)) {
    vars->set(p.key, value);
    ScriptHoldings::stored(value);  // a variable of the game: counted against the script while kept
    return value;
  }
  writeField(instance, p.name, value);
  return value;
}

// The three reserved names give the play state itself, even while the player is dead, and no
// tagged object can take their place. Other names try the script's tags before variables and
// fields of the target instance.
rt::Value LuaUtils::getObjectDirectly(const std::string& name, bool allowTexts, bool allowMaps) {
  if (name == "game" || name == "instance" || name == "this") return GameLink::playState();
  rt::Value obj = getLuaObject(name, allowTexts);
  if (!obj.isNull()) return obj;
  return getVarInArray(getTargetInstance(), name, allowMaps);
}

// Walks a path already split at its dots. For boyfriend, scale, x with stopBeforeLast, end is 2,
// so only scale is read and its object is returned, ready for the caller to read or write x. A
// single part returns its object either way, and allowMaps affects only the parts after the first.
rt::Value LuaUtils::getPropertyLoop(const std::vector<std::string>& split, bool checkForTextsToo, bool stopBeforeLast,
                                    bool allowMaps) {
  if (split.empty()) return rt::Value();
  rt::Value obj = getObjectDirectly(split[0], checkForTextsToo);
  size_t end = split.size() - (stopBeforeLast ? 1 : 0);
  for (size_t i = 1; i < end; ++i) obj = getVarInArray(obj, split[i], allowMaps);
  return obj;
}

namespace {

// The object a dotted group name leads to, and the last part's name.
rt::Value groupTarget(const rt::Value& leArray, const std::string& variable, std::string& last) {
  std::vector<std::string> parts = StringTools::split(variable, ".");
  rt::Value obj = leArray;
  if (parts.size() > 1) {
    obj = readField(leArray, parts[0]);
    for (size_t i = 1; i + 1 < parts.size(); ++i) obj = readField(obj, parts[i]);
  }
  last = parts.back();
  return obj;
}

}  // namespace

rt::Value LuaUtils::getGroupStuff(const rt::Value& leArray, const std::string& variable, bool allowMaps) {
  std::string last;
  rt::Value obj = groupTarget(leArray, variable, last);
  // isMap throws on null, so a path that broke off midway gives null only while allowMaps is
  // false.
  if (allowMaps && isMap(obj)) return asMap(obj)->get(rt::Value(last));
  return readField(obj, last);
}

rt::Value LuaUtils::setGroupStuff(const rt::Value& leArray, const std::string& variable, const rt::Value& value,
                                  bool allowMaps) {
  std::string last;
  rt::Value obj = groupTarget(leArray, variable, last);
  if (allowMaps && isMap(obj)) asMap(obj)->set(rt::Value(last), value);
  else writeField(obj, last, value);
  return value;
}

// Finds which of the three character groups has the smallest index among the state's members. With
// indices 5 for gfGroup, 7 for daruverodGroup and 3 for dadGroup, it starts at 5, passes over 7
// and ends with dadGroup.
rt::Value LuaUtils::getLowestCharacterGroup() {
  pixie::PxTypedGroup* state = GameLink::group();
  if (!state) throw rt::NullReference();
  auto position = [&](const rt::Value& g) {
    auto* basic = g.objectAs<pixie::PxBasic>();
    for (size_t i = 0; i < state->members.size(); ++i)
      if (state->members[i].get() == basic) return int32_t(i);
    return int32_t(-1);
  };
  PlayState& ps = *PlayState::instance;
  rt::Value group(ps.gfGroup);
  int32_t pos = position(group);
  for (const rt::Ref<pixie::PxSpriteGroup>& side : {ps.daruverodGroup, ps.dadGroup}) {
    rt::Value g(side);
    int32_t p = position(g);
    if (p < pos) {
      pos = p;
      group = g;
    }
  }
  return group;
}

// A tagged text comes before a play state field of the same name. The cast gives null when
// whatever was found is not a PxText.
pixie::PxText* LuaUtils::getTextObject(const std::string& name) {
  rt::Value key(name);
  rt::Value found;
  if (rt::Map* texts = GameLink::map("modchartTexts"); texts && texts->exists(key)) found = texts->get(key);
  else found = GameLink::field(name);
  return found.objectAs<pixie::PxText>();
}

// ---- Tags ----

namespace {

// Cancels, destroys and forgets what a tag holds in one of the play state's maps.
void dropTag(const char* mapName, const std::string& tag, const char* cancel) {
  rt::Map* m = GameLink::map(mapName);
  if (!m) throw rt::NullReference();
  rt::Value key(tag);
  if (!m->exists(key)) return;
  rt::Value held = m->get(key);
  if (!held.isNull()) {
    rt::reflect::callMethod(held, cancel, {});
    // What another mod's script, or the game, put under the tag is let go, not destroyed.
    if (rt::ScriptView::reachesOwn(held.asObject())) rt::reflect::callMethod(held, "destroy", {});
  }
  m->remove(key);
}

// Killing the object and taking it out of the state happen whoever owns it; only destroying
// depends on the owner. A held value that is not a PxBasic just loses its tag.
void dropObject(const char* mapName, const std::string& tag) {
  rt::Map* m = GameLink::map(mapName);
  if (!m) throw rt::NullReference();
  rt::Value key(tag);
  if (!m->exists(key)) return;
  rt::Value held = m->get(key);
  if (auto* basic = held.objectAs<pixie::PxBasic>()) {
    basic->kill();
    if (pixie::PxTypedGroup* state = GameLink::group()) state->remove(rt::Ref<pixie::PxBasic>(basic), true);
    // A script puts what it likes under a tag: only its own mod's objects
    // are destroyed, where the game may go on reading one of its own.
    if (rt::ScriptView::reachesOwn(basic)) basic->destroy();
  }
  m->remove(key);
}

}  // namespace

void LuaUtils::cancelTween(const std::string& tag) { dropTag("modchartTweens", tag, "cancel"); }
void LuaUtils::cancelTimer(const std::string& tag) { dropTag("modchartTimers", tag, "cancel"); }
void LuaUtils::resetSpriteTag(const std::string& tag) { dropObject("modchartSprites", tag); }
void LuaUtils::resetTextTag(const std::string& tag) { dropObject("modchartTexts", tag); }

// Cancels what the tag holds before finding the target, so a new tween can take the tag over. For
// "boyfriend.scale" the loop gives boyfriend and the last step reads scale; the tag is cancelled
// even if the target turns out to be null.
rt::Value LuaUtils::tweenPrepare(const std::string& tag, const std::string& vars) {
  cancelTween(tag);
  std::vector<std::string> parts = StringTools::split(vars, ".");
  rt::Value obj = getObjectDirectly(parts[0]);
  if (parts.size() > 1) obj = getVarInArray(getPropertyLoop(parts), parts.back());
  return obj;
}

// Case is ignored but spaces are not stripped. Any unlisted name, the empty one included, gives
// camGame.
rt::Value LuaUtils::cameraFromString(const std::string& cam) {
  if (GameLink::playState().isNull()) throw rt::NullReference();
  std::string n = StringTools::toLowerCase(cam);
  if (n == "camhud" || n == "hud") return GameLink::field("camHUD");
  if (n == "camother" || n == "other") return GameLink::field("camOther");
  return GameLink::field("camGame");
}

// Tagged texts are left out of the search because only a sprite can take the animation. False
// means the name led to no sprite, or to one without an animation controller.
bool LuaUtils::addAnimByIndices(const std::string& obj, const std::string& name, const std::string& prefix,
                                const rt::Value& indices, int32_t framerate, bool loop) {
  rt::Value target = getObjectDirectly(obj, false);
  auto* sprite = target.objectAs<pixie::PxSprite>();
  if (!sprite || !sprite->animation) return false;
  sprite->animation->addByIndices(name, prefix, indicesFromValue(indices), "", framerate, loop);
  // The new animation starts only when none is current, so adding more to a sprite does not
  // interrupt what it plays.
  if (!sprite->animation->_curAnim) {
    rt::Value play = rt::reflect::getProperty(target, "playAnim");
    // An object whose class defines its own playAnim is started through it, so that whatever the
    // class adds there still happens. Others go straight to the controller.
    if (play.isFunction() && rt::reflect::classOf(target)->findMethod("playAnim")) {
      rt::Value args[] = {rt::Value(name), rt::Value(true)};
      rt::reflect::callMethod(target, "playAnim", args);
    } else {
      sprite->animation->play(name, true);
    }
  }
  return true;
}

}  // namespace game

using game::LuaUtils;

// Values in braces stand in for omitted trailing arguments and must keep the parameters' order:
// addAnimByIndices without its last three gets null indices, which mean frame 0, a rate of 24 and
// no loop. Optional texts turn a script's null into an empty text, which selects each lookup's
// fallback.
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
      .staticMethod("getModSetting", &LuaUtils::getModSetting)
      .staticMethod("getObjectDirectly", &LuaUtils::getObjectDirectly, {rt::Value(true), rt::Value(false)})
      .staticMethod("getTargetInstance", &LuaUtils::getTargetInstance)
      .staticMethod("getVarInArray", &LuaUtils::getVarInArray, {rt::Value(false)})
      .staticMethod("setVarInArray", &LuaUtils::setVarInArray, {rt::Value(false)})
      .staticMethod("getPropertyLoop", &LuaUtils::getPropertyLoop, {rt::Value(true), rt::Value(true), rt::Value(false)})
      .staticMethod("getGroupStuff", &LuaUtils::getGroupStuff, {rt::Value(false)})
      .staticMethod("setGroupStuff", &LuaUtils::setGroupStuff, {rt::Value(false)})
      .staticMethod("isMap", &LuaUtils::isMap)
      .staticMethod("isOfTypes",
                    [](rt::Value value, rt::Ref<rt::Array> classes) {
                      std::vector<rt::ClassInfo*> types;
                      if (classes)
                        for (const rt::Value& c : classes->items)
                          if (c.isClass()) types.push_back(c.asClass());
                      return LuaUtils::isOfTypes(value, types);
                    })
      .staticMethod("getLowestCharacterGroup", &LuaUtils::getLowestCharacterGroup)
      .staticMethod("getTextObject", &LuaUtils::getTextObject)
      .staticMethod("tweenPrepare", &LuaUtils::tweenPrepare)
      .staticMethod("cancelTween", &LuaUtils::cancelTween)
      .staticMethod("cancelTimer", &LuaUtils::cancelTimer)
      .staticMethod("resetSpriteTag", &LuaUtils::resetSpriteTag)
      .staticMethod("resetTextTag", &LuaUtils::resetTextTag)
      .staticMethod("cameraFromString", &LuaUtils::cameraFromString)
      .staticMethod("addAnimByIndices", &LuaUtils::addAnimByIndices,
                    {rt::Value(), rt::Value(24), rt::Value(false)});
}
