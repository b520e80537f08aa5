/*
 * Passes init() on to the audio device layer and registers the class without members.
 */
#include "source/ALSoftConfig.h"

#include "keel/audio/AudioDevice.h"
#include "runtime/ClassBuilder.h"

namespace game {

void ALSoftConfig::init() { keel::AudioDevice::useConfigBesideExecutable(); }

}  // namespace game

using game::ALSoftConfig;

RT_STATIC_REFLECT(ALSoftConfig, "ALSoftConfig") {}
