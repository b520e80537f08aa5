// PxUIInput: what the widget kit's widgets share about the pointer and the
// keyboard: which widget is top-most under the pointer, which text field has
// the focus, and the chrome (boxes drawn by code, the kit's pixel font).
//
// Pointer. In every update a widget lists the sprites it can be clicked on
// (`track`), each with a part number of its own. Update order is draw order,
// so an area listed later lies over the ones listed before it. A query
// (`partUnderMouse`) answers from the areas of the previous step, tested
// against the pointer of this one, in each area's own cameras with its
// scroll factor: a widget takes the pointer only when one of its areas is
// the top-most under it. A button (PxTypedButton) lists itself too and
// ignores the pointer while another widget's area lies over it, which is how
// an open drop-down list shields what was added before it.
//
// Focus. One text field at a time has the focus. SDL's text input is on only
// while one has it. A field that was not updated in the previous step (its
// page hidden, its state under a substate) loses it at the start of the
// next. The focused field gets the stage's key-down and text-input events as
// they arrive, before the next update; the keyboard manager still sees the
// keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pixie/PxSprite.h"
#include "runtime/Object.h"

namespace prism {
class Event;
}  // namespace prism

namespace pixie {

class PxInputText;
class PxText;

class PX_PIXIE_API PxUIInput {
  RT_STATIC_CLASS(PxUIInput)

 public:
  // The kit's font (an installed pixel font, crisp at size 8) and its look.
  static const char* const FONT_FILE;
  static std::string font();
  // A text sprite in the kit's font.
  static rt::Ref<PxText> makeLabel(double x, double y, double width, const std::string& text, int32_t size = 8,
                                   int32_t color = int32_t(0xFF000000));
  // Gives the sprite a box graphic: a one-pixel border around a fill. Boxes of
  // one size and colours share one graphic.
  static void drawBox(PxSprite* sprite, int32_t width, int32_t height, int32_t fill, int32_t border);

  // Pointer areas.
  static void track(const rt::Object* owner, PxSprite* area, int32_t part = 0);
  // The part of the owner's top-most area under the pointer, -1 when another
  // widget's area is over the pointer or none of the owner's is.
  static int32_t partUnderMouse(const rt::Object* owner);
  // Another widget's area is the top-most under the pointer.
  static bool shielded(const rt::Object* owner);
  // Left mouse button states (false without a mouse). A press and release
  // that come between two updates show as a press in the next update and a
  // release in the one after (the button record keeps the tap).
  static bool mousePressBegan();
  static bool mouseJustPressed();
  static bool mouseJustReleased();
  static bool mousePressed();
  static int32_t mouseWheel();
  // A click of the left button on one of the owner's parts: the press began
  // on it and the release ends on it. `pressed` is the owner's own memory of
  // where the press began (-1 for none). The part, or -1.
  static int32_t clickedPart(const rt::Object* owner, int32_t& pressed);

  // Focus.
  static PxInputText* focus() { return focus_; }
  static void setFocus(PxInputText* field);  // null takes it away
  static void blur(PxInputText* field);       // takes it from that field only
  static void updated(PxInputText* field);    // the field ran its update in this step
  // The number of steps begun (the kit counts them at each step's start).
  static uint64_t step() { return step_; }
  // Starts a step: areas of the last step become the ones queried, and a
  // focused field that missed it loses the focus. The engine's pre-update
  // signal runs it; tests that drive widgets by hand may call it.
  static void beginStep();
  // Forgets every area and the focus (a test's or a game's reset).
  static void reset();

 private:
  struct Area {
    const rt::Object* owner;
    rt::Ref<PxSprite> sprite;
    int32_t part;
  };
  static void hook();
  static void resolve();
  static void listen(bool on);
  static void onKey(prism::Event* e);
  static void onText(prism::Event* e);

  // Never destroyed: sprites must not go during the program's exit, after the engine's pools.
  static std::vector<Area>& areas_;
  static std::vector<Area>& lastAreas_;
  static const rt::Object* topOwner_;
  static int32_t topPart_;
  static uint64_t step_, resolvedStep_;
  static PxInputText* focus_;
  static uint64_t focusUpdatedStep_;
  static const void* hookedSignals_;
};

}  // namespace pixie
