// EditorKit: the small pieces of building and running an editor screen that
// every editor needs alike: labels, tab boxes, buttons that call a C++
// function, the keys read outside the action bindings, and the typing guard.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "pixie/ui/PxUIInputText.h"
#include "runtime/Array.h"
#include "runtime/Function.h"

namespace pixie {
class PxButton;
class PxCamera;
class PxText;
class PxUI;
class PxUITabMenu;
}  // namespace pixie

namespace game {

class PX_GAME_API EditorKit {
  RT_STATIC_CLASS(EditorKit)

 public:
  // The camera list that draws an object on the one camera.
  static rt::Ref<rt::Array> onCamera(const rt::Ref<pixie::PxCamera>& camera);
  // A caption over the preview: the arcade font, white with a black outline,
  // not scrolling; `width` 0 for automatic width.
  static rt::Ref<pixie::PxText> caption(double x, double y, double width, int32_t size, const std::string& align = "left");
  // Labels are dark: they stand on the light pages of the tab boxes.
  static constexpr int32_t LABEL_COLOR = int32_t(0xFF000000);
  // A label of the default size with automatic width.
  static rt::Ref<pixie::PxText> label(double x, double y, const std::string& text);
  // A tab box with one tab per name (name and label alike), stretched across it.
  static rt::Ref<pixie::PxUITabMenu> tabBox(std::initializer_list<const char*> names, double width, double height);
  // The page of a tab, named like it.
  static rt::Ref<pixie::PxUI> page(const rt::Ref<pixie::PxUITabMenu>& box, const std::string& name);
  static rt::Ref<pixie::PxButton> button(double x, double y, const std::string& text, std::function<void()> onClick);
  static rt::Ref<rt::Function> action(std::function<void()> body);

  // A tab builder called by name before the editor made its tab box: an
  // error naming the editor ("the chart editor").
  static void requireTabBox(const rt::Object* box, const std::string& editor);

  static bool keyJustPressed(int32_t code);
  static bool keyPressed(int32_t code);

  // Whether a text field (any widget's, a stepper's too) has the keyboard focus.
  static bool typing();
  // While a text field (one of these or any other) has the keyboard focus the volume hot keys are
  // off and Enter takes that focus away; true then, and the editor reads
  // none of its own keys this frame. Otherwise the volume keys are back on.
  // A field given as `keepsFocusOnEnter` keeps the focus (Enter is its own).
  static bool typingGuard(const std::vector<rt::Ref<pixie::PxUIInputText>>& fields,
                          const pixie::PxUIInputText* keepsFocusOnEnter = nullptr);
};

}  // namespace game
