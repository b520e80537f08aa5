// Interaction: the debugger's "Tools" window and the shared brain of the
// interaction tools. It owns the tools and lays their buttons out, switches
// the active tool, turns the stage's pointer and key events into per-frame
// flags and key queries, keeps the pointer's world position, owns the
// selection, finds game objects under a point or inside an area, outlines
// the selection after each drawn frame, and shows the active tool's cursor
// in place of the system cursor.
//
// Events only set flags and map entries that the next active `update` reads.
// Outlines are drawn on the overlay's own vector surface when the engine
// renders by tiles (a sprite over the whole stage in the debugger's
// container, drawing in game pixels) and on the engine's scratch surface,
// then into the main camera's buffer, when it renders by blitting.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/PxPointer.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/debug/Window.h"
#include "prism/display/Graphics.h"
#include "prism/display/Sprite.h"
#include "prism/events/Event.h"

namespace prism {
class Stage;
class DisplayObject;
}  // namespace prism

namespace pixie {

class PxObject;
class PxRect;
class PxState;
class Tool;

class PX_PIXIE_API Interaction : public Window {
  RT_CLASS(Interaction, Window)

 public:
  using Items = std::vector<rt::Ref<PxObject>>;

  static constexpr int32_t BUTTONS_PER_LINE = 2;
  static constexpr int32_t SPACING = 25;
  static constexpr int32_t PADDING = 10;

  explicit Interaction(rt::Ref<prism::Sprite> container);
  ~Interaction() override;

  rt::Ref<Tool> activeTool;
  rt::Ref<PxTypedGroup> selectedItems;
  PxPoint pixiePointer;
  bool pointerJustPressed = false;
  bool pointerJustReleased = false;
  bool pointerPressed = false;
  bool shouldDrawItemsSelection = true;
  bool macKeyboard = false;
  rt::Ref<prism::Sprite> _container;
  rt::Ref<prism::Sprite> _customCursor;
  std::vector<rt::Ref<Tool>> _tools;
  int32_t _turn = 2;
  std::unordered_map<int32_t, bool> _keysDown;
  std::unordered_map<int32_t, int32_t> _keysUp;
  bool _wasMouseVisible = false;
  bool _wasUsingSystemCursor = false;
  bool _debuggerInteraction = false;
  rt::Ref<PxPointer> _pixiePointer;
  // The surface outlines are drawn on when the engine renders by tiles.
  rt::Ref<prism::Sprite> _overlay;

  void destroy() override;
  void toggleVisible() override;
  void update() override;
  bool isActive() const;
  bool isInUse() const;

  // Tools.
  void addTool(rt::Ref<Tool> tool);
  void removeTool(const rt::Ref<Tool>& tool);
  // The first registered tool of that class (or a subclass of it), or null.
  Tool* getTool(const rt::ClassInfo& cls) const;
  template <class T>
  T* getTool() const {
    return static_cast<T*>(getTool(T::staticClass()));
  }
  void setActiveTool(rt::Ref<Tool> tool);
  int32_t countToolsWithUIButton() const;
  void autoResize() { resizeByTotal(countToolsWithUIButton()); }
  void resizeByTotal(int32_t total);

  // Input for the tools.
  bool keyPressed(int32_t keyCode) const;
  bool keyJustPressed(int32_t keyCode) const;

  // Selection and finding.
  void clearSelection();
  Items getItemsWithinState(PxState* state, PxRect* area);
  void addItemsWithinState(Items& items, PxState* state, PxRect* area);
  void addItemsWithinArea(Items& items, const std::vector<PxTypedGroup::Member>& members, PxRect* area);
  rt::Ref<PxObject> getTopItemWithinState(PxState* state, PxRect* area);
  rt::Ref<PxObject> getTopItemWithinArea(const std::vector<PxTypedGroup::Member>& members, PxRect* area);
  void findItemsWithinState(Items& items, PxState* state, PxRect* area) { addItemsWithinState(items, state, area); }
  void findItemsWithinArea(Items& items, const std::vector<PxTypedGroup::Member>& members, PxRect* area) {
    addItemsWithinArea(items, members, area);
  }

  // Where an object shows in the main camera's view: its position less the
  // camera's scroll times the object's own scroll factor. Finding, outlines
  // and the transform tool go by it, so an object that does not scroll with
  // the camera (a menu item, a score text) is found and outlined where it is
  // drawn.
  static void viewPosition(PxObject& object, double& x, double& y);
  // A box of the main camera's view moved to where it shows on the surface
  // the outlines are drawn on: in the tile mode that is the game's screen,
  // where the camera draws its view zoomed about its centre; in the
  // blitting mode the camera's own buffer, which the camera zooms itself.
  static void viewToSurface(double& x, double& y, double& w, double& h);

  // Drawing and cursors.
  prism::Graphics* getDebugGraphics();
  // In the blitting render mode, draws the scratch surface into the main
  // camera's buffer; in the tile mode the overlay shows by itself.
  static void drawScratchIntoCamera();
  void drawItemsSelection();
  void registerCustomCursor(const std::string& name, rt::Ref<prism::BitmapData> icon);
  void updateCustomCursors();
  void saveSystemCursorInfo();
  void restoreSystemCursor();
  void setSystemCursorVisibility(bool status);
  void setToolsCursorVisibility(bool status);

  // The listeners; public so tests can hand them events directly.
  void updateMouse(const prism::Event& event);
  void handleMouseClick(const prism::Event& event);
  void handleKeyEvent(const prism::Event& event);
  void handleMouseInDebugger(prism::Event& event);
  void postDraw();
  void handleDebuggerVisibilityChanged();
  static bool belongsToDebugger(const prism::DisplayObject* object);

 private:
  enum Listener { MOVE, CLICK, KEY, IN_DEBUGGER, POST_DRAW, VISIBILITY, LISTENER_COUNT };
  void removeListeners();
  void placeOverlay();

  std::array<rt::Ref<rt::Function>, LISTENER_COUNT> listeners_;
  rt::Ref<prism::Stage> stage_;
  bool listening_ = false;
};

}  // namespace pixie
