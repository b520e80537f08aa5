/*
 * Provides what the interaction tools share: the link to the brain, the button with its tooltip,
 * and the cursor image. A derived init calls the one here first, then sets its name and shortcut,
 * and only then makes the button and cursor, which use them. A click on the button asks the brain
 * to make the tool active; isActive then compares the brain's active tool with this one.
 */
#include "pixie/system/debug/interaction/tools/Tool.h"

#include <array>

#include "pixie/system/debug/DebuggerUtil.h"
#include "pixie/system/debug/Tooltip.h"
#include "pixie/system/debug/interaction/Interaction.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

Tool::Tool() = default;

Tool::~Tool() {
  if (button) button->upHandler = nullptr;  // its handler refers to this tool
}

Tool* Tool::init(Interaction* brain) {
  _brain = brain;
  return this;
}

// The button pointer is kept, so the destructor can still clear the click handler afterwards.
void Tool::destroy() {
  if (!button) return;
  if (Tooltip::_container) Tooltip::remove(button);
  button->destroy();
}

// A tool without a brain, or one whose brain is hidden, is not active. Callers rely on this: once
// it returns true, _brain is not null.
bool Tool::isActive() const { return _brain && _brain->activeTool.get() == this && _brain->visible; }

// Gives "Mover (Ctrl)" for a tool with a shortcut and plain "Eraser" for one without.
std::string Tool::tooltipText() const { return _shortcut ? _name + " (" + *_shortcut + ")" : _name; }

void Tool::setButton(rt::Ref<prism::BitmapData> icon) {
  button = rt::make<PxSystemButton>(std::move(icon), DebuggerUtil::listener(this, &Tool::onButtonClicked), true);
  button->set_toggled(true);
  // Without a tooltip container yet (the overlay not set up), no tooltip.
  if (Tooltip::_container) Tooltip::add(button, tooltipText());
}

// The image is kept even without a brain, but it is registered only when there is one, under the
// name set at that time.
void Tool::setCursor(rt::Ref<prism::BitmapData> icon) {
  cursor = icon;
  if (_brain) _brain->registerCustomCursor(_name, std::move(icon));
}

void Tool::onButtonClicked() {
  if (_brain) _brain->setActiveTool(rt::Ref<Tool>(this));
}

}  // namespace pixie

using pixie::Tool;

RT_REFLECT(Tool, "pixie.system.debug.interaction.tools.Tool") {
  c.field("button", &Tool::button)
      .field("cursor", &Tool::cursor)
      .field("cursorInUse", &Tool::cursorInUse)
      .field("_name", &Tool::_name)
      .field("_shortcut", &Tool::_shortcut)
      .field("_brain", &Tool::_brain)
      .method("init", &Tool::init)
      .method("update", &Tool::update)
      .method("draw", &Tool::draw)
      .method("activate", &Tool::activate)
      .method("deactivate", &Tool::deactivate)
      .method("destroy", &Tool::destroy)
      .method("isActive", &Tool::isActive)
      .method("setButton",
              [](Tool& t, const rt::Value& icon) {
                // The icon's image class, made as the tools make theirs, or an
                // image already made.
                rt::Ref<prism::BitmapData> image;
                // A class is instantiated with 0, 0, matching the template setButton; a value that
                // is neither a class nor an object leaves the image null.
                if (icon.isClass()) {
                  const std::array<rt::Value, 2> size{rt::Value(0), rt::Value(0)};
                  image = rt::cast<prism::BitmapData>(icon.asClass()->create(size));
                } else if (rt::Object* o = icon.asObject()) {
                  image = rt::Ref<prism::BitmapData>(o->as<prism::BitmapData>());
                }
                t.setButton(std::move(image));
              })
      .method("setCursor", &Tool::setCursor)
      .method("setCursorInUse", &Tool::setCursorInUse)
      .method("useDefaultCursor", &Tool::useDefaultCursor)
      .method("onButtonClicked", &Tool::onButtonClicked)
      .method("getName", &Tool::getName)
      .constructor<>();
}
