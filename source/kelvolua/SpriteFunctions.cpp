#include "source/kelvolua/SpriteFunctions.h"

#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/util/PxAxes.h"
#include "prism/display/BitmapData.h"
#include "runtime/ScriptView.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/sys/ScriptAccount.h"
#include "runtime/text/StringTools.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Paths.h"
#include "source/kelvolua/BravioLua.h"
#include "source/kelvolua/GameLink.h"
#include "source/kelvolua/LuaArgs.h"
#include "source/kelvolua/LuaUtils.h"
#include "source/kelvolua/ModchartSprite.h"
#include "source/backend/ScriptMessages.h"

namespace game {

using namespace luaargs;
using pixie::PxSprite;
using rt::StringTools;
using rt::Value;

namespace {

constexpr int32_t kRed = ScriptMessages::RED;

void trace(const std::string& text) {
  if (BravioLua* s = BravioLua::lastCalledScript.get()) s->luaTrace(text, false, false, kRed);
}

// The object a script names: by tag (a sprite), then through the dotted path.
Value tagged(const std::string& name, bool texts = true) {
  Value v = LuaUtils::getLuaObject(name, texts);
  return v.objectAs<PxSprite>() ? v : Value();
}

Value dotted(const std::string& name) {
  std::vector<std::string> parts = StringTools::split(name, ".");
  Value obj = LuaUtils::getObjectDirectly(parts[0]);
  if (parts.size() > 1) obj = LuaUtils::getVarInArray(LuaUtils::getPropertyLoop(parts), parts.back());
  return obj;
}

PxSprite* dottedSprite(const std::string& name) { return dotted(name).objectAs<PxSprite>(); }

// Tagged, then dotted.
PxSprite* taggedOrDotted(const std::string& name, Value& keep) {
  keep = tagged(name);
  if (keep.isNull()) keep = dotted(name);
  return keep.objectAs<PxSprite>();
}

// Tagged, then dotted; a message naming the function when nothing is found.
PxSprite* found(const std::string& name, const std::string& missing, Value& keep) {
  PxSprite* s = taggedOrDotted(name, keep);
  if (!s) trace(missing);
  return s;
}

Value fieldOfTarget(const std::string& name) { return rt::reflect::getProperty(LuaUtils::getTargetInstance(), name); }

pixie::PxTypedGroup* targetGroup() {
  auto* g = LuaUtils::getTargetInstance().objectAs<pixie::PxTypedGroup>();
  if (!g) throw rt::NullReference();
  return g;
}

int32_t positionIn(const pixie::PxTypedGroup& g, const pixie::PxBasic* b) {
  for (size_t i = 0; i < g.members.size(); ++i)
    if (g.members[i].get() == b) return int32_t(i);
  return -1;
}

rt::Map* mapOf(const char* name) {
  rt::Map* m = GameLink::map(name);
  if (!m) throw rt::NullReference();
  return m;
}

bool hasMethod(const Value& v, const char* name) {
  rt::ClassInfo* c = rt::reflect::classOf(v);
  return c && c->findMethod(name);
}

void setBarColors(const char* bar, rt::Args a) {
  Value b = GameLink::field(bar);
  if (b.isNull()) return;
  auto colour = [&](size_t i) {
    std::string t = text(a, i);
    return t.empty() ? Value() : Value(CoolUtil::colorFromString(t));
  };
  Value args[] = {colour(0), colour(1)};
  rt::reflect::callMethod(b, "setColors", args);
}

rt::Ref<rt::Function> fn(const char* name, rt::NativeFunction::Body body) { return rt::fn(std::move(body), name); }

}  // namespace

void SpriteFunctions::implement(BravioLua& lua) {
  // lua loadGraphic: Gives the object an image from `images/`; a width and height cut it into frames of that size.
  lua.addCallback("loadGraphic", fn("loadGraphic", [](rt::Args a) {
    PxSprite* s = dottedSprite(text(a, 0));
    std::string image = text(a, 1);
    if (!s || image.empty()) return Value();
    int32_t gw = integer(a, 2), gh = integer(a, 3);
    s->loadGraphic(Value(Paths::image(image)), gw != 0 || gh != 0, gw, gh);
    return Value();
  }));
  // lua loadFrames: Gives the object an atlas from `images/`: a Sparrow sheet (`.xml`), or 'packer' third for a `.txt`
  //   one.
  lua.addCallback("loadFrames", fn("loadFrames", [](rt::Args a) {
    PxSprite* s = dottedSprite(text(a, 0));
    std::string image = text(a, 1);
    if (s && !image.empty()) LuaUtils::loadFrames(s, image, text(a, 2, "sparrow"));
    return Value();
  }));
  // lua getObjectOrder: Gives the object's place in the play state's draw order (-1 when there is none).
  lua.addCallback("getObjectOrder", fn("getObjectOrder", [](rt::Args a) {
    std::string name = text(a, 0);
    auto* b = dotted(name).objectAs<pixie::PxBasic>();
    if (!b) {
      trace("getObjectOrder: Object " + name + " doesn't exist!");
      return Value(-1);
    }
    return Value(positionIn(*targetGroup(), b));
  }));
  // lua setObjectOrder: Moves the object to that place in the play state's draw order.
  lua.addCallback("setObjectOrder", fn("setObjectOrder", [](rt::Args a) {
    std::string name = text(a, 0);
    Value obj = dotted(name);
    auto* b = obj.objectAs<pixie::PxBasic>();
    if (!b) {
      trace("setObjectOrder: Object " + name + " doesn't exist!");
      return Value();
    }
    pixie::PxTypedGroup* g = targetGroup();
    rt::Ref<pixie::PxBasic> keep(b);
    g->remove(keep, true);
    g->insert(integer(a, 1), keep);
    return Value();
  }));

  auto make = [](rt::Args a, bool animated) {
    std::string tag = StringTools::replace(text(a, 0), ".", "");
    LuaUtils::resetSpriteTag(tag);
    auto sprite = rt::make<ModchartSprite>(number(a, 2), number(a, 3));
    rt::ScriptView::noteMade(sprite.get());
    std::string image = text(a, 1);
    if (animated) {
      LuaUtils::loadFrames(sprite.get(), image, text(a, 4, "sparrow"));
    } else {
      if (!image.empty()) sprite->loadGraphic(Value(Paths::image(image)));
    }
    mapOf("modchartSprites")->set(Value(tag), Value(sprite));
    if (!animated) sprite->set_active(true);
  };
  // lua makeLuaSprite: Makes a sprite under a tag at x, y, with an image from `images/` (nil: none yet); addLuaSprite
  //   shows it.
  lua.addCallback("makeLuaSprite", fn("makeLuaSprite", [make](rt::Args a) {
    make(a, false);
    return Value();
  }));
  // lua makeAnimatedLuaSprite: Makes a sprite under a tag at x, y from an atlas in `images/` (a Sparrow sheet, or
  //   'packer' fifth for a `.txt` one); its animations are added with addAnimationByPrefix.
  lua.addCallback("makeAnimatedLuaSprite", fn("makeAnimatedLuaSprite", [make](rt::Args a) {
    make(a, true);
    return Value();
  }));
  // lua makeGraphic: Makes the sprite a plain rectangle of that width, height and colour (hex text).
  lua.addCallback("makeGraphic", fn("makeGraphic", [](rt::Args a) {
    if (auto* s = LuaUtils::getObjectDirectly(text(a, 0), false).objectAs<PxSprite>()) {
      int32_t w = integer(a, 1, 256), h = integer(a, 2, 256);
      rt::ScriptAccount::capBitmap(w, h, "makeGraphic");
      s->makeGraphic(w, h, CoolUtil::colorFromString(text(a, 3, "FFFFFF")));
    }
    return Value();
  }));

  auto startIfIdle = [](const Value& obj, PxSprite* s, const std::string& name, bool ownPlay) {
    if (s->animation->_curAnim) return;
    if (ownPlay && hasMethod(obj, "playAnim")) {
      Value args[] = {Value(name), Value(true)};
      rt::reflect::callMethod(obj, "playAnim", args);
    } else {
      s->animation->play(name, true);
    }
  };
  // lua addAnimationByPrefix: Adds an animation of the atlas frames whose names start with the prefix (frame rate,
  //   looped); a sprite with no animation playing starts it.
  lua.addCallback("addAnimationByPrefix", fn("addAnimationByPrefix", [startIfIdle](rt::Args a) {
    Value obj = LuaUtils::getObjectDirectly(text(a, 0), false);
    auto* s = obj.objectAs<PxSprite>();
    if (!s || !s->animation) return Value(false);
    std::string name = text(a, 1);
    s->animation->addByPrefix(name, text(a, 2), number(a, 3, 24), flag(a, 4, true));
    startIfIdle(obj, s, name, true);
    return Value(true);
  }));
  // lua addAnimation: Adds an animation of the frames at the places listed (frame rate, looped).
  lua.addCallback("addAnimation", fn("addAnimation", [startIfIdle](rt::Args a) {
    Value obj = LuaUtils::getObjectDirectly(text(a, 0), false);
    auto* s = obj.objectAs<PxSprite>();
    if (!s || !s->animation) return Value(false);
    std::string name = text(a, 1);
    Value frames = list(a, 2);
    s->animation->add(name, frames.isArray() ? rt::Ref<rt::Array>(frames.asArray()) : rt::make<rt::Array>(),
                      number(a, 3, 24), flag(a, 4, true));
    startIfIdle(obj, s, name, false);
    return Value(true);
  }));
  // lua addAnimationByIndices: Adds an animation of the prefix's frames with the numbers listed (a list or text such as
  //   "0,1,2"), in that order.
  lua.addCallback("addAnimationByIndices", fn("addAnimationByIndices", [](rt::Args a) {
    return Value(LuaUtils::addAnimByIndices(text(a, 0), text(a, 1), text(a, 2), at(a, 3), integer(a, 4, 24),
                                            flag(a, 5, false)));
  }));
  // lua playAnim: Plays the object's animation of that name (forced, reversed, from a frame).
  lua.addCallback("playAnim", fn("playAnim", [](rt::Args a) {
    std::string name = text(a, 0);
    Value obj = LuaUtils::getObjectDirectly(name, false);
    if (obj.isNull()) throw rt::Exception("playAnim: Object " + name + " doesn't exist!");
    Value args[] = {Value(text(a, 1)), Value(flag(a, 2)), Value(flag(a, 3)), Value(integer(a, 4))};
    if (hasMethod(obj, "playAnim")) {
      rt::reflect::callMethod(obj, "playAnim", args);
    } else if (Value player = rt::reflect::getProperty(obj, "anim"); !player.isNull() && hasMethod(player, "play")) {
      rt::reflect::callMethod(player, "play", args);
    } else {
      rt::reflect::callMethod(rt::reflect::getProperty(obj, "animation"), "play", args);
    }
    return Value(true);
  }));
  // lua addOffset: Sets the offset of a character's (or other object's) animation of that name.
  lua.addCallback("addOffset", fn("addOffset", [](rt::Args a) {
    Value obj = LuaUtils::getObjectDirectly(text(a, 0), false);
    if (obj.isNull() || !hasMethod(obj, "addOffset")) return Value(false);
    Value args[] = {Value(text(a, 1)), Value(number(a, 2)), Value(number(a, 3))};
    rt::reflect::callMethod(obj, "addOffset", args);
    return Value(true);
  }));
  // lua setScrollFactor: Sets how far the object moves with the camera on x and y (0: fixed on the screen).
  lua.addCallback("setScrollFactor", fn("setScrollFactor", [](rt::Args a) {
    std::string name = text(a, 0);
    Value obj = tagged(name, false);
    if (obj.isNull()) obj = fieldOfTarget(name);
    if (auto* o = obj.objectAs<pixie::PxObject>()) o->scrollFactor.set(number(a, 1), number(a, 2));
    return Value();
  }));
  // lua addLuaSprite: Shows a sprite made by makeLuaSprite: behind the characters, or in front of them with true
  //   second.
  lua.addCallback("addLuaSprite", fn("addLuaSprite", [](rt::Args a) {
    Value key(text(a, 0));
    rt::Map* sprites = mapOf("modchartSprites");
    Value v = sprites->exists(key) ? sprites->get(key) : mapOf("variables")->get(key);
    auto* s = v.objectAs<PxSprite>();
    if (!s) return Value(false);
    rt::Ref<pixie::PxBasic> sprite(s);
    if (flag(a, 1, false)) {
      targetGroup()->add(sprite);
    } else if (!GameLink::field("isDead").toBool()) {
      auto* state = GameLink::group();
      auto* lowest = LuaUtils::getLowestCharacterGroup().objectAs<pixie::PxBasic>();
      state->insert(positionIn(*state, lowest), sprite);
    } else {
      Value over = LuaUtils::getTargetInstance();
      auto* g = over.objectAs<pixie::PxTypedGroup>();
      if (!g) throw rt::NullReference();
      auto* player = rt::reflect::getProperty(over, "daruverod").objectAs<pixie::PxBasic>();
      g->insert(positionIn(*g, player), sprite);
    }
    return Value(true);
  }));
  // lua setGraphicSize: Scales the object to that width and height in pixels (0 for one: in proportion).
  lua.addCallback("setGraphicSize", fn("setGraphicSize", [](rt::Args a) {
    std::string name = text(a, 0);
    Value keep;
    PxSprite* s = found(name, "setGraphicSize: Couldnt find object: " + name, keep);
    if (!s) return Value();
    s->setGraphicSize(integer(a, 1), integer(a, 2));
    if (flag(a, 3, true)) s->updateHitbox();
    return Value();
  }));
  // lua scaleObject: Sets the object's scale on x and y.
  lua.addCallback("scaleObject", fn("scaleObject", [](rt::Args a) {
    std::string name = text(a, 0);
    Value keep;
    PxSprite* s = found(name, "scaleObject: Couldnt find object: " + name, keep);
    if (!s) return Value();
    s->scale.set(number(a, 1), number(a, 2));
    if (flag(a, 3, true)) s->updateHitbox();
    return Value();
  }));
  // lua updateHitbox: Makes the object's size and offset follow its scale.
  lua.addCallback("updateHitbox", fn("updateHitbox", [](rt::Args a) {
    std::string name = text(a, 0);
    Value obj = tagged(name);
    if (obj.isNull()) obj = fieldOfTarget(name);
    auto* s = obj.objectAs<PxSprite>();
    if (!s) {
      trace("updateHitbox: Couldnt find object: " + name);
      return Value();
    }
    s->updateHitbox();
    return Value();
  }));
  // lua updateHitboxFromGroup: updateHitbox for the member at a place of a group or list of the play state.
  lua.addCallback("updateHitboxFromGroup", fn("updateHitboxFromGroup", [](rt::Args a) {
    Value container = fieldOfTarget(text(a, 0));
    int32_t index = integer(a, 1);
    Value element;
    if (auto* g = container.objectAs<pixie::PxTypedGroup>()) {
      if (index >= 0 && size_t(index) < g->members.size()) element = Value(g->members[size_t(index)]);
    } else if (container.isArray()) {
      element = container.at(size_t(index < 0 ? 0 : index));
      if (index < 0) element = Value();
    }
    auto* s = element.objectAs<PxSprite>();
    if (!s) throw rt::NullReference();
    s->updateHitbox();
    return Value();
  }));
  // lua removeLuaSprite: Takes the tagged sprite off the screen and destroys it (false second: only takes it off, to
  //   add again).
  lua.addCallback("removeLuaSprite", fn("removeLuaSprite", [](rt::Args a) {
    Value key(text(a, 0));
    rt::Map* sprites = mapOf("modchartSprites");
    if (!sprites->exists(key)) return Value();
    bool destroy = flag(a, 1, true);
    auto* s = sprites->get(key).objectAs<PxSprite>();
    rt::Ref<pixie::PxBasic> keep(s);
    if (s && destroy) s->kill();
    if (s) targetGroup()->remove(keep, true);
    if (destroy) {
      // A script puts what it likes under a tag: only objects its own mod made are destroyed.
      if (s && rt::ScriptView::reachesOwn(s)) s->destroy();
      sprites->remove(key);
    }
    return Value();
  }));
  // lua luaSpriteExists: Tells whether a sprite of that tag was made by a script.
  // lua luaTextExists: Tells whether a text of that tag was made by a script.
  // lua luaSoundExists: Tells whether a tagged sound started by playSound is still playing.
  for (auto [name, map] : {std::pair{"luaSpriteExists", "modchartSprites"}, std::pair{"luaTextExists", "modchartTexts"},
                           std::pair{"luaSoundExists", "modchartSounds"}}) {
    lua.addCallback(name, fn(name, [map = map](rt::Args a) { return Value(mapOf(map)->exists(Value(text(a, 0)))); }));
  }
  // lua setHealthBarColors: Colours the health bar's left and right parts (hex texts; empty: kept).
  lua.addCallback("setHealthBarColors", fn("setHealthBarColors", [](rt::Args a) {
    setBarColors("healthBar", a);
    return Value();
  }));
  // lua setTimeBarColors: Colours the time bar's left and right parts (hex texts; empty: kept).
  lua.addCallback("setTimeBarColors", fn("setTimeBarColors", [](rt::Args a) {
    setBarColors("timeBar", a);
    return Value();
  }));
  // lua setObjectCamera: Draws the object on the camera named: 'hud', 'other', else the game's.
  lua.addCallback("setObjectCamera", fn("setObjectCamera", [](rt::Args a) {
    std::string name = text(a, 0);
    Value keep;
    PxSprite* s = found(name, "setObjectCamera: Object " + name + " doesn't exist!", keep);
    if (!s) return Value(false);
    s->set_cameras(rt::make<rt::Array>(std::vector<Value>{LuaUtils::cameraFromString(text(a, 1))}));
    return Value(true);
  }));
  // lua setBlendMode: Sets the object's blend mode by name ('add', 'multiply', 'screen', ...).
  lua.addCallback("setBlendMode", fn("setBlendMode", [](rt::Args a) {
    std::string name = text(a, 0);
    Value keep;
    PxSprite* s = found(name, "setBlendMode: Object " + name + " doesn't exist!", keep);
    if (!s) return Value(false);
    s->set_blend(LuaUtils::blendModeFromString(text(a, 1)));
    return Value(true);
  }));
  // lua screenCenter: Centres the object on the screen: 'x', 'y' or both.
  lua.addCallback("screenCenter", fn("screenCenter", [](rt::Args a) {
    std::string name = text(a, 0);
    Value keep;
    PxSprite* s = found(name, "screenCenter: Object " + name + " doesn't exist!", keep);
    if (!s) return Value();
    std::string axes = StringTools::toLowerCase(StringTools::trim(text(a, 1, "xy")));
    if (axes != "y") s->x = (pixie::PxG::width - s->get_width()) / 2;
    if (axes != "x") s->y = (pixie::PxG::height - s->get_height()) / 2;
    return Value();
  }));
  // lua objectsOverlap: Tells whether the two objects overlap.
  lua.addCallback("objectsOverlap", fn("objectsOverlap", [](rt::Args a) {
    auto find = [](const std::string& name) {
      Value v = tagged(name);
      return v.isNull() ? fieldOfTarget(name) : v;
    };
    Value first = find(text(a, 0)), second = find(text(a, 1));
    auto* b1 = first.objectAs<pixie::PxBasic>();
    auto* b2 = second.objectAs<pixie::PxBasic>();
    return Value(b1 && b2 && pixie::PxG::overlap(b1, b2));
  }));
  // lua getPixelColor: Gives the colour of the sprite's image at x, y.
  lua.addCallback("getPixelColor", fn("getPixelColor", [](rt::Args a) {
    PxSprite* s = dottedSprite(text(a, 0));
    if (!s) return Value(int32_t(0xFF000000));
    rt::Ref<prism::BitmapData> pixels = s->get_pixels();
    if (!pixels) throw rt::NullReference();
    return Value(int32_t(pixels->getPixel32(integer(a, 1), integer(a, 2))));
  }));
}

}  // namespace game

RT_STATIC_REFLECT(game::SpriteFunctions, "kelvolua.SpriteFunctions") {}
