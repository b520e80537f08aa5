// Scoreboard: what a run has earned so far: score, hits, misses, combo,
// accuracy and its rating name and full-combo class, health and the pop-up
// switches. The play state owns one; scripts see its fields as fields of the
// play state. It draws nothing and calls no script: the play state turns its
// answers into pop-ups, the score line and the health bar.
//
// A judged hit counts its rating's weight toward the accuracy always, but
// score, hits and the notes played only when the run counts (not in practice
// or botplay) and, for hits and notes played, only for notes whose rating is
// not switched off. A miss breaks the combo, costs ten points outside
// practice, is counted unless the song is ending, and always counts as a note
// played.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "source/backend/Rating.h"
#include "source/states/RatingText.h"

namespace game {

class PX_GAME_API Scoreboard {
 public:
  // The combo shown never grows past this.
  static constexpr int32_t kMaxCombo = 9999;

  double health = 1;
  double healthGain = 1, healthLoss = 1;
  int32_t combo = 0, maxCombo = 0;
  int32_t songScore = 0, songHits = 0, songMisses = 0;
  int32_t totalPlayed = 0;
  double totalNotesHit = 0, totalNotes = 0;
  // A script's list of ratings: it may change it in place.
  rt::Ref<rt::Array> ratingsData = rt::make<rt::Array>();
  // The rating at a place of the list, or null.
  Rating* ratingAt(size_t i) const { return ratingsData ? ratingsData->get(i).objectAs<Rating>() : nullptr; }
  std::string ratingName = "?";
  double ratingPercent = 0;
  std::optional<std::string> ratingFC;
  bool showCombo = false, showComboNum = true, showRating = true;
  bool isNewHighscore = false;

  // One more note hit in a row.
  void addCombo();
  // Counts a hit judged `rating`; true when the accuracy must be worked out
  // again (a counted hit of a rated note).
  bool countHit(Rating& rating, bool ratingDisabled, bool runCounts);
  // Counts a miss; the combo it broke.
  int32_t countMiss(bool practice, bool endingSong);
  // Accuracy (0 to 1) and its name from `ratingStuff` rows; "?" before any
  // note was played. The best combo is kept on the way.
  void recalculate(const rt::Array& ratingStuff);
  // The full-combo class from the first four ratings' hits and the misses.
  void updateFullCombo();
  // What the score line shows.
  RatingText::Line line(bool instakill) const;
};

}  // namespace game
