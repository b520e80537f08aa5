/*
 * Shows a message at full strength, counts its time down and fades it out. show() sets the text,
 * the colour and `remaining`; after that update() alone drives the line, so the fade advances only
 * while the line is being updated.
 */
#include "source/states/editors/EditorStatusLine.h"

#include <algorithm>

#include "pixie/PxG.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/Log.h"
#include "source/backend/Paths.h"

namespace game {

EditorStatusLine::EditorStatusLine(double y) : pixie::PxText(0, y, pixie::PxG::width, "", 16) {
  setFormat(Paths::font("arcade.ttf"), 16, OK_COLOR, std::string("center"), pixie::PxTextBorderStyle::OUTLINE,
            int32_t(0xFF000000));
  borderSize = 1.5;
  scrollFactor->set(0, 0);
  set_visible(false);
}

void EditorStatusLine::show(const std::string& text, bool error) {
  message = text;
  isError = error;
  // With the default 4.0 seconds this starts at 4.5; a new message replaces whatever time the old
  // one had left.
  remaining = showSeconds + FADE_SECONDS;
  set_text(text);
  set_color(error ? ERROR_COLOR : OK_COLOR);
  set_alpha(1);
  set_visible(!text.empty());
  // The console hears what the line says, as it hears the dialogs' trace lines.
  if (!text.empty()) RT_TRACE("Editor: " + text);
}

void EditorStatusLine::update(double elapsed) {
  if (remaining > 0) {
    remaining = std::max(0.0, remaining - elapsed);
    // The quotient stays above 1 until the last half second: 4.5 left gives 9, cut to 1, while
    // 0.25 left gives 0.5.
    set_alpha(std::min(1.0, remaining / FADE_SECONDS));
    // The clamp above ends the countdown at exactly 0, so this runs once per message.
    if (remaining == 0) {
      message.clear();
      set_visible(false);
    }
  }
  pixie::PxText::update(elapsed);
}

}  // namespace game

using game::EditorStatusLine;

RT_REFLECT(EditorStatusLine, "states.editors.EditorStatusLine") {
  c.field("message", &EditorStatusLine::message)
      .field("isError", &EditorStatusLine::isError)
      .field("remaining", &EditorStatusLine::remaining)
      .field("showSeconds", &EditorStatusLine::showSeconds)
      .method("show", &EditorStatusLine::show, {rt::Value(false)})
      .method("update", &EditorStatusLine::update)
      .constructor<double>({rt::Value(0.0)});
}
