// Real frames of every options screen, read back from the window: the root
// menu, the three settings pages, the key binding screen in both modes and
// its prompt. Each is saved as PNG into the temporary folder
// ("gloomtale-options-<screen>.png") for a person to look at.
#include <filesystem>

#include "OptionsFixture.h"
#include "keel/Image.h"
#include "prism/display/Stage.h"
#include "source/options/ControlsSubState.h"
#include "source/options/GameplaySettingsSubState.h"
#include "source/options/GraphicsSettingsSubState.h"
#include "source/options/OptionsState.h"
#include "source/options/VisualsUISubState.h"

using game::ClientPrefs;
using optest::PxG;
using optest::PxKey;

namespace {

constexpr int kWidth = 640;  // the window: half the game's size

struct Rgb {
  int r, g, b;
};
Rgb at(const keel::Image& img, int x, int y) {
  const uint32_t p = img.pixels[size_t(y) * size_t(img.width) + size_t(x)];
  return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}
// Pale pixels, every channel above `least` (letters, the slot highlight), in
// a rectangle of the game area. The tinted backdrops have little green.
int light(const keel::Image& img, int x0, int y0, int x1, int y1, int least = 170) {
  const double s = double(img.width) / 1280;
  int n = 0;
  for (int y = int(y0 * s); y < int(y1 * s) && y < img.height; ++y)
    for (int x = int(x0 * s); x < int(x1 * s) && x < img.width; ++x) {
      const Rgb c = at(img, x, y);
      n += c.r > least && c.g > least && c.b > least;
    }
  return n;
}

class Frames : public optest::OptionsTest {
 protected:
  rt::Ref<keel::Image> shot(const std::string& name) {
    frames(40);  // the rows glide into place
    rt::Ref<keel::Image> img = prism::Lib::stage()->capture();
    if (img) img->savePNG((std::filesystem::temp_directory_path() / ("gloomtale-options-" + name + ".png")).string());
    return img;
  }
  template <class Page>
  rt::Ref<keel::Image> pageShot(const std::string& name) {
    start([] { return rt::make<optest::Host>(); }, kWidth);
    state()->openSubState(rt::make<Page>());
    return shot(name);
  }
};

}  // namespace

TEST_F(Frames, TheRootMenuShowsItsEntriesAndMarkers) {
  game::OptionsState::curSelected = 1;
  start([] { return rt::make<game::OptionsState>(); }, kWidth);
  auto img = shot("menu");
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, kWidth);
  auto* menu = dynamic_cast<game::OptionsState*>(state());
  ASSERT_TRUE(menu);
  for (const auto& m : menu->grpOptions->members) {
    auto* entry = static_cast<game::Alphabet*>(m.get());
    SCOPED_TRACE(entry->text);
    EXPECT_GT(light(*img, int(entry->x), int(entry->y), int(entry->x + entry->get_width()), int(entry->y + 60)), 80);
  }
  // The markers stand beside the selected entry ("Controls").
  EXPECT_GT(light(*img, int(menu->selectorLeft->x), int(menu->selectorLeft->y), int(menu->selectorLeft->x) + 50,
                  int(menu->selectorLeft->y) + 60),
            30);
}

TEST_F(Frames, EverySettingsPageIsDrawn) {
  struct Case {
    const char* name;
    std::function<rt::Ref<keel::Image>()> open;
  };
  const Case cases[] = {
      {"gameplay", [&] { return pageShot<game::GameplaySettingsSubState>("gameplay"); }},
      {"graphics", [&] { return pageShot<game::GraphicsSettingsSubState>("graphics"); }},
      {"visuals", [&] { return pageShot<game::VisualsUISubState>("visuals"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientPrefs::data->downScroll = true;
    auto img = c.open();
    ASSERT_TRUE(img);
    auto* page = dynamic_cast<game::BaseOptionsMenu*>(state()->subState.get());
    ASSERT_TRUE(page);
    EXPECT_GT(light(*img, 60, 40, 700, 110, 140), 100);  // the title, faint
    EXPECT_GT(light(*img, 60, 600, 1220, 700), 100);  // the description box's text
    auto* first = static_cast<game::Alphabet*>(page->grpOptions->members[0].get());
    // Normal letters stand on a baseline below the text's own y.
    EXPECT_GT(light(*img, int(first->x), int(first->y), int(first->x + first->get_width()), int(first->y + 150)), 50);
    pxtest::stopTestGame(game);
  }
}

TEST_F(Frames, TheBindingScreenShowsBothModesAndThePrompt) {
  start([] { return rt::make<optest::Host>(); }, kWidth);
  state()->openSubState(rt::make<game::ControlsSubState>());
  auto keys = shot("controls-keyboard");
  ASSERT_TRUE(keys);
  auto* s = page<game::ControlsSubState>();
  ASSERT_TRUE(s);
  EXPECT_GT(light(*keys, 50, 40, 132, 100), 40);  // the keyboard picture
  // The selected slot's highlight, pale over its black box.
  const int hx = int(s->selectSpr->x), hy = int(s->selectSpr->y);
  EXPECT_GT(light(*keys, hx, hy, hx + 250, hy + 78), 2000);

  tap(PxKey::CONTROL);
  auto pads = shot("controls-gamepad");
  ASSERT_TRUE(pads);
  EXPECT_TRUE(s->noGamepadText->visible);
  const Rgb tintKeys = at(*keys, 5, keys->height - 5), tintPads = at(*pads, 5, pads->height - 5);
  EXPECT_GT(tintKeys.b, tintKeys.r);  // blue for keys, pink for pads
  EXPECT_GT(tintPads.r, tintPads.b);

  tap(PxKey::CONTROL);
  frames(10);
  tap(PxKey::ENTER);
  auto prompt = shot("controls-prompt");
  ASSERT_TRUE(prompt);
  ASSERT_TRUE(s->binding);
  const Rgb dim = at(*prompt, 5, prompt->height - 5);
  EXPECT_GT(dim.r + dim.g + dim.b, tintKeys.r + tintKeys.g + tintKeys.b);  // the white dimmer
}
