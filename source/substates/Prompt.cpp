/*
 * Builds a small message box whose buttons exist from construction on, while the panels and the
 * text are made only when the box opens. A click runs the caller's function, settles the pending
 * yes/no answer and then closes the box; destroying it settles an answer still open as no. The
 * first of these to come wins, since the answer is handed out once. The panels start as plain
 * rectangles whose corners are cut out and repainted from a table of bands.
 */
#include "source/substates/Prompt.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/util/PxAxes.h"
#include "prism/display/BitmapData.h"
#include "prism/geom/Rectangle.h"
#include "pixie/PxCamera.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/mouse/PxMouseButton.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/PathGate.h"

namespace game {

using pixie::PxG;

namespace {
constexpr int32_t kFaceColor = int32_t(0xFF999999);
constexpr int32_t kBorderColor = int32_t(0xFF000000);

// One band of a rounded corner: left x, row offset from the edge, size.
struct Band {
  // For a top corner d is the row itself; for a bottom corner it counts upwards from a base row
  // near the lower edge.
  int32_t x, d, width, height;
};
// Listed from the lowest band up: the first fills rows 8 to 10 from x = 1, the last only row 1
// from x = 8, and row 0 stays empty. The drawing code picks out the first two entries by index
// because they are taller than one row, so the order matters.
constexpr Band kBands[] = {{1, 8, 10, 3}, {2, 6, 9, 2}, {3, 5, 8, 1}, {4, 4, 7, 1},
                           {5, 3, 6, 1},  {6, 2, 5, 1}, {8, 1, 3, 1}};
// Whether the player's pointer was let go over the button in this frame: a
// click as the frame loop saw it, not code calling the button's functions
// (a script's, or one a script handed to a timer), nor a release a script
// wrote into the mouse's button.
bool clickedByPlayer(pixie::PxButton& button) {
  if (rt::PathGate::scriptRunning() || !PxG::mouse || !PxG::mouse->_leftButton ||
      !PxG::mouse->_leftButton->releasedByPlayer())
    return false;
  // The pointer's world position depends on the camera, so it is worked out for each camera of the
  // button, and a hit in one is enough.
  rt::Ref<rt::Array> cams = button.get_cameras();
  if (!cams) return false;
  for (const rt::Value& v : cams->items) {
    auto* camera = v.objectAs<pixie::PxCamera>();
    if (!camera) continue;
    pixie::PxPoint world = PxG::mouse->getWorldPosition(camera);
    const bool over = button.overlapsPoint(world, true, camera);
    // Given back before the test below, so the early return cannot skip it.
    world->put();
    if (over) return true;
  }
  return false;
}

}  // namespace

Prompt::Prompt(std::string promptText, int32_t defaultSelected, rt::Ref<rt::Function> okCallback,
               rt::Ref<rt::Function> cancelCallback, bool acceptOnDefault, std::optional<std::string> option1,
               std::optional<std::string> option2) {
  selected = defaultSelected;
  okc = std::move(okCallback);
  cancelc = std::move(cancelCallback);
  theText = std::move(promptText);
  goAnyway = acceptOnDefault;
  buttons = rt::make<pixie::PxSprite>(473.3, 450);
  // The callbacks are read when clicked, so scripts may replace them meanwhile.
  buttonAccept = rt::make<pixie::PxButton>(473.3, 450, option1 ? *option1 : std::string("OK"),
                                           rt::fn([this](rt::Args) -> rt::Value {
                                             // The local reference keeps the function alive even
                                             // if the call replaces okc. The answer must come
                                             // before the box is destroyed, which would settle it
                                             // as no.
                                             if (rt::Ref<rt::Function> f = okc) f->call({});
                                             if (playerAnswer) answer(clickedByPlayer(*buttonAccept));
                                             close();
                                             return {};
                                           }));
  buttonNo = rt::make<pixie::PxButton>(633.3, 450, option2 ? *option2 : std::string("CANCEL"),
                                       rt::fn([this](rt::Args) -> rt::Value {
                                         if (rt::Ref<rt::Function> f = cancelc) f->call({});
                                         // Cancelling means no whoever triggered it, so the
                                         // pointer is not checked here.
                                         answer(false);
                                         close();
                                         return {};
                                       }));
}

// Empties the member before calling, so a callback that leads back here, for instance by
// destroying the box, finds nothing left to call. The explicit null is needed because a moved-from
// std::function has an unspecified state.
void Prompt::answer(bool yes) {
  std::function<void(bool)> once = std::move(playerAnswer);
  playerAnswer = nullptr;
  if (once) once(yes);
}

void Prompt::create() {
  MusicBeatSubstate::create();
  // On this path the panels stay null and the buttons are never added. Nor is playerAnswer told
  // yes: it stays pending until destroy answers no.
  if (goAnyway) {
    if (rt::Ref<rt::Function> f = okc) f->call({});
    close();
    return;
  }
  panel = rt::make<pixie::PxSprite>(0, 0);
  panelbg = rt::make<pixie::PxSprite>(0, 0);
  makeSelectorGraphic(panel, 300, 150, kFaceColor);
  makeSelectorGraphic(panelbg, 304, 154, kBorderColor);
  for (pixie::PxSprite* p : {panel.get(), panelbg.get()}) {
    p->scrollFactor->set(0, 0);
    p->screenCenter(pixie::PxAxes::XY);
  }
  // Added before the face so that it lies behind it.
  add(panelbg);
  add(panel);
  add(buttonAccept);
  add(buttonNo);

  auto message = rt::make<pixie::PxText>(buttonNo->get_width() * 2, panel->y, 300, theText, 16);
  message->set_alignment("center");
  add(message);
  // Centring on both axes replaces the position passed to the constructor above.
  message->screenCenter(pixie::PxAxes::XY);
  message->scrollFactor->set(0, 0);

  // Both buttons are centred first, then pushed apart by two thirds of the cancel button's width.
  // At 90 pixels wide each moves 60, leaving a gap of 30 between two equal buttons.
  const double shift = buttonNo->get_width() / 1.5;
  buttonAccept->screenCenter(pixie::PxAxes::XY);
  buttonNo->screenCenter(pixie::PxAxes::XY);
  buttonAccept->x -= shift;
  buttonNo->x += shift;
  buttonAccept->y = buttonNo->y = panel->y + panel->get_height() - 30;
}

void Prompt::destroy() {
  answer(false);
  for (rt::Ref<pixie::PxButton>* b : {&buttonAccept, &buttonNo}) {
    // Looked up before the base class tears the group down. Buttons that are members are left to
    // it, so they are not destroyed here as well.
    const bool member = std::find(members.begin(), members.end(), Member(*b)) != members.end();
    if (*b && !member) (*b)->destroy();
  }
  MusicBeatSubstate::destroy();
}

void Prompt::makeSelectorGraphic(rt::Ref<pixie::PxSprite> sprite, int32_t width, int32_t height, int32_t color) {
  if (!sprite) return;
  // A graphic of its own: the corners are drawn into it, and a shared
  // plain rectangle of the same size and colour must stay square.
  sprite->makeGraphic(width, height, color, true);
  rt::Ref<prism::BitmapData> pixels = sprite->get_pixels();
  if (!pixels) return;
  const int32_t c = cornerSize;
  const prism::Rectangle corners[] = {{0, 0, double(c), double(c)},
                                      {double(width - c), 0, double(c), double(c)},
                                      {0, double(height - c), double(c), double(c)},
                                      {double(width - c), double(height - c), double(c), double(c)}};
  // Horizontal and vertical flip for each entry of corners, in the same order: top left, top
  // right, bottom left, bottom right.
  const bool flips[4][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (int i = 0; i < 4; ++i) {
    pixels->fillRect(&corners[i], 0x00000000);
    drawCircleCornerOnSelector(sprite, flips[i][0], flips[i][1], color);
  }
}

void Prompt::drawCircleCornerOnSelector(rt::Ref<pixie::PxSprite> sprite, bool flipX, bool flipY, int32_t color) {
  if (!sprite) return;
  rt::Ref<prism::BitmapData> pixels = sprite->get_pixels();
  if (!pixels) return;
  const int32_t w = int32_t(sprite->get_width()), h = int32_t(sprite->get_height());
  const int32_t antiX = w - cornerSize;
  for (size_t i = 0; i < std::size(kBands); ++i) {
    const Band& b = kBands[i];
    // Rectangles fill downwards from their top row, so a taller band needs a higher base. With h =
    // 150 the first band starts at 147 - 8 = 139 and covers rows 139 to 141, the mirror of rows 8
    // to 10.
    const int32_t a = !flipY ? 0 : i == 0 ? h - 3 : i == 1 ? h - 2 : h - 1;
    // On the right every band starts at the same column, so its width alone shapes the curve. For
    // top corners a is 0, and abs turns -d into row d.
    const prism::Rectangle r(flipX ? antiX : b.x, std::abs(a - b.d), b.width, b.height);
    pixels->fillRect(&r, uint32_t(color));
  }
}

}  // namespace game

using game::Prompt;

RT_REFLECT(Prompt, "substates.Prompt") {
  c.field("selected", &Prompt::selected)
      .field("okc", &Prompt::okc)
      .field("cancelc", &Prompt::cancelc)
      .field("buttons", &Prompt::buttons)
      .field("theText", &Prompt::theText)
      .field("goAnyway", &Prompt::goAnyway)
      .field("UI_box", &Prompt::UI_box)
      .field("panel", &Prompt::panel)
      .field("panelbg", &Prompt::panelbg)
      .field("buttonAccept", &Prompt::buttonAccept)
      .field("buttonNo", &Prompt::buttonNo)
      .field("cornerSize", &Prompt::cornerSize)
      .method("create", &Prompt::create)
      .method("destroy", &Prompt::destroy)
      .method("makeSelectorGraphic", &Prompt::makeSelectorGraphic)
      .method("drawCircleCornerOnSelector", &Prompt::drawCircleCornerOnSelector)
      .constructor<std::string, int32_t, rt::Ref<rt::Function>, rt::Ref<rt::Function>, bool,
                   std::optional<std::string>, std::optional<std::string>>(
          {rt::Value(""), rt::Value(0), rt::Value(), rt::Value(), rt::Value(false), rt::Value(), rt::Value()});
}
