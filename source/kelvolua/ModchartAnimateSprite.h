// ModchartAnimateSprite: the texture-atlas sprite a Lua script makes
// (makePxAnimateSprite), with the same per-animation draw offsets as
// ModchartSprite, applied when its own playAnim starts an animation of the
// atlas player.
#pragma once

#include <optional>
#include <string>

#include "pxanimate/PxAnimate.h"
#include "runtime/ds/Map.h"

namespace game {

class PX_GAME_API ModchartAnimateSprite : public pxanimate::PxAnimate {
  RT_CLASS(ModchartAnimateSprite, pxanimate::PxAnimate)

 public:
  explicit ModchartAnimateSprite(double x = 0, double y = 0, std::optional<std::string> path = std::nullopt,
                                 const rt::Value& settings = rt::Value());

  // Animation name to its offset pair (x, y).
  rt::Ref<rt::StringMap> animOffsets = rt::make<rt::StringMap>();

  void addOffset(const std::string& name, double x = 0, double y = 0);
  void playAnim(const std::string& name, bool forced = false, bool reverse = false, int32_t startFrame = 0);
};

}  // namespace game
