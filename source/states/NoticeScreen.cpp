/*
 * Builds the shared notice layout straight into the state it is given and hands back the text, so
 * that the caller can fade or change it later.
 */
#include "source/states/NoticeScreen.h"

#include "pixie/graphics/PxGraphic.h"
#include "prism/media/Sound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxTimerManager.h"
#include "pixie/util/PxTimer.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/util/PxAxes.h"

namespace game {

rt::Ref<pixie::PxText> NoticeScreen::build(pixie::PxState& state, double x, const std::string& text) {
  using pixie::PxG;
  auto bg = rt::make<pixie::PxSprite>();
  bg->makeGraphic(PxG::width, PxG::height, int32_t(0xFF000000));
  // Added before the text, so that the text draws over it.
  state.add(bg);
  auto warn = rt::make<pixie::PxText>(x, 0, PxG::width, text, 32);
  warn->setFormat(std::string("Arcade Mono"), 32, int32_t(0xFFFFFFFF), std::string("center"));
  // Centring needs the final height of the text, so it follows setFormat().
  warn->screenCenter(pixie::PxAxes::Y);
  state.add(warn);
  return warn;
}

}  // namespace game
