/*
 * Publishes the direction names and their tests to the reflection system.
 */
#include "pixie/graphics/atlas/AseAtlasTagDirection.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

RT_STATIC_REFLECT(AseAtlasTagDirection, "pixie.graphics.atlas._AseAtlas.AseAtlasTagDirection_Impl_") {
  // staticField takes addresses of strings, while the constants are character pointers. Being
  // static, these copies outlive this function, so the registered addresses stay valid.
  static const std::string forward = AseAtlasTagDirection::FORWARD, reverse = AseAtlasTagDirection::REVERSE,
                           pingpong = AseAtlasTagDirection::PINGPONG,
                           pingpongReverse = AseAtlasTagDirection::PINGPONG_REVERSE;
  c.staticField("FORWARD", &forward)
      .staticField("REVERSE", &reverse)
      .staticField("PINGPONG", &pingpong)
      .staticField("PINGPONG_REVERSE", &pingpongReverse)
      .staticMethod("isForward", &AseAtlasTagDirection::isForward)
      .staticMethod("isPingPong", &AseAtlasTagDirection::isPingPong)
      .staticMethod("isReverse", &AseAtlasTagDirection::isReverse);
}

}  // namespace pixie
