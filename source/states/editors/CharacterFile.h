// CharacterFile: the character editor's plain rules about character files
// and their animation records, kept apart from the screen so that each reads
// as data in, data out: the side a name suggests, the record the editor
// makes, the starting template, the list lines, the indices field, the list
// of known characters and the text a save writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Value.h"

namespace game {

class Character;

class PX_GAME_API CharacterFile {
  RT_STATIC_CLASS(CharacterFile)

 public:
  // Whether a name alone says the character is not the player's: anything
  // but "bf", "bf-…", "…-player" and "…-dead", and also those when the name
  // ends with "-opponent" or "-gf", starts with "gf-" or is "gf".
  static bool predictCharacterIsNotPlayer(const std::string& name);

  // A new animation record with the keys in the order a save writes them:
  // offsets [0, 0], indices [], fps 24, anim, loop false, name.
  static rt::Value newAnim(const std::string& anim, const std::string& name);
  // The built-in starting character: the template atlas, five animations.
  static rt::Value characterTemplate();

  // The record's text under `key` ("anim", "name"); empty when it holds no
  // text, as a hand-written record may not.
  static std::string field(const rt::Value& record, const char* key);
  // "idle: [0,0]": the record's name and its offsets as a list.
  static std::string listLine(const rt::Value& record);
  // Entry `i` of a number list of the file (position, camera point, colours)
  // as the play state reads it: 0 when it is missing, no number ("left") or
  // endless, so that the preview and its camera stay on the stage.
  static double entry(const rt::Value& list, size_t i);
  // The record's indices as "0,1,2"; empty when it has none.
  static std::string indicesText(const rt::Value& record);
  // The indices field read as the Add/Update button reads it: only a text
  // with a comma gives indices; each piece is read as an integer (blanks,
  // a sign, decimal digits, or 0x and hexadecimal ones; a leading 0 is no
  // octal mark) and kept when it starts with a number of 0 or more.
  static std::vector<int32_t> parseIndices(const std::string& text);

  // The names the character drop-down offers: the list files' lines in
  // order (trimmed, blanks and repeats dropped), then the ".json" files of
  // each characters folder (any case of the extension; a name already
  // there is not repeated). One empty name when there is none.
  static std::vector<std::string> characterNames(const std::vector<std::string>& listed,
                                                 const std::vector<std::vector<std::string>>& folders);

  // Takes every record named `anim` out of the list (a file may hold more
  // than one); gives the offsets list of the last one taken, or null.
  static rt::Value takeOutAll(rt::Array& animations, const std::string& anim);

  // The twelve-key record a save writes for the character.
  static rt::Value record(const Character& character);
  // The file text of a record: tab-indented, keys in record order.
  static std::string text(const rt::Value& record);
};

}  // namespace game
