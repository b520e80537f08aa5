#include "source/kelvolua/DeprecatedFunctions.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Reflect.h"
#include "source/backend/CoolUtil.h"
#include "source/kelvolua/LuaApi.h"
#include "source/kelvolua/LuaArgs.h"
#include "source/objects/Character.h"
#include "source/states/PlayState.h"

namespace game {

using namespace luaargs;
using luaapi::fn;
using luaapi::play;
using pixie::PxSprite;
using rt::StringTools;
using rt::Value;

namespace {

constexpr int32_t kWhite = int32_t(0xFFFFFFFF);

void deprecated(const std::string& oldName, const std::string& newName, const char* end = "") {
  luaapi::trace(oldName + " is deprecated! Use " + newName + " instead" + end, kWhite, true);
}

// A sprite made by makeLuaSprite under the exact tag, or null.
PxSprite* scriptSprite(const std::string& tag) {
  return play().modchartSprites->get(Value(tag)).objectAs<PxSprite>();
}

void playFirst(PxSprite& s, const std::string& name) {
  if (s.animation && !s.animation->get_curAnim()) s.animation->play(name, true);
}

// Walks a dotted field path from the sprite to the holder of its last piece.
Value holderOf(PxSprite* s, const std::vector<std::string>& parts) {
  Value obj(s);
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (obj.isNull()) return Value();
    obj = rt::reflect::getProperty(obj, parts[i]);
  }
  return obj;
}

}  // namespace

