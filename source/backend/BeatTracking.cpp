/*
 * Holds the shared chart reader, which is empty until something assigns it.
 */
#include "source/backend/BeatTracking.h"

namespace game {

std::function<rt::Value()> BeatTracking::songInPlay;

}  // namespace game
