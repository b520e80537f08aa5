// MenuCharacter: a character standing above the story menu's week list. Its
// look comes from the menu-character file "images/menucharacters/<name>.json"
// (a mod's first, else the base assets', else the default character's): the
// atlas, the idle and optional confirm animation prefixes, the scale, the
// drawing offset and the mirroring. The empty name hides it.
//
// A file that cannot be read or lacks its atlas is reported by name and
// replaced by the default character's; when that one fails too the sprite is
// hidden.
#pragma once

#include <optional>
#include <string>

#include "pixie/PxSprite.h"
#include "runtime/Value.h"

namespace game {

class PX_GAME_API MenuCharacter : public pixie::PxSprite {
  RT_CLASS(MenuCharacter, pixie::PxSprite)

 public:
  explicit MenuCharacter(double x = 0, const std::string& character = "bf");

  static std::string DEFAULT_CHARACTER;

  std::optional<std::string> character;
  bool hasConfirmAnimation = false;

  void changeCharacter(std::optional<std::string> character = std::string("bf"));

 private:
  // Loads one file; false (logged) when it cannot be read or shown.
  bool loadFile(const std::string& path);
};

}  // namespace game
