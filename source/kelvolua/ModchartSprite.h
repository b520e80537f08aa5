// ModchartSprite: the sprite a Lua script makes (makeLuaSprite and
// makeAnimatedLuaSprite), with a table of draw offsets per animation that
// its own playAnim applies once the animation has started. The script
// functions look for `playAnim` and `addOffset` by name, so any object with
// both gets offset handling.
#pragma once

#include <map>
#include <string>

#include "pixie/PxSprite.h"
#include "runtime/Array.h"
#include "runtime/ds/Map.h"

namespace game {

class PX_GAME_API ModchartSprite : public pixie::PxSprite {
  RT_CLASS(ModchartSprite, pixie::PxSprite)

 public:
  explicit ModchartSprite(double x = 0, double y = 0);

  // Animation name to its offset pair (x, y).
  rt::Ref<rt::StringMap> animOffsets = rt::make<rt::StringMap>();

  // Stores the pair under the name; the current offset is not touched.
  void addOffset(const std::string& name, double x = 0, double y = 0);
  // Starts the animation, then applies its stored offset (an animation
  // without one keeps the offset there is).
  void playAnim(const std::string& name, bool forced = false, bool reverse = false, int32_t startFrame = 0);

  // The offset table's two steps, shared with the atlas sprite.
  static void storeOffset(rt::StringMap& offsets, const std::string& name, double x, double y);
  static void applyOffset(pixie::PxSprite& sprite, const rt::StringMap& offsets, const std::string& name);
};

}  // namespace game
