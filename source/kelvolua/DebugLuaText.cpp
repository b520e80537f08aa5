/*
 * Runs one on-screen script message from countdown to fade to death, and gives the message service
 * a hook that reuses dead lines before making new ones.
 */
#include "source/kelvolua/DebugLuaText.h"

#include "pixie/PxG.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/Paths.h"
#include "source/backend/ScriptMessages.h"

namespace game {

DebugLuaText::DebugLuaText() : pixie::PxText(10, 10, 0, "", 16) {
  // Twenty less than the screen, which with x at 10 leaves equal margins.
  set_fieldWidth(pixie::PxG::width - 20);
  setFormat(Paths::font("arcade.ttf"), 16, int32_t(0xFFFFFFFF), "left", pixie::PxTextBorderStyle::OUTLINE,
            int32_t(0xFF000000));
  set_borderSize(1);
  scrollFactor.set(0, 0);
}

void DebugLuaText::update(double elapsed) {
  pixie::PxText::update(elapsed);
  disableTime -= elapsed;
  if (disableTime < 0) {
    disableTime = 0;
    set_alpha(0);
  } else if (disableTime < 1) {
    // The seconds left serve as the alpha: 0.25 left is a quarter visible.
    set_alpha(disableTime);
  }
  if (alpha == 0 || y >= pixie::PxG::height) kill();
}

namespace {

// A dead line of the group again, or a new one, with its full time.
rt::Ref<pixie::PxText> recycleLine(pixie::PxTypedGroup& lines) {
  rt::Ref<pixie::PxBasic> made = lines.recycle(rt::Value(&DebugLuaText::staticClass()));
  auto* line = made ? made->as<DebugLuaText>() : nullptr;
  if (!line) return nullptr;
  // A reused line still has its spent timer and would die again on its next update without this.
  line->disableTime = 6;
  return rt::Ref<pixie::PxText>(line);
}

// Exists for its initialiser, which sets the hook during static initialisation.
[[maybe_unused]] const bool enrolled = [] {
  ScriptMessages::lineMaker = &recycleLine;
  return true;
}();

}  // namespace

}  // namespace game

using game::DebugLuaText;

RT_REFLECT(DebugLuaText, "kelvolua.DebugLuaText") {
  c.field("disableTime", &DebugLuaText::disableTime).constructor<>();
}
