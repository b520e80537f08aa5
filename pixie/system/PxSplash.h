// PxSplash: the engine's animated logo intro, with a jingle, then a switch to
// the given next state. The logo and its caption sit directly on the stage,
// above the game, not in a camera.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pixie/PxState.h"
#include "runtime/LiveList.h"

namespace prism {
class Sprite;
class Graphics;
class TextField;
}  // namespace prism

namespace pixie {

class PX_PIXIE_API PxSplash : public PxState {
  RT_CLASS(PxSplash, PxState)

 public:
  explicit PxSplash(NextState nextState = nullptr);
  ~PxSplash() override;

  static bool muted;

  rt::Ref<prism::Sprite> _sprite;
  rt::Ref<prism::Graphics> _gfx;
  rt::Ref<prism::TextField> _text;
  // By name the lists themselves.
  rt::LiveList<double> _times;
  rt::LiveList<int32_t> _colors;
  rt::LiveList<std::function<void()>> _functions;
  int32_t _curPart = 0;
  int32_t _cachedBgColor = 0;
  bool _cachedTimestep = true;
  bool _cachedAutoPause = true;
  NextState nextState;

  void destroy() override;
  void create() override;
  void startOutro(std::function<void()> onOutroComplete) override;
  void onResize(int32_t width, int32_t height) override;

  void timerCallback(rt::Object* timer);
  void complete();
  void drawGreen();
  void drawYellow();
  void drawRed();
  void drawBlue();
  void drawLightBlue();
};

}  // namespace pixie
