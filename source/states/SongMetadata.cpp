/*
 * Fills one song row and exposes its fields to scripts. The folder is no argument: it is taken
 * from the current mod directory at construction, so that directory must be set to the song's mod
 * before a row is made.
 */
#include "source/states/SongMetadata.h"

#include "runtime/ClassBuilder.h"
#include "source/backend/Mods.h"

namespace game {

SongMetadata::SongMetadata(const std::string& song, int32_t week_, const std::string& character, int32_t color_)
    : songName(song), week(week_), songCharacter(character), color(color_), folder(Mods::currentModDirectory) {}

}  // namespace game

using game::SongMetadata;

RT_REFLECT(SongMetadata, "states.SongMetadata") {
  using V = rt::Value;
  c.field("songName", &SongMetadata::songName)
      .field("week", &SongMetadata::week)
      .field("songCharacter", &SongMetadata::songCharacter)
      .field("color", &SongMetadata::color)
      .field("folder", &SongMetadata::folder)
      .field("lastDifficulty", &SongMetadata::lastDifficulty)
      .constructor<std::string, int32_t, std::string, int32_t>({V(""), V(0), V(""), V(0)});
}
