/*
 * Makes the level fields left, right and balanced reachable by name through reflection.
 */
#include "source/bravio/audio/visualize/AudioLevels.h"

#include "runtime/ClassBuilder.h"

using game::AudioLevels;

RT_REFLECT(AudioLevels, "bravio.audio.visualize.AudioLevels") {
  c.field("left", &AudioLevels::left).field("right", &AudioLevels::right).field("balanced", &AudioLevels::balanced);
}
