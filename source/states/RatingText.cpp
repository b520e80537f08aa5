#include "source/states/RatingText.h"

#include <charconv>
#include <cstdint>

#include "pixie/util/PxStringUtil.h"
#include "runtime/Value.h"

namespace game {

std::string RatingText::ratingName(double percent, const rt::Array& rows) {
  if (rows.items.empty()) return "?";
  auto name = [&](size_t i) { return rows.items[i].at(0).toString(); };
  if (percent >= 1) return name(rows.items.size() - 1);
  // An accuracy is a sum of weights such as 0.34 over the notes played, a
  // rounding error off what it stands for: one that reaches a threshold only
  // to within that error has reached it (1 sick and 10 bads of 11 notes are
  // 40 %, which the sum makes 39.999999999999996 %).
  constexpr double kRoundingError = 1e-9;
  for (size_t i = 0; i + 1 < rows.items.size(); ++i)
    if (rows.items[i].at(1).toFloat() - percent > kRoundingError) return name(i);
  return name(rows.items.size() - 1);
}

std::string RatingText::fullComboClass(int32_t sicks, int32_t goods, int32_t bads, int32_t shits, int32_t misses) {
  if (misses > 0) return misses < 10 ? "SDCB" : "Clear";
  if (bads > 0 || shits > 0) return "FC";
  if (goods > 0) return "GFC";
  if (sicks > 0) return "SFC";
  return "";
}

std::string RatingText::scoreLine(std::string_view style, const Line& l) {
  std::string s;
  scoreLineInto(style, l, s);
  return s;
}

void RatingText::scoreLineInto(std::string_view style, const Line& l, std::string& s) {
  s.clear();
  auto number = [&s](int32_t n) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    s.append(digits, end);
  };
  auto percent = [&s, &l] { s += pixie::PxStringUtil::floatText(l.percent); };
  if (style == "Zestra") {
    s += "Score: ";
    number(l.score);
    s += " | Combo Breakes: ";
    number(l.misses);
    if (l.instakill) s += " / 0";
    s += " | Accuracy: ";
    percent();
    s += "% | Rank: ";
    s += l.ratingFC.empty() ? std::string_view("?") : std::string_view(l.ratingFC);
  } else if (style == "Kelvo") {
    s += "Score: ";
    number(l.score);
    if (!l.instakill) {
      s += " | Misses: ";
      number(l.misses);
    }
    s += " | Rating: ";
    s += l.ratingName;
    s += " (";
    percent();
    s += "%)";
  } else if (style == "Q-Ridge") {
    s += "Score: ";
    number(l.score);
  }
}

RatingText::Digits RatingText::comboDigits(int32_t combo) {
  Digits d;
  // A script may have set a negative combo; its digits are those of its size.
  if (combo < 0) combo = combo == INT32_MIN ? INT32_MAX : -combo;
  if (combo >= 1000) d.digit[d.count++] = (combo / 1000) % 10;
  d.digit[d.count++] = (combo / 100) % 10;
  d.digit[d.count++] = (combo / 10) % 10;
  d.digit[d.count++] = combo % 10;
  return d;
}

}  // namespace game