void DeprecatedFunctions::implement(BravioLua& lua) {
  // lua addAnimationByIndicesLoop: Old form (in debug mode it says so on screen): addAnimationByIndices with the
  //   animation looped; use addAnimationByIndices.
  lua.addCallback("addAnimationByIndicesLoop", fn("addAnimationByIndicesLoop", [](rt::Args a) {
    deprecated("addAnimationByIndicesLoop", "addAnimationByIndices");
    return Value(LuaUtils::addAnimByIndices(text(a, 0), text(a, 1), text(a, 2), at(a, 3), integer(a, 4, 24), true));
  }));
  // lua objectPlayAnimation: Old form (in debug mode it says so on screen): plays an object's animation (forced, from a
  //   frame); use playAnim.
  lua.addCallback("objectPlayAnimation", fn("objectPlayAnimation", [](rt::Args a) {
    deprecated("objectPlayAnimation", "playAnim");
    std::string obj = text(a, 0), name = text(a, 1);
    bool forced = flag(a, 2);
    int32_t frame = integer(a, 3);
    Value target(play().getLuaObject(obj, false));
    if (target.isNull()) {
      target = rt::reflect::getProperty(LuaUtils::getTargetInstance(), obj);
    }
    auto* s = target.objectAs<PxSprite>();
    if (!s || !s->animation) return Value(false);
    s->animation->play(name, forced, false, frame);
    return Value(true);
  }));
  // lua characterPlayAnim: Old form (in debug mode it says so on screen): plays an animation of 'dad', 'gf' or the
  //   player; use playAnim.
  lua.addCallback("characterPlayAnim", fn("characterPlayAnim", [](rt::Args a) {
    deprecated("characterPlayAnim", "playAnim");
    PlayState& ps = play();
    std::string who = StringTools::toLowerCase(text(a, 0));
    Character* c = who == "dad" ? ps.dad.get() : (who == "gf" || who == "partner") ? ps.gf.get() : ps.daruverod.get();
    std::string anim = text(a, 1);
    if (c && c->animOffsets && c->animOffsets->exists(Value(anim))) c->playAnim(anim, flag(a, 2));
    return Value();
  }));
  // lua luaSpriteMakeGraphic: Old form (in debug mode it says so on screen): makes a script sprite a plain rectangle;
  //   use makeGraphic.
  lua.addCallback("luaSpriteMakeGraphic", fn("luaSpriteMakeGraphic", [](rt::Args a) {
    deprecated("luaSpriteMakeGraphic", "makeGraphic");
    if (PxSprite* s = scriptSprite(text(a, 0)))
      s->makeGraphic(integer(a, 1), integer(a, 2), CoolUtil::colorFromString(text(a, 3, "FFFFFF")));
    return Value();
  }));
  // lua luaSpriteAddAnimationByPrefix: Old form (in debug mode it says so on screen): adds a script sprite's animation
  //   by prefix; use addAnimationByPrefix.
  lua.addCallback("luaSpriteAddAnimationByPrefix", fn("luaSpriteAddAnimationByPrefix", [](rt::Args a) {
    deprecated("luaSpriteAddAnimationByPrefix", "addAnimationByPrefix");
    PxSprite* s = scriptSprite(text(a, 0));
    if (!s || !s->animation) return Value();
    std::string name = text(a, 1);
    s->animation->addByPrefix(name, text(a, 2), integer(a, 3, 24), flag(a, 4, true));
    playFirst(*s, name);
    return Value();
  }));
  // lua luaSpriteAddAnimationByIndices: Old form (in debug mode it says so on screen): adds a script sprite's animation
  //   by frame numbers; use addAnimationByIndices.
  lua.addCallback("luaSpriteAddAnimationByIndices", fn("luaSpriteAddAnimationByIndices", [](rt::Args a) {
    deprecated("luaSpriteAddAnimationByIndices", "addAnimationByIndices");
    PxSprite* s = scriptSprite(text(a, 0));
    if (!s || !s->animation) return Value();
    auto indices = rt::make<rt::Array>();
    for (const std::string& piece : StringTools::split(StringTools::trim(text(a, 3)), ","))
      indices->push(Value(rt::number::parseInt(piece).value_or(0)));
    std::string name = text(a, 1);
    s->animation->addByIndices(name, text(a, 2), indices, "", integer(a, 4, 24), false);
    playFirst(*s, name);
    return Value();
  }));
  // lua luaSpritePlayAnimation: Old form (in debug mode it says so on screen): plays a script sprite's animation; use
  //   playAnim.
  lua.addCallback("luaSpritePlayAnimation", fn("luaSpritePlayAnimation", [](rt::Args a) {
    deprecated("luaSpritePlayAnimation", "playAnim");
    if (PxSprite* s = scriptSprite(text(a, 0)); s && s->animation) s->animation->play(text(a, 1), flag(a, 2), false, 0);
    return Value();
  }));
  // lua setLuaSpriteCamera: Old form (in debug mode it says so on screen): draws a script sprite on a camera; use
  //   setObjectCamera.
  lua.addCallback("setLuaSpriteCamera", fn("setLuaSpriteCamera", [](rt::Args a) {
    deprecated("setLuaSpriteCamera", "setObjectCamera");
    std::string tag = text(a, 0);
    PxSprite* s = scriptSprite(tag);
    if (!s) {
      luaapi::trace("Lua sprite with tag: " + tag + " doesn't exist!", kWhite);
      return Value(false);
    }
    s->set_cameras(rt::make<rt::Array>(std::vector<Value>{LuaUtils::cameraFromString(text(a, 1))}));
    return Value(true);
  }));
  // lua setLuaSpriteScrollFactor: Old form (in debug mode it says so on screen): sets a script sprite's scroll factor;
  //   use setScrollFactor.
  lua.addCallback("setLuaSpriteScrollFactor", fn("setLuaSpriteScrollFactor", [](rt::Args a) {
    deprecated("setLuaSpriteScrollFactor", "setScrollFactor");
    PxSprite* s = scriptSprite(text(a, 0));
    if (!s) return Value(false);
    s->scrollFactor.set(number(a, 1), number(a, 2));
    return Value(true);
  }));
  // lua scaleLuaSprite: Old form (in debug mode it says so on screen): scales a script sprite; use scaleObject.
  lua.addCallback("scaleLuaSprite", fn("scaleLuaSprite", [](rt::Args a) {
    deprecated("scaleLuaSprite", "scaleObject");
    PxSprite* s = scriptSprite(text(a, 0));
    if (!s) return Value(false);
    s->scale.set(number(a, 1), number(a, 2));
    s->updateHitbox();
    return Value(true);
  }));
  // lua getPropertyLuaSprite: Old form (in debug mode it says so on screen): gives a field of a script sprite; use
  //   getProperty.
  lua.addCallback("getPropertyLuaSprite", fn("getPropertyLuaSprite", [](rt::Args a) {
    deprecated("getPropertyLuaSprite", "getProperty");
    PxSprite* s = scriptSprite(text(a, 0));
    if (!s) return Value();
    std::vector<std::string> parts = StringTools::split(text(a, 1), ".");
    Value holder = holderOf(s, parts);
    return holder.isNull() ? Value() : rt::reflect::getProperty(holder, parts.back());
  }));
  // lua setPropertyLuaSprite: Old form (in debug mode it says so on screen): sets a field of a script sprite; use
  //   setProperty.
  lua.addCallback("setPropertyLuaSprite", fn("setPropertyLuaSprite", [](rt::Args a) {
    deprecated("setPropertyLuaSprite", "setProperty");
    std::string tag = text(a, 0);
    PxSprite* s = scriptSprite(tag);
    if (!s) {
      luaapi::trace("setPropertyLuaSprite: Lua sprite with tag: " + tag + " doesn't exist!", kWhite);
      return Value(false);
    }
    std::vector<std::string> parts = StringTools::split(text(a, 1), ".");
    Value holder = holderOf(s, parts);
    if (!holder.isNull()) rt::reflect::setProperty(holder, parts.back(), at(a, 2));
    return Value(true);
  }));
  // lua musicFadeIn: Old form (in debug mode it says so on screen): fades the music in over seconds; use soundFadeIn.
  lua.addCallback("musicFadeIn", fn("musicFadeIn", [](rt::Args a) {
    pixie::PxSound* music = pixie::PxG::sound ? pixie::PxG::sound->music.get() : nullptr;
    if (!music) throw rt::NullReference();
    music->fadeIn(number(a, 0), number(a, 1, 0), number(a, 2, 1));
    deprecated("musicFadeIn", "soundFadeIn", ".");
    return Value();
  }));
  // lua musicFadeOut: Old form (in debug mode it says so on screen): fades the music out over seconds; use
  //   soundFadeOut.
  lua.addCallback("musicFadeOut", fn("musicFadeOut", [](rt::Args a) {
    pixie::PxSound* music = pixie::PxG::sound ? pixie::PxG::sound->music.get() : nullptr;
    if (!music) throw rt::NullReference();
    music->fadeOut(number(a, 0), number(a, 1, 0));
    deprecated("musicFadeOut", "soundFadeOut", ".");
    return Value();
  }));
}

}  // namespace game

RT_STATIC_REFLECT(game::DeprecatedFunctions, "kelvolua.DeprecatedFunctions") {
  c.staticMethod("implement", &game::luaapi::implementOn<game::DeprecatedFunctions>);
}
