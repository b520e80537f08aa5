/*
 * Draws an achievement box once, with its icon and both texts as bitmap fills, then moves it from
 * its own frame listener. The constructor finishes the drawing before it registers with the stage
 * and the game, so destroy can undo a registration that fails halfway. After that update runs on
 * each frame event and calls destroy when the box has left the window. The box is laid out in game
 * pixels; lastScale turns its position into window pixels, and onResize keeps the two in step.
 */
#include "source/objects/AchievementPopup.h"

#include <algorithm>

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/tweens/PxEase.h"
#include "prism/Lib.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Graphics.h"
#include "prism/display/Stage.h"
#include "prism/events/Event.h"
#include "prism/geom/Matrix.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/text/Utf8.h"
#include "source/backend/Achievements.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/objects/ObjectPrefs.h"

namespace game {

namespace {

constexpr double kWidth = 420, kHeight = 130;
// More of a title or description than the box holds in its lines: a mod's
// text of megabytes was laid out whole for a picture the box cannot show.
constexpr size_t kLongestText = 512;

// Without a stage the game's own height is used, so the scale worked out from it is 1.
double stageHeight() {
  prism::Stage* s = prism::Lib::stage();
  return s ? double(s->get_stageHeight()) : double(pixie::PxG::height);
}

// The fallback also covers a record that is null and a field that is not text.
std::string textField(const rt::Value& record, const char* name, const char* fallback) {
  rt::Value v = record.isRecord() ? record.asRecord()->get(name) : rt::Value();
  if (!v.isString()) return fallback;
  return std::string(rt::utf8::sub(v.asString(), 0, kLongestText));
}

}  // namespace

void AchievementPopup::install() {
  Achievements::popupMaker = [](const std::string& name, rt::Ref<rt::Function> endFunc) {
    return rt::Value(rt::make<AchievementPopup>(name, endFunc));
  };
}

AchievementPopup::AchievementPopup(const std::string& achieve, rt::Ref<rt::Function> endFunc) {
  // Its listeners hold the popup while it is made: a step that throws must
  // not free it through them.
  rt::Constructing keep(*this);
  bitmaps = rt::make<rt::Array>();
  prism::Graphics& g = graphics();
  g.beginFill(0x000000, 1);
  g.drawRoundRect(0, 0, kWidth, kHeight, 16, 16);

  // The icon, looked up in the mod the achievement comes from.
  const std::string key = "achievements/" + achieve;
  // Stays null for an unknown achievement, which then shows "Unknown" and "Description not found".
  rt::Value record;
  // The mod directory is shared state: it is switched for the icon lookup only and put back before
  // the fallback icon is looked up.
  const std::string previousMod = Mods::currentModDirectory;
  if (Achievements::exists(achieve)) {
    record = Achievements::get(achieve);
    Mods::currentModDirectory = textField(record, "mod", "");
  }
  bool smooth = objectprefs::antialiasing();
  rt::Ref<pixie::PxGraphic> icon;
  // A "-pixel" picture wins over the plain one and is drawn unsmoothed, whatever the antialiasing
  // setting says.
  if (Paths::fileExists("images/" + key + "-pixel.png", "IMAGE")) {
    icon = Paths::image(key + "-pixel", std::nullopt, false);
    smooth = false;
  } else {
    icon = Paths::image(key, std::nullopt, false);
  }
  Mods::currentModDirectory = previousMod;
  if (!icon) icon = Paths::image("unknownMod", std::nullopt, false);
  // The size checks also keep the scale below from dividing by zero.
  if (icon && icon->bitmap && icon->width > 0 && icon->height > 0) {
    // The box outlives the screen it opened on, and the next screen frees the
    // graphics the last one loaded: it draws a copy of its own, as its texts.
    rt::Ref<prism::BitmapData> picture = icon->bitmap->clone();
    bitmaps->push(rt::Value(picture));
    auto m = rt::make<prism::Matrix>();
    // Any icon is stretched to 100 by 100: one 150 wide and 50 high is scaled by 0.67 across and
    // by 2 down.
    m->scale(100.0 / icon->width, 100.0 / icon->height);
    m->translate(15, 15);
    g.beginBitmapFill(picture, m, false, smooth);
    g.drawRect(15, 15, 110, 110);
  }

  const std::string title = textField(record, "name", "Unknown");
  const std::string description = textField(record, "description", "Description not found");
  // One text object renders both strings in turn, since drawTextAt copies its picture each time.
  // Its width of 270 from x 130 ends at 400, inside the box's 420.
  auto text = rt::make<pixie::PxText>(0, 0, 270, std::string("TEST!!!"), 16);
  text->setFormat(Paths::font("arcade.ttf"), 16, int32_t(0xFFFFFFFF), std::string("left"));
  drawTextAt(text.get(), title, 130, 35);
  drawTextAt(text.get(), description, 130, 65);
  g.endFill();
  // The fills use the copies, so the text's own picture can go at once.
  if (text->graphic && text->graphic->bitmap) text->graphic->bitmap->dispose();
  text->destroy();

  // Each listener holds a reference to the popup, which holds the listener: the popup lives until
  // destroy clears both.
  rt::Ref<AchievementPopup> self(this);
  resizeListener_ = rt::make<rt::NativeFunction>([self](rt::Args a) {
    self->onResize(a.empty() ? rt::Value() : a[0]);
    return rt::Value();
  });
  frameListener_ = rt::make<rt::NativeFunction>([self](rt::Args a) {
    self->update(a.empty() ? rt::Value() : a[0]);
    return rt::Value();
  });
  try {
    if (prism::Stage* s = prism::Lib::stage()) s->addEventListener(prism::Event::RESIZE, resizeListener_);
    addEventListener(prism::Event::ENTER_FRAME, frameListener_);
    if (pixie::PxG::game) pixie::PxG::game->addChild(self);
  } catch (...) {
    // Not made: neither the stage nor the game keeps it.
    destroy();
    throw;
  }

  // With a game height of 720 and a window 1080 high the scale is 1.5: x is 30 and y is -195, just
  // above the window.
  lastScale = stageHeight() / pixie::PxG::height;
  x = 20 * lastScale;
  y = -130 * lastScale;
  scaleX = scaleY = lastScale;
  // In game pixels, unlike y; pushDown adds to it in the same unit.
  intendedY = 20;
}

// Renders the string, copies the picture and paints the copy into the box. The copy goes into
// bitmaps even when nothing of it is visible, so it is still freed with the others.
void AchievementPopup::drawTextAt(pixie::PxText* text, const std::string& str, double textX, double textY) {
  if (!text) return;
  text->set_text(str);
  text->updateHitbox();
  if (!text->graphic || !text->graphic->bitmap) return;
  rt::Ref<prism::BitmapData> copy = text->graphic->bitmap->clone();
  if (!bitmaps) bitmaps = rt::make<rt::Array>();
  bitmaps->push(rt::Value(copy));
  auto m = rt::make<prism::Matrix>();
  m->translate(textX, textY);
  // Inside the box only: a text of more lines than it holds ran on down the
  // screen, over the song being played.
  const double left = std::max(textX, 0.0), top = std::max(textY, 0.0);
  // A description at y 65 with a picture 100 high would end at 165; it is cut at 130, so 65 rows
  // are drawn.
  const double right = std::min(textX + copy->get_width(), kWidth);
  const double bottom = std::min(textY + copy->get_height(), kHeight);
  // Written as a negation so that a NaN position is turned away too.
  if (!(right > left && bottom > top)) return;
  graphics().beginBitmapFill(copy, m, false, false);
  graphics().drawRect(left, top, right - left, bottom - top);
}

void AchievementPopup::update(const rt::Value&) {
  if (destroyed_) return;
  // Keeps the popup alive to the end of this call, as destroy drops the references that others
  // hold.
  rt::Ref<AchievementPopup> hold(this);
  const double now = prism::Lib::getTimer();
  // The first frame only sets the clock; -1 means not started.
  if (timePassed < 0) {
    timePassed = now;
    return;
  }
  const double elapsed = (now - timePassed) / 1000;
  // Moved on before the stall check, so the time of a stall is dropped and not added to the next
  // frame.
  timePassed = now;
  if (elapsed >= 0.5) return;  // a stall: nothing moves
  countedTime += elapsed;
  if (countedTime < 3) {
    lerpTime = std::min(1.0, lerpTime + elapsed);
    // Worked out afresh each frame, so a changed intendedY shows at once. Progress 0 gives -130;
    // progress 1, reached after one counted second, gives about intendedY.
    y = (pixie::PxEase::elasticOut(lerpTime) * (intendedY + 130) - 130) * lastScale;
  } else {
    // From here intendedY is no longer read. At height 720 and scale 1 the box rises 1440 pixels a
    // second, 24 in a frame of 1/60 second.
    y -= pixie::PxG::height * 2 * elapsed * lastScale;
    if (y <= -130 * lastScale) destroy();
  }
}

void AchievementPopup::onResize(const rt::Value&) {
  const double m = stageHeight() / pixie::PxG::height;
  scaleX = scaleY = m;
  if (lastScale != 0) {
    // Going from scale 1 to 1.5 moves x from 20 to 30. A last scale of 0 has no ratio, so the
    // position then stays.
    x = (m / lastScale) * x;
    y = (m / lastScale) * y;
  }
  lastScale = m;
}

// Can be called again without effect, and also cleans up after a constructor that failed before
// all was registered.
void AchievementPopup::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // The removals below may drop the last other reference to this popup.
  rt::Ref<AchievementPopup> hold(this);
  if (Achievements::_popups) {
    auto& items = Achievements::_popups->items;
    items.erase(std::remove_if(items.begin(), items.end(), [this](const rt::Value& v) { return v.asObject() == this; }),
                items.end());
  }
  if (pixie::PxG::game && pixie::PxG::game->contains(this)) pixie::PxG::game->removeChild(hold);
  if (prism::Stage* s = prism::Lib::stage(); s && resizeListener_) s->removeEventListener(prism::Event::RESIZE, resizeListener_);
  if (frameListener_) removeEventListener(prism::Event::ENTER_FRAME, frameListener_);
  resizeListener_ = nullptr;
  frameListener_ = nullptr;
  deleteClonedBitmaps();
}

