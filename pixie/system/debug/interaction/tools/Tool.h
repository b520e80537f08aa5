// Tool: one way of acting on the running game through the debugger's
// interaction window (its brain): a name, optionally a button in the window
// with a tooltip naming the tool and its shortcut, optionally a cursor image.
// The brain calls every tool's `update` once per active frame and `draw`
// after each drawn frame; each tool decides for itself whether to act.
#pragma once

#include <optional>
#include <string>

#include "pixie/system/ui/PxSystemButton.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Sprite.h"

namespace pixie {

class Interaction;

class PX_PIXIE_API Tool : public prism::Sprite {
  RT_CLASS(Tool, prism::Sprite)

 public:
  Tool();
  ~Tool() override;

  rt::Ref<PxSystemButton> button;
  rt::Ref<prism::BitmapData> cursor;
  // The registered cursor to show; empty: the one under the tool's own name.
  std::string cursorInUse;
  std::string _name = "(Unknown tool)";
  std::optional<std::string> _shortcut;
  // The window that owns the tool; it clears this link when it goes.
  Interaction* _brain = nullptr;

  virtual Tool* init(Interaction* brain);
  virtual void update() {}
  virtual void draw() {}
  virtual void activate() {}
  virtual void deactivate() {}
  // Takes the button's tooltip and click handler off, so nothing left on the
  // display refers to the tool.
  virtual void destroy();

  bool isActive() const;
  // The button with a new icon of that image class, faded until the tool is
  // active, with a tooltip of the name and shortcut.
  template <class Icon>
  void setButton() {
    setButton(rt::make<Icon>(0, 0));
  }
  void setButton(rt::Ref<prism::BitmapData> icon);
  void setCursor(rt::Ref<prism::BitmapData> icon);
  void setCursorInUse(const std::string& name) { cursorInUse = name; }
  void useDefaultCursor() {
    if (!cursorInUse.empty()) cursorInUse.clear();
  }
  void onButtonClicked();
  const std::string& getName() const { return _name; }
  // "Name" or "Name (Shortcut)".
  std::string tooltipText() const;
};

}  // namespace pixie
