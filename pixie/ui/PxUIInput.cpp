/*
 * Collects clickable areas in one list while a second, filled during the previous step, answers
 * the queries; beginStep swaps the two. The first query of a step searches that second list and
 * stores the winner, which partUnderMouse, shielded and clickedPart then share. Focus is one plain
 * pointer that changes hands in setFocus, which also attaches or removes the stage listeners. All
 * state is static, so every widget works on the same lists and the same focus.
 */
#include "pixie/ui/PxUIInput.h"


#include "keel/Window.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/mouse/PxMouseButton.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxInputText.h"
#include "prism/display/Stage.h"
#include "prism/events/KeyboardEvent.h"
#include "prism/events/TextEvent.h"
#include "prism/geom/Rectangle.h"
#include "prism/text/Font.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/FileSystem.h"

namespace pixie {

RT_STATIC_REFLECT(PxUIInput, "pixie.ui.PxUIInput") {
  c.staticMethod("font", &PxUIInput::font)
      .staticMethod("beginStep", &PxUIInput::beginStep)
      .staticMethod("reset", &PxUIInput::reset)
      .staticMethod("mousePressBegan", &PxUIInput::mousePressBegan)
      .staticMethod("mouseJustPressed", &PxUIInput::mouseJustPressed)
      .staticMethod("mouseJustReleased", &PxUIInput::mouseJustReleased)
      .staticMethod("mousePressed", &PxUIInput::mousePressed)
      .staticMethod("mouseWheel", &PxUIInput::mouseWheel)
      .staticProperty("focus", [] { return rt::Ref<PxInputText>(PxUIInput::focus()); }, nullptr);
}

const char* const PxUIInput::FONT_FILE = "/usr/share/fonts/truetype/misaki/misaki_gothic_2nd.ttf";

std::vector<PxUIInput::Area>& PxUIInput::areas_ = *new std::vector<PxUIInput::Area>;
std::vector<PxUIInput::Area>& PxUIInput::lastAreas_ = *new std::vector<PxUIInput::Area>;
const rt::Object* PxUIInput::topOwner_ = nullptr;
int32_t PxUIInput::topPart_ = -1;
// resolvedStep_ starts at the largest value, which differs from step 0, so the very first query
// does search.
uint64_t PxUIInput::step_ = 0, PxUIInput::resolvedStep_ = ~uint64_t(0);
PxInputText* PxUIInput::focus_ = nullptr;
uint64_t PxUIInput::focusUpdatedStep_ = 0;
// Kept only to compare addresses, so that hook() notices when PxG::signals is a different object.
const void* PxUIInput::hookedSignals_ = nullptr;

namespace {
// The listener is stored because removeEventListener must be given the same function object that
// was added.
rt::Ref<rt::Function>& keyListener() {
  static auto* f = new rt::Ref<rt::Function>;
  return *f;
}
rt::Ref<rt::Function>& textListener() {
  static auto* f = new rt::Ref<rt::Function>;
  return *f;
}
// Held, so that the listeners can be taken off even after the stage shut down.
rt::Ref<prism::Stage>& listenStage() {
  static auto* s = new rt::Ref<prism::Stage>;
  return *s;
}
}  // namespace

// The result is kept for the whole run, a failed lookup included: a font file that appears later
// is not picked up.
std::string PxUIInput::font() {
  // Registered once; without the font installed the engine's default is used.
  static const std::string name = [] {
    if (!rt::FileSystem::exists(FONT_FILE)) return std::string();
    rt::Ref<prism::Font> f = prism::Font::fromFile(FONT_FILE);
    if (!f) return std::string();
    prism::Font::registerFont(f);
    return f->fontName;
  }();
  return name;
}

rt::Ref<PxText> PxUIInput::makeLabel(double x, double y, double width, const std::string& text, int32_t size,
                                     int32_t color) {
  auto t = rt::make<PxText>(x, y, width, text, size);
  const std::string f = font();
  t->setFormat(f.empty() ? std::optional<std::string>() : std::optional<std::string>(f), size, color);
  t->antialiasing = false;
  return t;
}

// Sprites with the same key share pixels, so the key must hold everything that changes the
// picture. Sizes below 1 are raised to 1, and a box of 2 pixels or less in either direction is all
// border.
void PxUIInput::drawBox(PxSprite* sprite, int32_t width, int32_t height, int32_t fill, int32_t border) {
  if (!sprite) return;
  width = std::max(width, 1);
  height = std::max(height, 1);
  std::string key = "pxui:box:" + std::to_string(width) + "x" + std::to_string(height) + ":" +
                    std::to_string(uint32_t(fill)) + ":" + std::to_string(uint32_t(border));
  // Asked before makeGraphic, which puts the key in the cache. Only a new graphic, so far all
  // border colour, needs its inside filled: an 18x18 box gets a 16x16 fill at (1, 1).
  const bool had = PxG::bitmap && PxG::bitmap->checkCache(key);
  sprite->makeGraphic(width, height, border, false, key);
  if (!had && width > 2 && height > 2) {
    if (rt::Ref<prism::BitmapData> px = sprite->get_pixels()) {
      prism::Rectangle inner(1, 1, width - 2, height - 2);
      px->fillRect(&inner, uint32_t(fill));
    }
  }
  sprite->antialiasing = false;
  sprite->dirty = true;
}

// ---- pointer ----

void PxUIInput::hook() {
  // track calls this every time, so the listener is added once for each signals object, not once
  // for each area.
  if (!PxG::signals || hookedSignals_ == PxG::signals.get()) return;
  hookedSignals_ = PxG::signals.get();
  PxG::signals->preUpdate.add(rt::fn([](rt::Args) -> rt::Value {
    beginStep();
    return {};
  }));
}

// The sprite is held by reference until its list is cleared, but the owner is a bare address that
// is only compared, so listing a widget does not keep it alive.
void PxUIInput::track(const rt::Object* owner, PxSprite* area, int32_t part) {
  if (!owner || !area) return;
  hook();
  if (areas_.capacity() == 0) areas_.reserve(256);
  // Steps begin on the engine's pre-update signal; should it not run, the
  // list must not grow without end.
  if (areas_.size() >= 8192) areas_.clear();
  areas_.push_back({owner, rt::Ref<PxSprite>(area), part});
}

// Swapping and then clearing reuses both buffers and lets go of the older sprites. For the focus,
// a field last updated in step 7 survives the start of step 8 (7 + 1 < 8 is false) and loses the
// focus at the start of step 9.
void PxUIInput::beginStep() {
  ++step_;
  lastAreas_.swap(areas_);
  areas_.clear();
  if (focus_ && focusUpdatedStep_ + 1 < step_) setFocus(nullptr);
}

void PxUIInput::reset() {
  setFocus(nullptr);
  areas_.clear();
  lastAreas_.clear();
  topOwner_ = nullptr;
  topPart_ = -1;
  // Makes the next query search again, even within the current step.
  resolvedStep_ = ~uint64_t(0);
}

void PxUIInput::resolve() {
  if (resolvedStep_ == step_) return;
  // Set before the search, so that a step with no mouse or no hit is not searched again. Later
  // queries in the step get the same answer, even if sprites move meanwhile.
  resolvedStep_ = step_;
  topOwner_ = nullptr;
  topPart_ = -1;
  if (!PxG::mouse) return;
  // Walks from the last area listed to the first, so the first hit is the top-most and the search
  // can stop there.
  for (size_t i = lastAreas_.size(); i-- > 0;) {
    PxSprite* s = lastAreas_[i].sprite.get();
    // A sprite may have been hidden or taken down since it was listed a step ago; the overlap test
    // below also needs its point and scroll factor.
    if (!s->exists || !s->visible || !s->_point || !s->scrollFactor) continue;
    rt::Ref<rt::Array> cams = s->get_cameras();
    if (!cams) continue;
    for (const rt::Value& v : cams->items) {
      PxCamera* cam = v.objectAs<PxCamera>();
      if (!cam) continue;
      PxPoint world = PxG::mouse->getWorldPosition(cam, s->_point);
      if (s->overlapsPoint(world, true, cam)) {
        topOwner_ = lastAreas_[i].owner;
        topPart_ = lastAreas_[i].part;
        return;
      }
    }
  }
}

int32_t PxUIInput::partUnderMouse(const rt::Object* owner) {
  resolve();
  return owner && topOwner_ == owner ? topPart_ : -1;
}

bool PxUIInput::shielded(const rt::Object* owner) {
  resolve();
  return topOwner_ && topOwner_ != owner;
}

namespace {
// Gives null without a mouse, so callers that got a button may use PxG::mouse.
PxMouseButton* left() { return PxG::mouse ? PxMouseButton::getByID(PxMouseButton::LEFT) : nullptr; }
}  // namespace

bool PxUIInput::mousePressBegan() { return mouseJustPressed(); }

bool PxUIInput::mouseJustPressed() {
  PxMouseButton* b = left();
  return b && PxG::mouse->enabled && b->get_justPressed();
}
bool PxUIInput::mouseJustReleased() {
  PxMouseButton* b = left();
  return b && PxG::mouse->enabled && b->get_justReleased();
}
bool PxUIInput::mousePressed() {
  PxMouseButton* b = left();
  return b && PxG::mouse->enabled && b->get_pressed();
}
// Call it in every update, or a press goes unseen. A press on part 0 stores 0; a release over 0
// then returns 0, one over 100 returns -1. Any release clears the memory, and a press outside the
// owner stores -1.
int32_t PxUIInput::clickedPart(const rt::Object* owner, int32_t& pressed) {
  const int32_t part = partUnderMouse(owner);
  if (mousePressBegan()) pressed = part;
  if (!mouseJustReleased()) return -1;
  const int32_t began = pressed;
  pressed = -1;
  return began >= 0 && began == part ? part : -1;
}

int32_t PxUIInput::mouseWheel() { return PxG::mouse && PxG::mouse->enabled ? PxG::mouse->wheel : 0; }

// ---- focus ----

void PxUIInput::listen(bool on) {
  prism::Stage* stage = PxG::game ? PxG::get_stage() : nullptr;
  // Detaches when turned off or when the game's stage is another one than the one listened to; the
  // code below then attaches to the new stage. A repeated call for the same stage changes nothing.
  if (listenStage() && (!on || listenStage().get() != stage)) {
    listenStage()->removeEventListener(prism::KeyboardEvent::KEY_DOWN, keyListener());
    listenStage()->removeEventListener(prism::TextEvent::TEXT_INPUT, textListener());
    if (keel::Window* w = listenStage()->window()) w->set_textInput(false);
    listenStage() = nullptr;
  }
  if (!on || !stage || listenStage().get() == stage) return;
  listenStage() = rt::Ref<prism::Stage>(stage);
  if (!keyListener()) keyListener() = prism::EventDispatcher::listenerFor([](prism::Event& e) { onKey(&e); });
  if (!textListener()) textListener() = prism::EventDispatcher::listenerFor([](prism::Event& e) { onText(&e); });
  stage->addEventListener(prism::KeyboardEvent::KEY_DOWN, keyListener());
  stage->addEventListener(prism::TextEvent::TEXT_INPUT, textListener());
  if (keel::Window* w = stage->window()) w->set_textInput(true);
}

void PxUIInput::setFocus(PxInputText* field) {
  if (field == focus_) {
    // Asking for the focus again counts as an update, so the field keeps it through the next
    // beginStep.
    if (field) focusUpdatedStep_ = step_;
    return;
  }
  PxInputText* old = focus_;
  // Changed before either field is told, so a handler that reads focus() sees the new holder.
  focus_ = field;
  focusUpdatedStep_ = step_;
  if (old) old->focusChanged(false);
  if (focus_ != field) return;  // the old field's handler moved the focus on
  listen(field != nullptr);
  if (field) field->focusChanged(true);
}

void PxUIInput::blur(PxInputText* field) {
  if (field && focus_ == field) setFocus(nullptr);
}

void PxUIInput::updated(PxInputText* field) {
  if (field && focus_ == field) focusUpdatedStep_ = step_;
}

void PxUIInput::onKey(prism::Event* e) {
  auto* k = e ? e->as<prism::KeyboardEvent>() : nullptr;
  if (!k || !focus_) return;
  // Handling the key may drop the field's last other reference; this one keeps it alive until
  // keyDown returns. Ctrl and Command count as the same modifier.
  rt::Ref<PxInputText> keep(focus_);
  keep->keyDown(k->keyCode, k->ctrlKey || k->commandKey);
}

void PxUIInput::onText(prism::Event* e) {
  auto* t = e ? e->as<prism::TextEvent>() : nullptr;
  if (!t || !focus_) return;
  rt::Ref<PxInputText> keep(focus_);
  keep->typed(t->text);
}

}  // namespace pixie
