// Highscore: the best score of every song and week per difficulty and the
// accuracy of each song's best run, kept in the main save ("songScores",
// "weekScores", "songRating"). Every change is written and flushed at once.
// Class-level state only.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Record.h"

namespace game {

class PX_GAME_API Highscore {
  RT_STATIC_CLASS(Highscore)

 public:
  Highscore() = delete;

  static rt::Ref<rt::Record> weekScores;
  static rt::Ref<rt::Record> songScores;
  static rt::Ref<rt::Record> songRating;

  static void resetSong(const std::string& song, int32_t diff = 0);
  static void resetWeek(const std::string& week, int32_t diff = 0);
  // Only a better score is kept; a rating below 0 leaves the stored one.
  static void saveScore(const std::string& song, int32_t score = 0, int32_t diff = 0, double rating = -1);
  static void saveWeekScore(const std::string& week, int32_t score = 0, int32_t diff = 0);
  // A key never played is first stored as 0.
  static int32_t getScore(const std::string& song, int32_t diff);
  static double getRating(const std::string& song, int32_t diff);
  static int32_t getWeekScore(const std::string& week, int32_t diff);
  static void load();

  static void setScore(const std::string& song, int32_t score);
  static void setWeekScore(const std::string& week, int32_t score);
  static void setRating(const std::string& song, double rating);
  // The song (or week) name in song-path form and the difficulty's suffix.
  static std::string formatSong(const std::string& song, int32_t diff);
};

}  // namespace game
