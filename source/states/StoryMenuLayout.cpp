/*
 * Builds the shared pieces of the story menu and hands each back unadded, so the caller decides
 * the drawing order. Horizontal places scale with the game's width, while heights are fixed
 * pixels. Scripts reach the same functions through the reflection table at the end.
 */
#include "source/states/StoryMenuLayout.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/text/PxText.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "source/objects/MenuCharacter.h"

namespace game {

using pixie::PxG;

rt::Ref<pixie::PxSprite> StoryMenuLayout::blackBar() {
  auto bar = rt::make<pixie::PxSprite>(0, 0);
  // The height equals BAND_Y, so the bar ends exactly where the band begins.
  bar->makeGraphic(PxG::width, int32_t(BAND_Y), int32_t(0xFF000000));
  return bar;
}

rt::Ref<pixie::PxSprite> StoryMenuLayout::band() {
  auto band = rt::make<pixie::PxSprite>(0, BAND_Y);
  band->makeGraphic(PxG::width, 386, BAND_COLOR);
  return band;
}

rt::Ref<MenuCharacter> StoryMenuLayout::character(int32_t slot, const std::string& name) {
  // At a width of 1280, slots 0, 1 and 2 land at x 170, 490 and 810.
  auto c = rt::make<MenuCharacter>(PxG::width * 0.25 * (1 + slot) - 150, name);
  // Added to the y the character already has, not set in its place.
  c->y += 70;
  return c;
}

rt::Ref<pixie::PxSprite> StoryMenuLayout::tracksLabel(double y) {
  auto tracks = rt::make<pixie::PxSprite>(PxG::width * 0.07, y);
  tracks->loadGraphic(rt::Value(Paths::image("Menu_Tracks")));
  tracks->set_antialiasing(ClientPrefs::data->antialiasing);
  return tracks;
}

// Starts empty; the caller fills it, and must centre it again after each change of text because
// its width changes.
rt::Ref<pixie::PxText> StoryMenuLayout::trackList(double labelY) {
  auto list = rt::make<pixie::PxText>(PxG::width * 0.05, labelY + 60, 0, std::string(""), 32);
  list->setFormat(Paths::font("arcade.ttf"), 32, int32_t(0xFFE55777), std::string("center"));
  return list;
}

}  // namespace game

using game::StoryMenuLayout;

RT_STATIC_REFLECT(StoryMenuLayout, "states.StoryMenuLayout") {
  c.staticMethod("blackBar", &StoryMenuLayout::blackBar)
      .staticMethod("band", &StoryMenuLayout::band)
      .staticMethod("character", &StoryMenuLayout::character)
      .staticMethod("tracksLabel", &StoryMenuLayout::tracksLabel)
      .staticMethod("trackList", &StoryMenuLayout::trackList);
}
