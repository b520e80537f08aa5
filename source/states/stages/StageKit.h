// StageKit: what the stages built in code share: the preferences they read,
// scenery made and sized in one call, solid covers, sounds by key, tweens of
// one field, the play state's characters as characters, and the game clock's
// reference frame time for speeds that were once set per frame.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pixie/PxSprite.h"
#include "pixie/sound/PxSound.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "runtime/Value.h"
#include "source/objects/BGSprite.h"

namespace pixie {
class PxRandom;
class PxTypedGroup;
}

namespace game {

class BaseStage;
class Character;

struct PX_GAME_API StageKit {
  // The stages' seconds per frame at the game's own rate, for speeds that
  // stood for "per frame" and must not depend on a frame's length.
  static constexpr double REFERENCE_ELAPSED = 1.0 / 60.0;

  static bool lowQuality();
  static bool flashing();
  static bool camZooms();
  static bool antialiasing();
  static pixie::PxRandom& random();

  // A still background sprite, or an animated one with its idle first.
  static rt::Ref<BGSprite> scenery(const std::string& key, double x, double y, double sx, double sy,
                                   const std::vector<std::string>& anims = {}, bool loop = false);
  // The same, its art stored at `stored` of its world size (fromStored).
  static rt::Ref<BGSprite> storedScenery(double stored, const std::string& key, double x, double y, double sx,
                                         double sy, const std::vector<std::string>& anims = {}, bool loop = false);
  // Width set to the whole part of width × f, height in proportion, hitbox updated.
  static void sizeBy(pixie::PxSprite& sprite, double f);
  // Art the generator stores at `stored` of its world size (the pixels the
  // stage's zoom shows it at, so no texture is larger than it is drawn)
  // back at world size: scaled by 1 / stored, hitbox updated, so its
  // top-left stays at the sprite's position. A later sizeBy works on the
  // world size.
  static void fromStored(pixie::PxSprite& sprite, double stored);
  // A plain sprite holding a solid graphic of (game size × mul), fixed to the screen.
  static rt::Ref<pixie::PxSprite> cover(double x, double y, double mul, int32_t color);

  // A sound by key through the sound front end; null without one.
  static rt::Ref<pixie::PxSound> playSound(const std::string& key, double volume = 1);
  // A sound object by key in the front end's list (paused with the game), not played.
  static rt::Ref<pixie::PxSound> loadSound(const std::string& key);
  static void preloadSound(const std::string& key);

  // Tweens one numeric field of an object.
  static rt::Ref<pixie::PxTween> tween(rt::Value object, const char* field, double to, double duration,
                                       pixie::EaseFunction ease = &pixie::PxEase::linear, double delay = 0,
                                       std::function<void()> done = nullptr);

  // Kills, removes (closing the slot up) and destroys every sprite of a group
  // that `done` says is finished with, from the last member to the first.
  static void dropMembers(pixie::PxTypedGroup& group, const std::function<bool(pixie::PxSprite&)>& done);

  // Where an object lies in the stage's host member list; -1 when not there.
  static int32_t indexInHost(BaseStage& stage, pixie::PxBasic* object);

  // The play state's characters by role: null when absent.
  static Character* character(const rt::Value& v);
  // Plays an animation forced when the character has an offset entry for it.
  static bool playIfOffset(Character* c, const std::string& anim);
};

}  // namespace game
