/*
 * Turns a character into the plain record that is saved as its file, and supplies the smaller
 * pieces the editor needs around that: template and animation records, text for lists and form
 * fields, and the collection of character names. The functions keep no state; what they return
 * depends on their arguments. Reading is lenient, so a missing or mistyped entry becomes an empty
 * text, a zero or a skipped item instead of an error. The block at the end makes some of the
 * functions callable by name.
 */
#include "source/states/editors/CharacterFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "runtime/ClassBuilder.h"
#include "runtime/FiniteNumber.h"
#include "runtime/Record.h"
#include "runtime/text/StringTools.h"
#include "source/objects/Character.h"
#include "source/states/editors/EditorFileDialog.h"
#include "source/states/editors/EditorStatusLine.h"

namespace game {

namespace {

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool endsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// Changes the letters A to Z only, whatever the locale, so the bytes of other UTF-8 characters
// pass through untouched.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// The list's items written as "[a,b]".
std::string joined(const rt::Value& list) {
  // Anything that is not a list comes out as "[]".
  std::string out = "[";
  if (list.isArray())
    for (size_t i = 0; i < list.length(); ++i) {
      if (i) out += ",";
      out += list.at(i).toString();
    }
  return out + "]";
}

}  // namespace

// Guesses the side from the name alone. Most names give true: "dad" does, while "bf-pixel" and
// "pico-player" give false. The second test takes back some names that passed the first, so
// "bf-old-opponent" and "gf-dead" give true again.
bool CharacterFile::predictCharacterIsNotPlayer(const std::string& name) {
  if (name != "bf" && !startsWith(name, "bf-") && !endsWith(name, "-player") && !endsWith(name, "-dead"))
    return true;
  return endsWith(name, "-opponent") || startsWith(name, "gf-") || endsWith(name, "-gf") || name == "gf";
}

// The lists are made anew on each call, so changing one record's offsets or indices does not reach
// another record.
rt::Value CharacterFile::newAnim(const std::string& anim, const std::string& name) {
  return rt::record({{"offsets", rt::list({rt::Value(0), rt::Value(0)})},
                     {"indices", rt::list()},
                     {"fps", rt::Value(24)},
                     {"anim", rt::Value(anim)},
                     {"loop", rt::Value(false)},
                     {"name", rt::Value(name)}});
}

// Builds a new record each time, so a caller may change the result freely. It has the same keys as
// record() except "_editor_isPlayer", so it says nothing about the side the character is on.
rt::Value CharacterFile::characterTemplate() {
  auto anims = rt::make<rt::Array>();
  for (const auto& [anim, name] : {std::pair{"idle", "BF idle dance"}, std::pair{"singLEFT", "BF NOTE LEFT0"},
                                   std::pair{"singDOWN", "BF NOTE DOWN0"}, std::pair{"singUP", "BF NOTE UP0"},
                                   std::pair{"singRIGHT", "BF NOTE RIGHT0"}})
    anims->push(newAnim(anim, name));
  return rt::record({{"animations", rt::Value(anims)},
                     {"vocals_file", rt::Value()},
                     {"no_antialiasing", rt::Value(false)},
                     {"image", rt::Value("characters/DARUVEROD")},
                     {"position", rt::list({rt::Value(0.0), rt::Value(0.0)})},
                     {"healthicon", rt::Value("face")},
                     {"flip_x", rt::Value(false)},
                     {"healthbar_colors", rt::list({rt::Value(161), rt::Value(161), rt::Value(161)})},
                     {"camera_position", rt::list({rt::Value(0.0), rt::Value(0.0)})},
                     {"sing_duration", rt::Value(4.0)},
                     {"scale", rt::Value(1.0)}});
}

std::string CharacterFile::field(const rt::Value& record, const char* key) {
  const rt::Value v = record.get(key);
  return v.isString() ? v.asString() : std::string();
}

// An animation "idle" with offsets 5 and -3 reads "idle: [5,-3]".
std::string CharacterFile::listLine(const rt::Value& record) {
  return field(record, "anim") + ": " + joined(record.get("offsets"));
}

// An index past the end, a value that is no list and an item that is no finite number all give 0:
// for [10], entry 0 is 10 and entry 1 is 0.
double CharacterFile::entry(const rt::Value& list, size_t i) {
  const rt::Value v = list.isArray() && i < list.length() ? list.at(i) : rt::Value();
  return rt::finiteOr(v, 0);
}

std::string CharacterFile::indicesText(const rt::Value& record) {
  const rt::Value indices = record.get("indices");
  std::string out;
  if (indices.isArray())
    for (size_t i = 0; i < indices.length(); ++i) {
      if (i) out += ",";
      out += std::to_string(indices.at(i).toInt());
    }
  return out;
}

// Reads a comma-separated frame list and skips the pieces it cannot use: "0, 1,,x,08" gives 0, 1
// and 8. A text without a comma gives an empty list, so a single frame is written as "7,".
std::vector<int32_t> CharacterFile::parseIndices(const std::string& text) {
  std::vector<int32_t> out;
  const std::string trimmed = trim(text);
  if (trimmed.find(',') == std::string::npos) return out;
  size_t start = 0;
  // Each round moves start past a comma. After the last piece it is size + 1, which ends the loop.
  while (start <= trimmed.size()) {
    size_t comma = trimmed.find(',', start);
    if (comma == std::string::npos) comma = trimmed.size();
    const std::string piece = trimmed.substr(start, comma - start);
    start = comma + 1;
    if (piece.empty()) continue;
    // Blanks, a sign, then decimal digits, or "0x" and hexadecimal ones. A
    // leading zero is no octal mark: frame numbers are often written 08, 09.
    const char* begin = piece.c_str();
    // A piece of blanks only has no such position; min turns npos into the size, so the tests
    // below stay inside the piece.
    size_t at = std::min(piece.find_first_not_of(" \t\n\v\f\r"), piece.size());
    if (at < piece.size() && (piece[at] == '+' || piece[at] == '-')) ++at;
    const bool hex = at + 1 < piece.size() && piece[at] == '0' && (piece[at + 1] == 'x' || piece[at + 1] == 'X');
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old value would make a good number
    // look out of range.
    errno = 0;
    const long value = std::strtol(begin, &end, hex ? 16 : 10);
    // Drops a piece without leading digits, a negative number and one too large for int32_t. Where
    // long has 64 bits the comparison catches the last case, where it has 32 bits ERANGE does.
    // Digits followed by other characters still count: "12abc" gives 12.
    if (end == begin || errno == ERANGE || value < 0 || value > INT32_MAX) continue;
    out.push_back(int32_t(value));
  }
  return out;
}

// Listed names come first and in their order, followed by the folders' files that are not among
// them yet. The ending is matched in any case, so "BF.JSON" gives "BF", but names differing in
// case count as two.
std::vector<std::string> CharacterFile::characterNames(const std::vector<std::string>& listed,
                                                       const std::vector<std::vector<std::string>>& folders) {
  std::vector<std::string> names;
  auto addOnce = [&names](const std::string& name) {
    for (const std::string& n : names)
      if (n == name) return;
    names.push_back(name);
  };
  for (const std::string& line : listed)
    if (std::string t = trim(line); !t.empty()) addOnce(t);
  for (const std::vector<std::string>& entries : folders)
    for (const std::string& entry : entries)
      if (entry.size() > 5 && endsWith(lower(entry), ".json")) addOnce(entry.substr(0, entry.size() - 5));
  // The result has at least one entry, if only an empty one, so a drop-down built from it is never
  // without items.
  if (names.empty()) names.emplace_back();
  return names;
}

// Removes all records with the name and returns the offsets of the last one removed, or null if
// there was none.
rt::Value CharacterFile::takeOutAll(rt::Array& animations, const std::string& anim) {
  rt::Value offsets;
  for (size_t i = 0; i < animations.items.size();) {
    const rt::Value name = animations.items[i].get("anim");
    if (name.isString() && name.asString() == anim) {
      offsets = animations.items[i].get("offsets");
      // After an erase the next record sits at the same index, so i moves on only in the other
      // branch; otherwise the second of two neighbouring duplicates would be missed.
      animations.items.erase(animations.items.begin() + std::ptrdiff_t(i));
    } else {
      ++i;
    }
  }
  return offsets;
}

// Writes the stored values and not the ones in use on screen: originalFlipX instead of flipX,
// which also depends on isPlayer, and jsonScale for the scale. A character without animations gets
// an empty list, one without an icon a null.
rt::Value CharacterFile::record(const Character& c) {
  return rt::record({{"animations", c.animationsArray ? rt::Value(c.animationsArray) : rt::list()},
                     {"vocals_file", rt::Value(c.vocalsFile)},
                     {"no_antialiasing", rt::Value(c.noAntialiasing)},
                     {"image", rt::Value(c.imageFile)},
                     {"position", c.positionArray},
                     {"healthicon", c.healthIcon ? rt::Value(*c.healthIcon) : rt::Value()},
                     {"flip_x", rt::Value(c.originalFlipX)},
                     {"healthbar_colors", c.healthColorArray},
                     {"camera_position", c.cameraPosition},
                     {"sing_duration", rt::Value(c.singDuration)},
                     {"scale", rt::Value(c.jsonScale)},
                     {"_editor_isPlayer", rt::Value(c.isPlayer)}});
}

std::string CharacterFile::text(const rt::Value& record) { return EditorFileDialog::toText(record); }

}  // namespace game

using game::CharacterFile;

// The strings are the names callers look up, so they have to stay the same even if a C++ function
// is renamed. Functions left out of the list, such as parseIndices and takeOutAll, can be reached
// from C++ only.
RT_STATIC_REFLECT(CharacterFile, "states.editors.CharacterFile") {
  c.staticMethod("predictCharacterIsNotPlayer", &CharacterFile::predictCharacterIsNotPlayer)
      .staticMethod("newAnim", &CharacterFile::newAnim)
      .staticMethod("characterTemplate", &CharacterFile::characterTemplate)
      .staticMethod("listLine", &CharacterFile::listLine)
      .staticMethod("indicesText", &CharacterFile::indicesText)
      .staticMethod("text", &CharacterFile::text);
}
