/*
 * Widens the note spawn window for slow scrolling and keeps, per lane, the song position since
 * which its key has been down, with infinity meaning up.
 */
#include "source/states/NoteLanes.h"

namespace game {

double NoteLanes::spawnWindow(double spawnTime, double playbackRate, double songSpeed, double firstMultSpeed) {
  double window = spawnTime * playbackRate;
  // Speeds of 1 and above leave the window alone: 2000 at speed 0.5 becomes 4000, at speed 2 it
  // stays 2000.
  if (songSpeed < 1) window /= songSpeed;
  if (firstMultSpeed < 1) window /= firstMultSpeed;
  return window;
}

void NoteLanes::pressed(int32_t lane, double pos) {
  if (lane >= 0 && size_t(lane) < kLanes) downSince_[lane] = pos;
}

void NoteLanes::track(const bool held[kLanes], double pos) {
  for (size_t i = 0; i < kLanes; ++i) {
    if (!held[i]) downSince_[i] = kUp;
    else if (downSince_[i] == kUp) downSince_[i] = pos;
  }
}

}  // namespace game
