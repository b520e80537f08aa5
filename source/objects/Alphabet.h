// Alphabet: a text shown as a row of letter sprites cut from the letter
// atlas, bold or normal: the text of every menu. It is a sprite group, so
// moving, fading or scaling the text moves, fades or scales every letter.
//
// Layout: spaces are 28 pixels wide (times `scaleX`), letters advance by their
// width plus their horizontal letter offset (plus 2 in normal style), rows are
// `Y_PER_ROW` apart, a backslash followed by "n" breaks the row, and normal
// text wraps after a run of spaces that reaches 0.65 of the game's width.
// Each row is placed against x by `alignment`.
//
// As a menu item (`isMenuItem`) the text glides towards the slot of its
// `targetY` (its index minus the selected index): slot n lies
// `distancePerItem.x` × n to the right of and 1.3 × `distancePerItem.y` × n
// below `startPosition`, and each frame keeps e^(−9.6 × elapsed) of the
// remaining distance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pixie/group/PxTypedSpriteGroup.h"
#include "runtime/LiveList.h"
#include "source/objects/AlphaCharacter.h"
#include "source/objects/Alignment.h"

namespace game {

class PX_GAME_API Alphabet : public pixie::PxTypedSpriteGroup {
  RT_CLASS(Alphabet, pixie::PxTypedSpriteGroup)

 public:
  explicit Alphabet(double x = 0, double y = 0, const std::string& text = "", bool bold = true);
  ~Alphabet() override;

  static double Y_PER_ROW;

  std::string text;
  bool bold = false;
  // The letter sprites of the layout, in text order: a script list, read
  // by name as the list itself (an entry that is no letter is passed over).
  rt::LiveList<rt::Ref<AlphaCharacter>> letters;
  bool isMenuItem = false;
  int32_t targetY = 0;
  bool changeX = true;
  bool changeY = true;
  Alignment alignment = Alignment::LEFT;
  double scaleX = 1;
  double scaleY = 1;
  int32_t rows = 0;
  pixie::PxPoint distancePerItem;
  pixie::PxPoint startPosition;

  virtual std::string set_text(const std::string& newText);
  void setAlignmentFromString(const std::string& align);
  Alignment set_alignment(Alignment align);
  void updateAlignment();
  void clearLetters();
  void createLetters(const std::string& newText);
  void setScale(double newX, std::optional<double> newY = std::nullopt);
  double set_scaleX(double value);
  double set_scaleY(double value);
  void softReloadLetters(double ratioX = 1, std::optional<double> ratioY = std::nullopt);
  void snapToPosition();
  void update(double elapsed) override;
  void destroy() override;


 protected:
  // For subclasses whose own set-up must run before the first text is set.
  struct Deferred {};
  Alphabet(Deferred, double x, double y, bool bold);
  void initText(const std::string& newText) { set_text(newText); }

 private:
  void initFields(double x, double y, bool bold);
  void forgetLetters();
  // The group's letters that no longer exist, in its order: the ones
  // `recycle` would hand out first.
  std::vector<rt::Ref<AlphaCharacter>> deadLetters() const;
};

}  // namespace game
