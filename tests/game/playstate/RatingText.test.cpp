// The HUD's words for a run: rating names at the table's edges, full-combo
// classes, the score line of each style and the combo pop-up's digits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Array.h"
#include "source/states/PlayState.h"
#include "source/states/RatingText.h"

using game::RatingText;

TEST(RatingText, RatingNamesAtTheThresholds) {
  const rt::Array& rows = *game::PlayState::ratingStuff;
  // An assertion that ends the test, because rows 8 and 9 are indexed right after it.
  ASSERT_EQ(rows.size(), 10u);
  // Some thresholds are stored as integers, so the lookup has to read whole numbers as well as
  // fractions.
  EXPECT_TRUE(rows.items[8].at(1).isInt() && rows.items[9].at(1).isInt());
  // A threshold belongs to the name above it: 0.69 is still "Nice" and 0.7 is "Good". From 1
  // upwards the last name holds, also for 1.5.
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "You Suck!"}, {0.19, "You Suck!"}, {0.2, "Shit"},  {0.69, "Nice"},   {0.7, "Good"},
      {0.89, "Great"},  {0.9, "Sick!"},      {0.999, "Sick!"}, {1, "Perfect!!"}, {1.5, "Perfect!!"}};
  for (const auto& [percent, name] : cases) EXPECT_EQ(RatingText::ratingName(percent, rows), name) << percent;
  EXPECT_EQ(RatingText::ratingName(0.5, rt::Array()), "?");
}

TEST(RatingText, FullComboClasses) {
  struct Case { int s, g, b, sh, misses; const char* fc; };
  // One bad or one shit is enough to lower GFC to FC. With misses the class depends on their
  // number alone: 9 give SDCB, 10 give Clear.
  const std::vector<Case> cases = {{0, 0, 0, 0, 0, ""},   {5, 0, 0, 0, 0, "SFC"},  {5, 1, 0, 0, 0, "GFC"},
                                   {50, 3, 1, 0, 0, "FC"}, {5, 0, 0, 1, 0, "FC"},   {5, 0, 0, 0, 9, "SDCB"},
                                   {5, 0, 0, 0, 10, "Clear"}};
  for (const Case& c : cases) EXPECT_EQ(RatingText::fullComboClass(c.s, c.g, c.b, c.sh, c.misses), c.fc);
}

TEST(RatingText, ScoreLinesOfEachStyle) {
  // In order: score, misses, instakill, percent, full-combo class, rating name. The Zestra style
  // shows the class as its rank, the Kelvo style shows the name.
  RatingText::Line l{1500, 2, false, 97.45, "SDCB", "Great"};
  EXPECT_EQ(RatingText::scoreLine("Zestra", l), "Score: 1500 | Combo Breakes: 2 | Accuracy: 97.45% | Rank: SDCB");
  EXPECT_EQ(RatingText::scoreLine("Kelvo", l), "Score: 1500 | Misses: 2 | Rating: Great (97.45%)");
  EXPECT_EQ(RatingText::scoreLine("Q-Ridge", l), "Score: 1500");
  EXPECT_EQ(RatingText::scoreLine("Plain", l), "");
  // The flag adds " / 0" to the Zestra count and removes the misses from the Kelvo line.
  l.instakill = true;
  EXPECT_EQ(RatingText::scoreLine("Zestra", l), "Score: 1500 | Combo Breakes: 2 / 0 | Accuracy: 97.45% | Rank: SDCB");
  EXPECT_EQ(RatingText::scoreLine("Kelvo", l), "Score: 1500 | Rating: Great (97.45%)");
  RatingText::Line none{0, 0, false, 0, "", "?"};
  EXPECT_EQ(RatingText::scoreLine("Zestra", none), "Score: 0 | Combo Breakes: 0 | Accuracy: 0% | Rank: ?");
}

TEST(RatingText, ComboDigits) {
  using D = std::vector<int32_t>;
  // Copied into a vector so that the number of digits is compared too, not just their values.
  auto digits = [](int32_t combo) {
    const RatingText::Digits d = RatingText::comboDigits(combo);
    return D(d.begin(), d.end());
  };
  EXPECT_EQ(digits(1), (D{0, 0, 1}));
  EXPECT_EQ(digits(7), (D{0, 0, 7}));
  EXPECT_EQ(digits(999), (D{9, 9, 9}));
  EXPECT_EQ(digits(1000), (D{1, 0, 0, 0}));
  EXPECT_EQ(digits(9999), (D{9, 9, 9, 9}));
  // The sign is dropped before the padding to three digits.
  EXPECT_EQ(digits(-12), (D{0, 1, 2}));
  // The magnitude of INT32_MIN does not fit in an int32_t. The digits expected are the last four
  // of 2147483647, the largest value that does.
  EXPECT_EQ(digits(INT32_MIN), (D{3, 6, 4, 7}));
}
