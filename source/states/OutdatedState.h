// OutdatedState: the notice that a newer version of the edition exists. Back
// goes on; accept also opens the releases page. Either way the text fades
// and the main menu follows.
#pragma once

#include <string>

#include "source/backend/MusicBeatState.h"

namespace pixie {
class PxText;
}

namespace game {

class PX_GAME_API OutdatedState : public MusicBeatState {
  RT_CLASS(OutdatedState, MusicBeatState)

 public:
  using MusicBeatState::MusicBeatState;

  static bool leftState;
  // The releases page of the engine family (a setting).
  static std::string releasesURL;
  rt::Ref<pixie::PxText> warnText;

  // The notice for the running and the newer version.
  static std::string noticeText(const std::string& version, const std::string& newer);

  void update(double elapsed) override;
  void create() override;
};

}  // namespace game
