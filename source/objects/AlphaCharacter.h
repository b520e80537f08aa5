// AlphaCharacter: one letter of an atlas-letter text. It plays the letter
// atlas's looping animation for its character and style ("a bold",
// "a lowercase", "a uppercase", "5 normal", "exclamation bold", ...) and moves
// its drawing offset so that letters of every height stand on one baseline
// (110 pixels below the letter's y in normal style, 70 in bold, times the
// vertical scale), raised by the letter's own vertical offset.
//
// The letter table `allLetters` says which characters exist (keys are lower
// case; there is no key for the space) and gives the few that need it an
// animation name of their own and offsets per style. A character the table
// lacks, or one the atlas has no frames for, shows the question mark of its
// style.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "pixie/PxSprite.h"
#include "runtime/LiveList.h"
#include "runtime/Record.h"

namespace game {

class Alphabet;

struct PX_GAME_API LetterEntry {
  std::optional<std::string> anim;
  std::optional<std::array<double, 2>> offsets;
  std::optional<std::array<double, 2>> offsetsBold;
};

class PX_GAME_API AlphaCharacter : public pixie::PxSprite {
  RT_CLASS(AlphaCharacter, pixie::PxSprite)

 public:
  AlphaCharacter();
  ~AlphaCharacter() override;

  // Key (lower case, one character) to its entry; a key without extra data
  // maps to nothing.
  using LetterTable = std::unordered_map<std::string, std::optional<LetterEntry>>;
  static const LetterTable& allLetters();
  // The keys in their order of insertion.
  static const std::vector<std::string>& letterKeys();
  // The table as scripts see it: a record from key to a record of the
  // entry's fields, or null.
  static rt::Ref<rt::Record> get_allLetters();
  // Letters by code: A-Z, a-z and the accented Latin-1 letters (not × or ÷).
  static bool isTypeAlphabet(std::string_view c);
  // The lower-case form of a text, Latin-1 and Latin Extended-A included.
  static std::string toLowerCase(std::string_view text);

  std::string image = "alphabet";
  // The text that owns the letter (not counted: the text owns its letters).
  Alphabet* parent = nullptr;
  double alignOffset = 0;
  // The letter's own offset, [horizontal, vertical] (positive raises it):
  // a script list, read by name as the list itself.
  rt::LiveList<double> letterOffset{0.0, 0.0};
  int32_t row = 0;
  double rowWidth = 0;
  std::string character = "?";
  std::optional<LetterEntry> curLetter;

  void setupAlphaCharacter(double x, double y, std::optional<std::string> character = std::nullopt,
                           std::optional<bool> bold = std::nullopt);
  std::string set_image(const std::string& name);
  void updateHitbox() override;
  void updateLetterOffset();

  rt::Ref<Alphabet> get_parent() const;
  rt::Ref<Alphabet> set_parent(rt::Ref<Alphabet> value);
  rt::Value get_curLetter() const;

 private:
  void loadAtlas();
  // Adds the looping animation `name` from frames with that prefix and plays
  // it from its first frame; false when the atlas has none.
  bool playLetterAnimation(const std::string& name);
};

}  // namespace game
