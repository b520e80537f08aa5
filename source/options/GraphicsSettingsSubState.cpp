/*
 * Builds the page of graphics settings and applies two of them while the page is open. The
 * constructor makes a hidden preview character, adds the rows, remembers which one is the
 * smoothing row, and slips the character in among the built page's members. From then on the
 * selection decides whether the character shows, and the change handlers read the new values from
 * ClientPrefs.
 */
#include "source/options/GraphicsSettingsSubState.h"

#include <algorithm>
#include <cmath>

#include "pixie/graphics/PxGraphic.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/text/PxText.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/ClientPrefs.h"
#include "source/objects/Character.h"

namespace game {

using pixie::PxG;

namespace {

// The player's character dancing on and on.
rt::Ref<pixie::PxSprite> previewCharacter() {
  auto character = rt::make<Character>(840.0, 170.0, std::string("bf"), true);
  // Scales to three quarters of the width in whole pixels: 410 gives 307.5, cut to 307. The hitbox
  // is then refreshed to fit the new size.
  character->setGraphicSize(std::trunc(character->get_width() * 0.75));
  character->updateHitbox();
  character->dance();
  // A counted reference in the callback would make the character own itself and never be freed, so
  // a plain pointer is captured.
  Character* self = character.get();  // the controller lives inside the character
  // Starting the dance again at each finish keeps the preview moving without a beat to drive it.
  if (character->animation) character->animation->finishCallback = [self](std::optional<std::string>) { self->dance(); };
  character->visible = false;
  return character;
}

}  // namespace

GraphicsSettingsSubState::GraphicsSettingsSubState() : BaseOptionsMenu(Deferred{}) {
  daruverod = previewCharacter();
  title = "Graphics";
  rpcTitle = "Graphics Settings Menu";
  auto row = [this](const char* label, const char* description, const char* variable, const char* type = "bool") {
    return addOption(rt::make<Option>(label, description, variable, type));
  };
  row("Low Quality", "If checked, disables some background details,\ndecreases loading times and improves performance.",
      "lowQuality");
  row("Anti-Aliasing", "If unchecked, disables anti-aliasing, increases performance\nat the cost of sharper visuals.",
      "antialiasing")
      ->onChange = handler([this] { onChangeAntiAliasing(); }, "onChangeAntiAliasing");
  // Must directly follow the smoothing row: the last index is that row's own, here 1.
  antialiasingOption = rowCount() - 1;
  row("Shaders", "If unchecked, disables shaders.\nIt's used for some visual effects, and also CPU intensive for weaker PCs.",
      "shaders");
  row("GPU Caching",
      "If checked, allows the GPU to be used for caching textures, decreasing RAM usage.\nDon't turn this on if you have a shitty Graphics Card.",
      "cacheOnGPU");
  auto framerate = row("Framerate", "Pretty self explanatory, isn't it?", "framerate", "int");
  framerate->minValue = rt::Value(60);
  framerate->maxValue = rt::Value(240);
  framerate->defaultValue = rt::Value(ClientPrefs::displayFramerate());
  framerate->displayFormat = "%v FPS";
  framerate->onChange = handler([this] { onChangeFramerate(); }, "onChangeFramerate");
  buildPage();
  // Done after buildPage, when the page's members exist. Index 1 draws the character over the
  // first member and behind the later ones.
  if (daruverod) insert(1, daruverod);
}

void GraphicsSettingsSubState::changeSelection(int32_t change) {
  // The base call goes first because it moves curSelected, which the next line compares.
  BaseOptionsMenu::changeSelection(change);
  if (daruverod) daruverod->visible = curSelected == antialiasingOption;
}

void GraphicsSettingsSubState::onChangeAntiAliasing() {
  const bool smooth = ClientPrefs::data->antialiasing;
  for (const auto& member : members) {
    auto* sprite = dynamic_cast<pixie::PxSprite*>(member.get());
    // A text is a sprite too, hence the second cast that leaves texts as they are.
    if (sprite && !dynamic_cast<pixie::PxText*>(sprite)) sprite->set_antialiasing(smooth);
  }
}

void GraphicsSettingsSubState::onChangeFramerate() { ClientPrefs::applyFramerate(ClientPrefs::data->framerate); }

}  // namespace game

using game::GraphicsSettingsSubState;

RT_REFLECT(GraphicsSettingsSubState, "options.GraphicsSettingsSubState") {
  c.field("antialiasingOption", &GraphicsSettingsSubState::antialiasingOption)
      .field("daruverod", &GraphicsSettingsSubState::daruverod)
      .method("changeSelection", &GraphicsSettingsSubState::changeSelection, {rt::Value(0)})
      .method("onChangeAntiAliasing", &GraphicsSettingsSubState::onChangeAntiAliasing)
      .method("onChangeFramerate", &GraphicsSettingsSubState::onChangeFramerate)
      .constructor<>();
}
