/*
 * Fills one text field with the lines of a watch front end. Each update of a visible window passes
 * the pointer position on, asks for the lines, fits the field to the window and replaces the text
 * if it changed.
 */
#include "pixie/system/debug/watch/WatchWindow.h"

#include "pixie/system/debug/DebuggerUtil.h"
#include "pixie/system/debug/GraphicWatch.h"
#include "prism/display/Stage.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

WatchWindow::WatchWindow(double width, double height, rt::Ref<prism::Rectangle> bounds)
    : Watch("Watch", rt::make<GraphicWatch>(0, 0), width, height, true, std::move(bounds)) {
  rt::Constructing keep(*this);
  _list = DebuggerUtil::createTextField(2, HEADER_HEIGHT + 2);
  _list->set_multiline(true);
  _list->set_autoSize("none");
  addChildAt(_list, getChildIndex(_title.get()) + 1);
}

void WatchWindow::update() {
  if (!source || !visible || !_list) return;
  // Set before lines() is called, so that the source already has this frame's position. Off the
  // stage the last position stays.
  if (prism::Stage* st = stage()) {
    source->mouseX = st->get_mouseX();
    source->mouseY = st->get_mouseY();
  }
  std::string text;
  for (const std::string& line : source->lines(precision)) text += (text.empty() ? "" : "\n") + line;
  _list->set_width(_width - 4);
  // In a window shorter than its header and margins the height stops at 0 instead of going
  // negative.
  _list->set_height(std::max(0, _height - HEADER_HEIGHT - 4));
  if (_list->get_text() != text) _list->set_text(text);
}

}  // namespace pixie

using pixie::WatchWindow;
using C = pixie::WatchWindow;

RT_REFLECT(WatchWindow, "pixie.system.debug.watch.WatchWindow") {
  c.field("source", &C::source)
      .field("precision", &C::precision)
      .field("_list", &C::_list)
      .constructor<double, double, rt::Ref<prism::Rectangle>>({rt::Value(300.0), rt::Value(150.0), rt::Value()});
}
