/*
 * Stores an offset pair under an animation's name and copies it to the sprite's `offset` when that
 * animation is played. Both steps are static and take the map as an argument, so a class that does
 * not derive from this one can share them.
 */
#include "source/kelvolua/ModchartSprite.h"

#include "runtime/ClassBuilder.h"
#include "runtime/NonNullFields.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/SaveVariables.h"

namespace game {

ModchartSprite::ModchartSprite(double x, double y) : pixie::PxSprite(x, y) {
  if (ClientPrefs::data) set_antialiasing(ClientPrefs::data->antialiasing);
}

void ModchartSprite::storeOffset(rt::StringMap& offsets, const std::string& name, double x, double y) {
  // A new list is stored at each call, so a second call for the same name replaces the pair whole.
  offsets.set(rt::Value(name), rt::list({rt::Value(x), rt::Value(y)}));
}

void ModchartSprite::applyOffset(pixie::PxSprite& sprite, const rt::StringMap& offsets, const std::string& name) {
  if (!offsets.exists(rt::Value(name))) return;
  rt::Value pair = offsets.get(rt::Value(name));
  // After addOffset("idle", 5, -3), playAnim("idle") leaves `offset` at (5, -3), whatever it was
  // before.
  sprite.offset.set(pair.at(0).toFloat(), pair.at(1).toFloat());
}

void ModchartSprite::addOffset(const std::string& name, double x, double y) { storeOffset(*animOffsets, name, x, y); }

void ModchartSprite::playAnim(const std::string& name, bool forced, bool reverse, int32_t startFrame) {
  // With no `animation` nothing starts, yet the offset below is still applied.
  if (animation) animation->play(name, forced, reverse, startFrame);
  applyOffset(*this, *animOffsets, name);
}

}  // namespace game

using game::ModchartSprite;

RT_REFLECT(ModchartSprite, "kelvolua.ModchartSprite") {
  c.field("animOffsets", &ModchartSprite::animOffsets)
      .method("addOffset", &ModchartSprite::addOffset, {rt::Value(0.0), rt::Value(0.0)})
      .method("playAnim", &ModchartSprite::playAnim, {rt::Value(false), rt::Value(false), rt::Value(0)})
      .constructor<double, double>({rt::Value(0.0), rt::Value(0.0)});
  // Its offsets are read at every addOffset and playAnim: a script may hand over another map, never none.
  rt::refuseNullWrites<rt::Ref<rt::StringMap>>(c.info(), {"animOffsets"});
}
