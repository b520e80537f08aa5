#include "source/objects/MenuItem.h"

#include <cmath>

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/text/PxText.h"
#include "runtime/text/StringTools.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/Log.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Paths.h"
#include "source/objects/ObjectPrefs.h"

namespace game {

namespace {
constexpr int32_t kWhite = int32_t(0xFFFFFFFF);
// Far wider than the screen at any size it is drawn: a mod's title of a
// megabyte was laid out whole, seconds on the story menu's opening.
constexpr size_t kLongestName = 120;
}  // namespace

MenuItem::MenuItem(double x, double y, const std::string& weekName, const std::string& title)
    : pixie::PxSprite(x, y) {
  // A title image that is there but cannot be read shows the name too, not
  // the engine's placeholder.
  rt::Ref<pixie::PxGraphic> picture;
  if (Paths::fileExists("images/storymenu/" + weekName + ".png", "IMAGE")) picture = Paths::image("storymenu/" + weekName);
  if (picture) {
    loadGraphic(rt::Value(picture));
  } else if (!rt::StringTools::trim(title).empty()) {
    showName(title);
  } else if (!weekName.empty()) {
    showName(weekName);
  }
  set_antialiasing(objectprefs::antialiasing());
}

rt::Ref<pixie::PxGraphic> MenuItem::nameGraphic(const std::string& text, int32_t size) {
  bool cut = false;
  const std::string shown = CoolUtil::shownPart(text, kLongestName, &cut);
  if (cut)
    RT_TRACE("The story menu shows the first " + std::to_string(kLongestName) + " characters of the name \"" + shown +
             "...\"");
  auto name = rt::make<pixie::PxText>(0, 0, 0, rt::StringTools::toUpperCase(shown), size);
  name->setFormat(Paths::font("arcade.ttf"), size, int32_t(0xFFFFECAA), std::string("center"),
                  pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF1A1326));
  name->borderSize = 4;
  name->drawFrame(true);
  rt::Ref<pixie::PxGraphic> graphic = name->graphic;
  if (!graphic) return nullptr;
  // Outlives the text that drew it (its destroy lets an unused graphic go),
  // and a sprite that shows it for a while; the next state switch frees it.
  graphic->set_destroyOnNoUse(false);
  graphic->incrementUseCount();
  name->destroy();
  graphic->decrementUseCount();
  return graphic;
}

void MenuItem::showName(const std::string& weekName) {
  if (rt::Ref<pixie::PxGraphic> graphic = nameGraphic(weekName)) loadGraphic(rt::Value(graphic));
}

bool MenuItem::set_isFlashing(bool value) {
  isFlashing = value;
  _flashingElapsed = 0;
  set_color(value ? _flashColor : kWhite);
  return value;
}

void MenuItem::update(double elapsed) {
  pixie::PxSprite::update(elapsed);
  const double target = targetY * 120 + 480;
  set_y(target + (y - target) * std::exp(-elapsed * 10.2));
  if (isFlashing) {
    _flashingElapsed += elapsed;
    const auto k = int64_t(std::floor(_flashingElapsed * pixie::PxG::get_updateFramerate() * flashes_ps));
    set_color(k % 2 == 0 ? _flashColor : kWhite);
  }
}

}  // namespace game

using game::MenuItem;

RT_REFLECT(MenuItem, "objects.MenuItem") {
  c.field("targetY", &MenuItem::targetY)
      .property("isFlashing", &MenuItem::isFlashing, nullptr, &MenuItem::set_isFlashing)
      .field("_flashingElapsed", &MenuItem::_flashingElapsed)
      .field("_flashColor", &MenuItem::_flashColor)
      .field("flashes_ps", &MenuItem::flashes_ps)
      .method("showName", &MenuItem::showName)
      .constructor<double, double, std::string, std::string>(
          {rt::Value(0.0), rt::Value(0.0), rt::Value(""), rt::Value("")});
}
