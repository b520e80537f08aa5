// RatingText: the words and numbers the play state's HUD shows for a run:
// the rating name of an accuracy, the full-combo class, the score line of
// each HUD style, the digits of the combo pop-up and the time label.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Array.h"

namespace game {

class PX_GAME_API RatingText {
 public:
  // The name of the first row of [name, threshold] rows whose threshold is
  // above the accuracy (0 to 1); at an accuracy of 1 or more, the last row.
  // "?" for a table without rows.
  static std::string ratingName(double percent, const rt::Array& rows);
  // "" (nothing judged), "SFC", "GFC", "FC", "SDCB" (under 10 misses) or "Clear".
  static std::string fullComboClass(int32_t sicks, int32_t goods, int32_t bads, int32_t shits, int32_t misses);

  struct Line {
    int32_t score = 0;
    int32_t misses = 0;
    bool instakill = false;
    // Accuracy in percent, floored to two decimals.
    double percent = 0;
    std::string ratingFC;
    std::string ratingName;
  };
  // The score line of a HUD style ("Zestra", "Kelvo", "Q-Ridge"; another
  // style has none), without the line break the HUD adds.
  static std::string scoreLine(std::string_view style, const Line& line);
  // The same into `out`, whose storage is reused (the HUD's line at every hit).
  static void scoreLineInto(std::string_view style, const Line& line, std::string& out);

  // The combo's digits as the pop-up shows them: at least three, four from
  // 1000. Held in place: a hit shows them without a heap list.
  struct Digits {
    int32_t digit[4] = {};
    size_t count = 0;
    size_t size() const { return count; }
    int32_t operator[](size_t i) const { return digit[i]; }
    const int32_t* begin() const { return digit; }
    const int32_t* end() const { return digit + count; }
  };
  static Digits comboDigits(int32_t combo);
};

}  // namespace game
