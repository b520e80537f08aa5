// SongMetadata: one row of the free-play list: the song as its week names it,
// the week's position in the week list, the icon, the background tint, the
// mod folder it came from and the difficulty last used on it in this visit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Object.h"

namespace game {

class PX_GAME_API SongMetadata : public rt::Object {
  RT_CLASS(SongMetadata, rt::Object)

 public:
  SongMetadata(const std::string& song = "", int32_t week = 0, const std::string& songCharacter = "",
               int32_t color = 0);

  std::string songName;
  int32_t week = 0;
  std::string songCharacter;
  int32_t color = 0;
  std::string folder;
  std::optional<std::string> lastDifficulty;
};

}  // namespace game
