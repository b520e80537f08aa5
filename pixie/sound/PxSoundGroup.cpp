/*
 * Keeps a list of sounds in step with each sound's own back pointer to its group. Adding and
 * removing change both sides, and pause, resume and volume changes are passed on to the sounds
 * listed. The list is open to scripts, so the loops skip null entries.
 */
#include "pixie/sound/PxSoundGroup.h"

#include "pixie/sound/PxSound.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxSoundGroup::PxSoundGroup(double volume) { set_volume(volume); }

PxSoundGroup::~PxSoundGroup() {
  // A back pointer is cleared only if it still names this group, so a sound that has moved
  // elsewhere keeps its new group.
  for (const rt::Ref<PxSound>& s : sounds)
    if (s && s->group_ == this) s->group_ = nullptr;
}

bool PxSoundGroup::contains(const PxSound* sound) const { return sound && indexOf(sound) >= 0; }

int32_t PxSoundGroup::indexOf(const PxSound* sound) const {
  for (size_t i = 0; i < sounds.size(); ++i)
    if (sounds.array()->items[i].asObject() == sound) return int32_t(i);
  return -1;
}

bool PxSoundGroup::add(rt::Ref<PxSound> sound) {
  if (!sound || contains(sound.get())) return false;
  sounds.push_back(sound);
  sound->set_group(rt::Ref<PxSoundGroup>(this));
  return true;
}

bool PxSoundGroup::remove(rt::Ref<PxSound> sound) {
  if (!sound || !contains(sound.get())) return false;
  sound->set_group(nullptr);
  // Looked up only now because set_group may itself change the list, which would make an earlier
  // index stale.
  const int32_t at = indexOf(sound.get());
  if (at >= 0) sounds.removeAt(size_t(at));
  return true;
}

// Walked over a copy: pausing or resuming may change the list. An entry a
// script put there that is no sound is passed over.
void PxSoundGroup::pause() {
  for (const rt::Ref<PxSound>& s : sounds.toVector())
    if (s) s->pause();
}

void PxSoundGroup::resume() {
  for (const rt::Ref<PxSound>& s : sounds.toVector())
    if (s) s->resume();
}

double PxSoundGroup::set_volume(double value) {
  // Stored before the loop, so a sound that reads the group's volume during updateTransform gets
  // the new value.
  volume_ = value;
  for (const rt::Ref<PxSound>& s : sounds)
    if (s) s->updateTransform();
  return value;
}

}  // namespace pixie

using pixie::PxSoundGroup;
using C = pixie::PxSoundGroup;

RT_REFLECT(PxSoundGroup, "pixie.sound.PxSoundGroup") {
  c.field("sounds", &C::sounds)
      .property("volume", &C::get_volume, &C::set_volume)
      .method("add", &C::add)
      .method("remove", &C::remove)
      .method("pause", &C::pause)
      .method("resume", &C::resume)
      .constructor<double>({rt::Value(1.0)});
}
