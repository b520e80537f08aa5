#include "source/kelvolua/ModchartSprite.h"

#include "source/backend/ClientPrefs.h"
#include "source/backend/SaveVariables.h"

namespace game {

ModchartSprite::ModchartSprite(double x, double y) : pixie::PxSprite(x, y) {
  if (ClientPrefs::data) set_antialiasing(ClientPrefs::data->antialiasing);
}

void ModchartSprite::addOffset(const std::string& name, double x, double y) {
  animOffsets->set(rt::Value(name), rt::list({rt::Value(x), rt::Value(y)}));
}

void ModchartSprite::playAnim(const std::string& name, bool forced, bool reverse, int32_t startFrame) {
  if (animation) animation->play(name, forced, reverse, startFrame);
  if (!animOffsets->exists(rt::Value(name))) return;
  rt::Value pair = animOffsets->get(rt::Value(name));
  offset.set(pair.at(0).toFloat(), pair.at(1).toFloat());
}

}  // namespace game

using game::ModchartSprite;

RT_REFLECT(ModchartSprite, "kelvolua.ModchartSprite") {
  c.field("animOffsets", &ModchartSprite::animOffsets)
      .method("addOffset", &ModchartSprite::addOffset, {rt::Value(0.0), rt::Value(0.0)})
      .method("playAnim", &ModchartSprite::playAnim, {rt::Value(false), rt::Value(false), rt::Value(0)})
      .constructor<double, double>({rt::Value(0.0), rt::Value(0.0)});
}
