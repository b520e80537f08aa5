/*
 * Serves the stages with static helpers that keep no state of their own, working on their
 * arguments and on shared globals such as ClientPrefs::data and the PxG front ends. Sprites are
 * built first and scaled afterwards, with the hitbox refreshed after each change of scale.
 */
#include "source/states/stages/StageKit.h"

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/math/PxRandom.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Record.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/backend/BaseStage.h"
#include "source/backend/MusicBeatState.h"
#include "source/objects/Character.h"

namespace game {

namespace {

// Takes a pointer to member so one null check serves all four getters. Before preferences exist,
// low quality reads as off and the other three as on.
bool pref(bool SaveVariables::*field, bool fallback) {
  return ClientPrefs::data ? (*ClientPrefs::data).*field : fallback;
}

}  // namespace

bool StageKit::lowQuality() { return pref(&SaveVariables::lowQuality, false); }
bool StageKit::flashing() { return pref(&SaveVariables::flashing, true); }
bool StageKit::camZooms() { return pref(&SaveVariables::camZooms, true); }
bool StageKit::antialiasing() { return pref(&SaveVariables::antialiasing, true); }

pixie::PxRandom& StageKit::random() {
  // The generator is made on first use and kept in PxG, so later callers draw from the same
  // sequence.
  if (!pixie::PxG::random) pixie::PxG::random = rt::make<pixie::PxRandom>();
  return *pixie::PxG::random;
}

rt::Ref<BGSprite> StageKit::scenery(const std::string& key, double x, double y, double sx, double sy,
                                    const std::vector<std::string>& anims, bool loop) {
  // Stays null when no animation names are given, which marks the sprite as a still one.
  rt::Ref<rt::Array> list;
  if (!anims.empty()) {
    list = rt::make<rt::Array>();
    for (const std::string& a : anims) list->push(rt::Value(a));
  }
  return rt::make<BGSprite>(key, x, y, sx, sy, list, loop);
}

void StageKit::sizeBy(pixie::PxSprite& sprite, double f) {
  // Works from the current hitbox width, so repeated calls compound: 200 sized by 1.5 gives 300,
  // and again gives 450. Fractions are cut off, so 366.3 becomes 366.
  sprite.setGraphicSize(double(int32_t(sprite.width * f)));
  sprite.updateHitbox();
}

rt::Ref<BGSprite> StageKit::storedScenery(double stored, const std::string& key, double x, double y, double sx,
                                          double sy, const std::vector<std::string>& anims, bool loop) {
  rt::Ref<BGSprite> s = scenery(key, x, y, sx, sy, anims, loop);
  fromStored(*s, stored);
  return s;
}

void StageKit::fromStored(pixie::PxSprite& sprite, double stored) {
  // Overwrites any earlier scale, so this must come before sizeBy. Art stored at 0.5 gets a scale
  // of 2; stored must not be zero.
  sprite.scale->set(1 / stored, 1 / stored);
  sprite.updateHitbox();
}

rt::Ref<pixie::PxSprite> StageKit::cover(double x, double y, double mul, int32_t color) {
  auto s = rt::make<pixie::PxSprite>(x, y);
  s->makeGraphic(int32_t(pixie::PxG::width * mul), int32_t(pixie::PxG::height * mul), color);
  s->scrollFactor.set(0, 0);
  return s;
}

rt::Ref<pixie::PxSound> StageKit::playSound(const std::string& key, double volume) {
  if (!pixie::PxG::sound) return nullptr;
  rt::Ref<prism::Sound> s = Paths::sound(key);
  // A key that yields no sound ends here with null, so callers must check the result.
  if (!s) return nullptr;
  return pixie::PxG::sound->play(rt::Value(s), volume);
}

rt::Ref<pixie::PxSound> StageKit::loadSound(const std::string& key) {
  if (!pixie::PxG::sound) return nullptr;
  return pixie::PxG::sound->load(rt::Value(Paths::sound(key)));
}

void StageKit::preloadSound(const std::string& key) { Paths::sound(key); }

rt::Ref<pixie::PxTween> StageKit::tween(rt::Value object, const char* field, double to, double duration,
                                        pixie::EaseFunction ease, double delay, std::function<void()> done) {
  auto values = rt::make<rt::Record>();
  values->set(field, rt::Value(to));
  auto options = rt::make<rt::Record>();
  options->set("ease", rt::Value(pixie::PxEase::func(ease)));
  if (delay > 0) options->set("startDelay", rt::Value(delay));
  // The option is left out when no callback is given, since calling an empty std::function would
  // throw.
  if (done)
    options->set("onComplete", rt::Value(rt::fn([done = std::move(done)](rt::Args) {
                   done();
                   return rt::Value();
                 })));
  return pixie::PxTween::tween(object, rt::Value(values), duration, rt::Value(options));
}

void StageKit::dropMembers(pixie::PxTypedGroup& group, const std::function<bool(pixie::PxSprite&)>& done) {
  auto& m = group.members;
  // Walking backwards keeps the index right while slots close up: dropping b from a, b, c moves c
  // to slot 1, already visited, and slot 0 comes next.
  for (size_t i = m.size(); i-- > 0;) {
    auto* s = m[i] ? m[i]->as<pixie::PxSprite>() : nullptr;
    if (!s || !done(*s)) continue;
    // This reference keeps the sprite alive after the group lets go of it, until destroy has run.
    rt::Ref<pixie::PxBasic> held = m[i];
    held->kill();
    group.remove(held, true);
    held->destroy();
  }
}

int32_t StageKit::indexInHost(BaseStage& stage, pixie::PxBasic* object) {
  if (!stage.game) return -1;
  const auto& m = stage.game->members;
  for (size_t i = 0; i < m.size(); ++i)
    if (m[i].get() == object) return int32_t(i);
  return -1;
}

Character* StageKit::character(const rt::Value& v) { return v.objectAs<Character>(); }

bool StageKit::playIfOffset(Character* c, const std::string& anim) {
  // Nothing plays and false comes back when the character, its offset table or the entry is
  // missing.
  if (!c || !c->animOffsets || !c->animOffsets->exists(rt::Value(anim))) return false;
  c->playAnim(anim, true);
  return true;
}

}  // namespace game
