/*
 * Keeps the tallies of a run and the results worked out from them; line() copies the stored
 * percentage, name and class, so recalculate and updateFullCombo must run after a count for it to
 * show the new state.
 */
#include "source/states/Scoreboard.h"

#include <algorithm>

#include "source/backend/CoolUtil.h"

namespace game {

void Scoreboard::addCombo() { combo = std::min(combo + 1, kMaxCombo); }

bool Scoreboard::countHit(Rating& rating, bool ratingDisabled, bool runCounts) {
  totalNotesHit += rating.ratingMod;
  totalNotes += 1;
  if (!ratingDisabled) rating.hits++;
  if (!runCounts) return false;
  songScore += rating.score;
  if (ratingDisabled) return false;
  songHits++;
  totalPlayed++;
  return true;
}

int32_t Scoreboard::countMiss(bool practice, bool endingSong) {
  // Read before the reset, as the caller gets the length of the lost combo.
  const int32_t broken = combo;
  combo = 0;
  if (!practice) songScore -= 10;
  if (!endingSong) songMisses++;
  totalPlayed++;
  return broken;
}

void Scoreboard::recalculate(const rt::Array& ratingStuff) {
  ratingName.assign(1, '?');  // a literal here trips a false -Wrestrict in GCC 12
  if (totalPlayed == 0) return;
  // Hits with a switched-off rating add weight but not to totalPlayed, so the quotient can pass 1:
  // a weight of 3 over 2 played gives 1.5, held to 1.
  ratingPercent = std::clamp(totalNotesHit / totalPlayed, 0.0, 1.0);
  ratingName = RatingText::ratingName(ratingPercent, ratingStuff);
  maxCombo = std::max(maxCombo, combo);
}

void Scoreboard::updateFullCombo() {
  auto hits = [this](size_t i) {
    const Rating* r = ratingAt(i);
    return r ? r->hits : 0;
  };
  ratingFC = RatingText::fullComboClass(hits(0), hits(1), hits(2), hits(3), songMisses);
}

RatingText::Line Scoreboard::line(bool instakill) const {
  RatingText::Line l;
  l.score = songScore;
  l.misses = songMisses;
  l.instakill = instakill;
  l.percent = totalPlayed != 0 ? CoolUtil::floorDecimal(ratingPercent * 100, 2) : 0;
  l.ratingFC = ratingFC.value_or("");
  l.ratingName = ratingName;
  return l;
}

}  // namespace game
