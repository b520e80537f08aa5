// GraphicsSettingsSubState: the options page of quality, smoothing, shaders,
// texture caching on the graphics card and the frame rate. Smoothing applies
// to the page's own sprites at once, with a dancing character showing it
// while its row is selected; the frame rate applies to the engine at once,
// and its reset value is the refresh rate of the window's display.
#pragma once

#include <cstdint>

#include "pixie/PxSprite.h"
#include "source/options/BaseOptionsMenu.h"

namespace game {

class PX_GAME_API GraphicsSettingsSubState : public BaseOptionsMenu {
  RT_CLASS(GraphicsSettingsSubState, BaseOptionsMenu)

 public:
  GraphicsSettingsSubState();

  int32_t antialiasingOption = 0;
  // The preview character (a "bf" character; none without its file).
  rt::Ref<pixie::PxSprite> daruverod;

  void changeSelection(int32_t change = 0) override;
  void onChangeAntiAliasing();
  void onChangeFramerate();
};

}  // namespace game