// Frees pixels that the box's fills still use, so destroy calls it last, after the popup has left
// the game's display list.
void AchievementPopup::deleteClonedBitmaps() {
  if (bitmaps) {
    for (const rt::Value& v : bitmaps->items)
      if (rt::Object* o = v.asObject())
        if (auto* b = o->as<prism::BitmapData>()) b->dispose();
  }
  bitmaps = nullptr;
}

}  // namespace game

using game::AchievementPopup;

// drawTextAt goes through a lambda because scripts hand over a counted reference while the method
// takes a plain pointer.
RT_REFLECT(AchievementPopup, "objects.AchievementPopup") {
  c.field("onFinish", &AchievementPopup::onFinish)
      .field("alphaTween", &AchievementPopup::alphaTween)
      .field("lastScale", &AchievementPopup::lastScale)
      .field("bitmaps", &AchievementPopup::bitmaps)
      .field("lerpTime", &AchievementPopup::lerpTime)
      .field("countedTime", &AchievementPopup::countedTime)
      .field("timePassed", &AchievementPopup::timePassed)
      .field("intendedY", &AchievementPopup::intendedY)
      .method("drawTextAt", [](AchievementPopup& p, rt::Ref<pixie::PxText> t, const std::string& s, double x,
                               double y) { p.drawTextAt(t.get(), s, x, y); })
      .method("update", &AchievementPopup::update, {rt::Value()})
      .method("onResize", &AchievementPopup::onResize, {rt::Value()})
      .method("destroy", &AchievementPopup::destroy)
      .method("deleteClonedBitmaps", &AchievementPopup::deleteClonedBitmaps)
      .staticMethod("install", &AchievementPopup::install)
      .constructor<std::string, rt::Ref<rt::Function>>({rt::Value(""), rt::Value()});
}
