#include "source/kelvolua/TextFunctions.h"

#include "pixie/PxCamera.h"
#include "pixie/text/PxText.h"
#include "runtime/ScriptView.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Paths.h"
#include "source/kelvolua/LuaApi.h"
#include "source/kelvolua/LuaArgs.h"
#include "source/states/PlayState.h"

namespace game {

using namespace luaargs;
using luaapi::fn;
using luaapi::play;
using luaapi::trace;
using pixie::PxText;
using rt::StringTools;
using rt::Value;

namespace {

// The text of a tag (or a text field of the play state); a message under
// the function's name when there is none.
PxText* found(const char* func, const std::string& tag) {
  PxText* t = LuaUtils::getTextObject(tag);
  if (!t) trace(std::string(func) + ": Object " + tag + " doesn't exist!");
  return t;
}

int32_t colour(rt::Args a, size_t i) { return CoolUtil::colorFromString(text(a, i)); }

using Setter = void (*)(PxText&, rt::Args);

struct TextSetter {
  const char* name;
  Setter apply;
};

// lua setTextString: Sets the text a text (by tag, or a text of the play state) shows.
// lua setTextSize: Sets a text's font size.
// lua setTextWidth: Sets a text's field width.
// lua setTextHeight: Sets a text's field height.
// lua setTextAutoSize: Sets whether a text's field grows with its text.
// lua setTextBorder: Sets a text's border: its size (0: none), colour (hex text) and style ('outline', 'shadow', ...).
// lua setTextColor: Sets a text's colour (hex text).
// lua setTextFont: Sets a text's font from `fonts/`.
// lua setTextItalic: Sets whether a text is italic.
// lua setTextAlignment: Sets a text's alignment: 'left', 'center' or 'right'.
const TextSetter kSetters[] = {
    {"setTextString", [](PxText& t, rt::Args a) { t.set_text(text(a, 1)); }},
    {"setTextSize", [](PxText& t, rt::Args a) { t.set_size(integer(a, 1)); }},
    {"setTextWidth", [](PxText& t, rt::Args a) { t.set_fieldWidth(number(a, 1)); }},
    {"setTextHeight", [](PxText& t, rt::Args a) { t.set_fieldHeight(number(a, 1)); }},
    {"setTextAutoSize", [](PxText& t, rt::Args a) { t.set_autoSize(flag(a, 1)); }},
    {"setTextBorder",
     [](PxText& t, rt::Args a) {
       double size = number(a, 1);
       CoolUtil::setTextBorderFromString(&t, size > 0 ? text(a, 3, "outline") : std::string("none"));
       if (size > 0) t.set_borderSize(size);
       t.set_borderColor(colour(a, 2));
     }},
    {"setTextColor", [](PxText& t, rt::Args a) { t.set_color(colour(a, 1)); }},
    {"setTextFont", [](PxText& t, rt::Args a) { t.set_font(Paths::font(text(a, 1))); }},
    {"setTextItalic", [](PxText& t, rt::Args a) { t.set_italic(flag(a, 1)); }},
    {"setTextAlignment",
     [](PxText& t, rt::Args a) {
       std::string align = StringTools::trim(StringTools::toLowerCase(text(a, 1, "left")));
       t.set_alignment(align == "center" || align == "right" ? align : std::string("left"));
     }},
};

}  // namespace

void TextFunctions::implement(BravioLua& lua) {
  // lua makeLuaText: Makes a text under a tag (its text, field width, x, y) on the HUD camera, white with a black
  //   outline; addLuaText shows it.
  lua.addCallback("makeLuaText", fn("makeLuaText", [](rt::Args a) {
    std::string tag = StringTools::replace(text(a, 0), ".", "");
    LuaUtils::resetTextTag(tag);
    PlayState& ps = play();
    auto t = rt::make<PxText>(number(a, 3), number(a, 4), double(integer(a, 2)), text(a, 1), 16);
    rt::ScriptView::noteMade(t.get());
    t->setFormat(Paths::font("arcade.ttf"), 16, int32_t(0xFFFFFFFF), std::string("center"),
                 pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
    t->set_cameras(rt::make<rt::Array>(std::vector<Value>{Value(ps.camHUD)}));
    t->scrollFactor.set(0, 0);
    t->set_borderSize(2);
    ps.modchartTexts->set(Value(tag), Value(t));
    return Value();
  }));
  for (const TextSetter& s : kSetters)
    lua.addCallback(s.name, fn(s.name, [s](rt::Args a) {
      PxText* t = found(s.name, text(a, 0));
      if (!t) return Value(false);
      s.apply(*t, a);
      return Value(true);
    }));
  // lua getTextString: Gives the text a text shows.
  lua.addCallback("getTextString", fn("getTextString", [](rt::Args a) {
    std::string tag = text(a, 0);
    PxText* t = LuaUtils::getTextObject(tag);
    if (!t) {
      trace("getTextString: Object " + tag + " doesn't exist!");
      return Value();
    }
    return Value(t->text);
  }));
  // lua getTextSize: Gives a text's font size (-1 when there is no such text).
  lua.addCallback("getTextSize", fn("getTextSize", [](rt::Args a) {
    PxText* t = found("getTextSize", text(a, 0));
    return t ? Value(t->get_size()) : Value(-1);
  }));
  // lua getTextFont: Gives a text's font.
  lua.addCallback("getTextFont", fn("getTextFont", [](rt::Args a) {
    PxText* t = found("getTextFont", text(a, 0));
    return t ? Value(t->get_font()) : Value();
  }));
  // lua getTextWidth: Gives a text's field width.
  lua.addCallback("getTextWidth", fn("getTextWidth", [](rt::Args a) {
    PxText* t = found("getTextWidth", text(a, 0));
    return t ? Value(t->get_fieldWidth()) : Value(0);
  }));
  // lua addLuaText: Shows a text made by makeLuaText, over what the play state shows.
  lua.addCallback("addLuaText", fn("addLuaText", [](rt::Args a) {
    Value t = play().modchartTexts->get(Value(text(a, 0)));
    auto* text = t.objectAs<PxText>();
    if (!text) return Value();
    auto* target = LuaUtils::getTargetInstance().objectAs<pixie::PxTypedGroup>();
    if (!target) throw rt::NullReference();
    target->add(rt::Ref<pixie::PxBasic>(text));
    return Value();
  }));
  // lua removeLuaText: Takes the tagged text off the screen and destroys it (false second: only takes it off, to add
  //   again).
  lua.addCallback("removeLuaText", fn("removeLuaText", [](rt::Args a) {
    std::string tag = text(a, 0);
    bool destroy = flag(a, 1, true);
    PlayState& ps = play();
    rt::Ref<PxText> t(ps.modchartTexts->get(Value(tag)).objectAs<PxText>());
    if (!t) return Value();
    if (destroy) t->kill();
    if (auto* target = LuaUtils::getTargetInstance().objectAs<pixie::PxTypedGroup>()) target->remove(t, true);
    if (destroy) {
      // A script puts what it likes under a tag: only objects its own mod made are destroyed.
      if (rt::ScriptView::reachesOwn(t.get())) t->destroy();
      ps.modchartTexts->remove(Value(tag));
    }
    return Value();
  }));
}

}  // namespace game

RT_STATIC_REFLECT(game::TextFunctions, "kelvolua.TextFunctions") {
  c.staticMethod("implement", &game::luaapi::implementOn<game::TextFunctions>);
}
