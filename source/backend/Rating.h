// Rating: one judgement grade of a note hit: its name and pop-up image, the
// largest timing error that earns it, its accuracy weight and score, whether it
// spawns a splash, and how often it was earned in the current song.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace game {

class PX_GAME_API Rating : public rt::Object {
  RT_CLASS(Rating, rt::Object)

 public:
  // The window comes from the preference named after the grade followed by
  // "Window"; a grade without such a preference has no window.
  explicit Rating(const std::string& name);

  std::string name;
  std::string image;
  std::optional<int32_t> hitWindow;
  double ratingMod = 1;
  int32_t score = 350;
  bool noteSplash = true;
  int32_t hits = 0;

  // "sick", "good", "bad" and the catch-all "shit", in judging order.
  static rt::Ref<rt::Array> loadDefault();
};

}  // namespace game
