#include "source/kelvolua/PxAnimateFunctions.h"

#include "pxanimate/PxAnimate.h"
#include "pxanimate/animate/PxAnim.h"
#include "runtime/ScriptView.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Reflect.h"
#include "source/backend/Paths.h"
#include "source/kelvolua/LuaApi.h"
#include "source/kelvolua/LuaArgs.h"
#include "source/kelvolua/ModchartAnimateSprite.h"
#include "source/states/PlayState.h"

namespace game {

using namespace luaargs;
using luaapi::fn;
using luaapi::play;
using pxanimate::PxAnimate;
using rt::StringTools;
using rt::Value;

namespace {

std::optional<std::string> optText(rt::Args a, size_t i) {
  Value v = at(a, i);
  return v.isNull() ? std::nullopt : std::optional<std::string>(v.toString());
}

// The atlas sprite under the tag; null when the tag holds nothing, the
// cast error when it holds something else.
PxAnimate* atlasSprite(const std::string& tag) {
  Value v = play().variables->get(Value(tag));
  if (v.isNull()) return nullptr;
  auto* s = v.objectAs<PxAnimate>();
  if (!s) throw rt::Exception("Invalid Cast");
  return s;
}

void startFirst(PxAnimate& s, const std::string& name) {
  if (!s.anim || s.anim->lastPlayedAnim) return;
  if (auto* m = s.as<ModchartAnimateSprite>())
    m->playAnim(name, true);
  else if (s.animation)
    s.animation->play(name, true);
}

std::vector<int32_t> indicesOf(const Value& v) {
  std::vector<int32_t> out;
  if (v.isNull()) return {0};
  if (v.isArray()) {
    for (const Value& i : v.asArray()->items) out.push_back(i.toInt());
    return out;
  }
  // Read piece by piece: a text of millions of pieces makes no list of texts
  // first (the animation asks the mod's room for its frames).
  const std::string text = StringTools::trim(v.toString());
  const std::string_view all(text);
  for (size_t start = 0;;) {
    const size_t comma = all.find(',', start);
    const bool last = comma == std::string_view::npos;
    out.push_back(rt::number::parseInt(all.substr(start, last ? comma : comma - start)).value_or(0));
    if (last) break;
    start = comma + 1;
  }
  return out;
}

void callByName(const Value& v, const char* name) {
  rt::ClassInfo* c = rt::reflect::classOf(v);
  if (!c || !c->findMethod(name)) throw rt::Exception("Null Function Pointer");
  rt::reflect::callMethod(v, name, {});
}

}  // namespace

void PxAnimateFunctions::implement(BravioLua& lua) {
  // lua makePxAnimateSprite: Makes a sprite for an animation export under a tag at x, y, loading the export folder from
  //   `images/` when named (a shared variable; addInstance shows it).
  lua.addCallback("makePxAnimateSprite", fn("makePxAnimateSprite", [](rt::Args a) {
    std::string tag = StringTools::replace(text(a, 0), ".", "");
    PlayState& ps = play();
    Value old = ps.variables->get(Value(tag));
    if (!old.isNull()) {
      callByName(old, "kill");
      if (auto* b = old.objectAs<pixie::PxBasic>()) ps.remove(rt::Ref<pixie::PxBasic>(b), false);
      callByName(old, "destroy");
    }
    auto sprite = rt::make<ModchartAnimateSprite>(number(a, 1), number(a, 2));
    rt::ScriptView::noteMade(sprite.get());
    if (std::optional<std::string> folder = optText(a, 3)) Paths::loadAnimateAtlas(Value(sprite), Value(*folder));
    ps.variables->set(Value(tag), Value(sprite));
    sprite->active = true;
    return Value();
  }));
  // lua loadAnimateAtlas: Loads an animation export folder from `images/` into the tagged export sprite.
  lua.addCallback("loadAnimateAtlas", fn("loadAnimateAtlas", [](rt::Args a) {
    auto* s = play().variables->get(Value(text(a, 0))).objectAs<PxAnimate>();
    if (s) Paths::loadAnimateAtlas(Value(s), at(a, 1), optText(a, 2), optText(a, 3));
    return Value();
  }));
  // lua addAnimationBySymbol: Adds an export sprite's animation of a symbol (frame rate, looped, x and y offset).
  lua.addCallback("addAnimationBySymbol", fn("addAnimationBySymbol", [](rt::Args a) {
    PxAnimate* s = atlasSprite(text(a, 0));
    if (!s) return Value(false);
    std::string name = text(a, 1);
    if (s->anim)
      s->anim->addBySymbol(name, text(a, 2), number(a, 3, 24), flag(a, 4), number(a, 5), number(a, 6));
    startFirst(*s, name);
    return Value(true);
  }));
  // lua addAnimationBySymbolIndices: Adds an export sprite's animation of a symbol's frames with the numbers listed.
  lua.addCallback("addAnimationBySymbolIndices", fn("addAnimationBySymbolIndices", [](rt::Args a) {
    PxAnimate* s = atlasSprite(text(a, 0));
    if (!s) return Value(false);
    std::string name = text(a, 1);
    if (s->anim)
      s->anim->addBySymbolIndices(name, text(a, 2), indicesOf(at(a, 3)), number(a, 4, 24), flag(a, 5), number(a, 6),
                                  number(a, 7));
    startFirst(*s, name);
    return Value(true);
  }));
}

}  // namespace game

RT_STATIC_REFLECT(game::PxAnimateFunctions, "kelvolua.PxAnimateFunctions") {
  c.staticMethod("implement", &game::luaapi::implementOn<game::PxAnimateFunctions>);
}
