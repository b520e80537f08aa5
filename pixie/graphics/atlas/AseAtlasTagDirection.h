// AseAtlasTagDirection: the playing direction of an Aseprite animation tag.
#pragma once

#include <optional>
#include <string>

#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API AseAtlasTagDirection {
  RT_STATIC_CLASS(AseAtlasTagDirection)

 public:
  static constexpr const char* FORWARD = "forward";
  static constexpr const char* REVERSE = "reverse";
  static constexpr const char* PINGPONG = "pingpong";
  static constexpr const char* PINGPONG_REVERSE = "pingpong_reverse";

  // "pingpong" counts as forward as well as ping-pong, so the tests overlap.
  static bool isForward(const std::optional<std::string>& d) { return d && (*d == FORWARD || *d == PINGPONG); }
  static bool isPingPong(const std::optional<std::string>& d) {
    return d && (*d == PINGPONG || *d == PINGPONG_REVERSE);
  }
  // The plain opposite of isForward: "reverse" and "pingpong_reverse" pass, but so do a null
  // direction and any unknown text.
  static bool isReverse(const std::optional<std::string>& d) { return !isForward(d); }
};

}  // namespace pixie
