/*
 * Holds the hooks through which lower layers reach the running play state or make another.
 */
#include "source/backend/PlayHost.h"

namespace game {

std::function<bool()> PlayHost::seenCutscene;
std::function<rt::Ref<pixie::PxState>()> PlayHost::makePlayState;

rt::Weak<PlayHost>& PlayHost::running() {
  static rt::Weak<PlayHost> host;
  return host;
}

}  // namespace game
