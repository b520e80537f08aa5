#include "pixie/sound/PxSoundGroup.h"

#include <algorithm>

#include "pixie/sound/PxSound.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

PxSoundGroup::PxSoundGroup(double volume) { set_volume(volume); }

PxSoundGroup::~PxSoundGroup() {
  for (auto& s : sounds)
    if (s->group_ == this) s->group_ = nullptr;
}

bool PxSoundGroup::contains(const PxSound* sound) const {
  return std::any_of(sounds.begin(), sounds.end(), [&](const rt::Ref<PxSound>& s) { return s.get() == sound; });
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
  auto it = std::find_if(sounds.begin(), sounds.end(), [&](const rt::Ref<PxSound>& s) { return s.get() == sound.get(); });
  if (it != sounds.end()) sounds.erase(it);
  return true;
}

void PxSoundGroup::pause() {
  for (auto& s : std::vector<rt::Ref<PxSound>>(sounds)) s->pause();
}

void PxSoundGroup::resume() {
  for (auto& s : std::vector<rt::Ref<PxSound>>(sounds)) s->resume();
}

double PxSoundGroup::set_volume(double value) {
  volume_ = value;
  for (auto& s : sounds) s->updateTransform();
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
