/*
 * Gives the atlas sprite per-animation draw offsets by calling ModchartSprite's two static helpers
 * on its own map. addOffset fills the map, and playAnim starts the animation on `anim`, then looks
 * the offset up under the same name. The reflection block makes both callable by name and repeats
 * the header's default arguments, so the two must change together.
 */
#include "source/kelvolua/ModchartAnimateSprite.h"

#include "pxanimate/animate/PxAnim.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/NonNullFields.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/SaveVariables.h"
#include "source/kelvolua/ModchartSprite.h"

namespace game {

ModchartAnimateSprite::ModchartAnimateSprite(double x, double y, std::optional<std::string> path,
                                             const rt::Value& settings)
    : pxanimate::PxAnimate(x, y, std::move(path), settings) {
  // Runs after the base constructor, so the preference replaces whatever value that left; without
  // ClientPrefs::data it stands.
  if (ClientPrefs::data) set_antialiasing(ClientPrefs::data->antialiasing);
}

void ModchartAnimateSprite::addOffset(const std::string& name, double x, double y) {
  ModchartSprite::storeOffset(*animOffsets, name, x, y);
}

void ModchartAnimateSprite::playAnim(const std::string& name, bool forced, bool reverse, int32_t startFrame) {
  // A null `anim` skips only the start: a stored offset is still applied.
  if (anim) anim->play(name, forced, reverse, startFrame);
  ModchartSprite::applyOffset(*this, *animOffsets, name);
}

}  // namespace game

using game::ModchartAnimateSprite;

RT_REFLECT(ModchartAnimateSprite, "kelvolua.ModchartAnimateSprite") {
  c.field("animOffsets", &ModchartAnimateSprite::animOffsets)
      .method("addOffset", &ModchartAnimateSprite::addOffset, {rt::Value(0.0), rt::Value(0.0)})
      .method("playAnim", &ModchartAnimateSprite::playAnim, {rt::Value(false), rt::Value(false), rt::Value(0)})
      .constructorWith<double, double, std::optional<std::string>, rt::Value>(
          [](double x, double y, std::optional<std::string> path, const rt::Value& settings) {
            // The path passes through gatedPath before the base constructor receives it.
            return new ModchartAnimateSprite(x, y, pxanimate::PxAnimate::gatedPath(std::move(path)), settings);
          },
          {rt::Value(0.0), rt::Value(0.0), rt::Value(), rt::Value()});
  // Its offsets are read at every addOffset and playAnim: a script may hand over another map, never none.
  rt::refuseNullWrites<rt::Ref<rt::StringMap>>(c.info(), {"animOffsets"});
}
