// The menu sounds of the substates ("scrollMenu", "cancelMenu", ...): looked
// up by name in the mod folders and the assets, played once; a missing sound
// plays nothing.
#pragma once

#include <string>

#include "pixie/PxG.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "prism/media/Sound.h"
#include "source/backend/Paths.h"

namespace game {

inline void playMenuSound(const std::string& name, double volume = 1) {
  if (!pixie::PxG::sound) return;
  if (rt::Ref<prism::Sound> s = Paths::sound(name)) pixie::PxG::sound->play(rt::Value(s), volume);
}

}  // namespace game
