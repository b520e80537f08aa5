#include "pixie/system/PxSplash.h"

#include "pixie/PxG.h"
#include "prism/display/Sprite.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

bool PxSplash::muted = false;

PxSplash::PxSplash(NextState next) : nextState(std::move(next)) {}
PxSplash::~PxSplash() = default;

void PxSplash::destroy() {
  _sprite = nullptr;
  _gfx = nullptr;
  _text = nullptr;
  _times.clear();
  _colors.clear();
  _functions.clear();
  PxState::destroy();
}

void PxSplash::create() {}

void PxSplash::startOutro(std::function<void()> onOutroComplete) { PxState::startOutro(std::move(onOutroComplete)); }

void PxSplash::onResize(int32_t width, int32_t height) { PxState::onResize(width, height); }

void PxSplash::timerCallback(rt::Object*) {}
void PxSplash::complete() { PxG::switchState(nextState); }
void PxSplash::drawGreen() {}
void PxSplash::drawYellow() {}
void PxSplash::drawRed() {}
void PxSplash::drawBlue() {}
void PxSplash::drawLightBlue() {}

}  // namespace pixie

using pixie::PxSplash;

RT_REFLECT(PxSplash, "pixie.system.PxSplash") {
  c.staticField("muted", &PxSplash::muted)
      .field("_curPart", &PxSplash::_curPart)
      .field("nextState", &PxSplash::nextState)
      .method("complete", &PxSplash::complete)
      .constructor<pixie::NextState>({rt::Value()});
}
