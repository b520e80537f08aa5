// The mod the editors' run makes, "moonmoth": its names, where the goldens
// of the files its editors write lie, and the modder's start, an empty mod
// folder with the song's generated audio and the generated atlases dropped in.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/game/program/ProgramDriver.h"

namespace pxprogram::moonmoth {

// Its name is shorter than the demo mod's: the hub's folder line tells them apart.
inline const std::string kMod = "moonmoth";
inline const std::string kSong = "Moth Lullaby";
inline const std::string kSongFolder = "moth-lullaby";
inline const std::string kWeek = "moonweek";
// The new character: the mod's copy of a generated atlas, and its animations by the atlas's symbols.
inline const std::string kCharacter = "mothkeeper";
inline const std::string kCharacterImage = "Mothkeeper";
// Its dialogue portrait: the mod's copy of a generated portrait atlas.
inline const std::string kPortraitImage = "Mothkeeper_Dialogue";
// The mod's note splashes: a copy of the generated splash atlas.
inline const std::string kSplashImage = "mothSplashes";
inline const std::string kGolden = PX_SOURCE_DIR "/tests/game/program/golden/";

// The modder's start: an empty mod folder with the song's audio dropped in
// (generated music of the built game) and the generated atlases under the
// new character's, portrait's and splashes' names; the folders the editors
// save into (weeks, the song's data, characters, menu characters) are left
// for them to make. Why it cannot be made, or empty.
inline std::string makeModFolder(const Launch& l) {
  const fs::path audio = fs::path(PX_GAME_DIR) / "assets/songs/sunset-drive";
  const fs::path mod = l.game / "mods" / kMod;
  if (!fs::exists(audio / "Inst.ogg") || !fs::exists(audio / "Voices.ogg")) return "no generated song audio";
  fs::create_directories(mod / "songs" / kSongFolder);
  for (const char* track : {"Inst.ogg", "Voices.ogg"}) fs::copy_file(audio / track, mod / "songs" / kSongFolder / track);
  const fs::path atlas = fs::path(PX_GAME_DIR) / "assets/shared/images/characters/Morrow";
  fs::create_directories(mod / "images/characters");
  const fs::path portraitAtlas = fs::path(PX_GAME_DIR) / "assets/shared/images/dialogue/bf";
  fs::create_directories(mod / "images/dialogue");
  fs::create_directories(mod / "images/noteSplashes");
  const fs::path splashAtlas = fs::path(PX_GAME_DIR) / "assets/shared/images/noteSplashes/noteSplashes";
  for (const char* ext : {".png", ".xml"}) {
    fs::copy_file(atlas.string() + ext, (mod / "images/characters" / kCharacterImage).string() + ext);
    fs::copy_file(portraitAtlas.string() + ext, (mod / "images/dialogue" / kPortraitImage).string() + ext);
    fs::copy_file(splashAtlas.string() + ext, (mod / "images/noteSplashes" / kSplashImage).string() + ext);
  }
  return {};
}

}  // namespace pxprogram::moonmoth
