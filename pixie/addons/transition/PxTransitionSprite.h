// PxTransitionSprite: one tile of the tile transition. It shows its sheet's
// "empty", "in" (growing), "full" or "out" (shrinking) animation; `start`
// arms a status that it applies `_delay` seconds later, and when "in" or
// "out" ends it settles on FULL or EMPTY.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pixie/PxSprite.h"

namespace pixie {

class PX_PIXIE_API PxTransitionSprite : public PxSprite {
  RT_CLASS(PxTransitionSprite, PxSprite)

 public:
  // No graphic: the engine's diamond sheet at 32 × 32.
  PxTransitionSprite(double x = 0, double y = 0, double delay = 0, rt::Value graphic = {}, int32_t frameWidth = 32,
                     int32_t frameHeight = 32, int32_t frameRate = 40);

  double _delay = 0;
  double _count = 0;
  bool _starting = true;
  bool _finished = false;
  int32_t status = 0;
  int32_t _newStatus = -1;

  void start(int32_t status);
  void startStatus(int32_t status) { setStatus(status); }
  void setStatus(int32_t status);
  void onFinishAnim(std::optional<std::string> name);
  void onTime();
  void update(double elapsed) override;
};

}  // namespace pixie
