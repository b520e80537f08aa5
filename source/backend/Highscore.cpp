/*
 * Keeps three maps in memory, keyed by formatSong's text, and copies each change through to the
 * save. The save and get calls take a name and a difficulty and build the key themselves, while
 * the set calls take a finished key and store without comparing. Reading can write too, since a
 * missing or unusable entry is first stored as 0. load should run once the save is open, before
 * scores are read or saved.
 */
#include "source/backend/Highscore.h"

#include "pixie/PxG.h"
#include "pixie/util/PxSave.h"
#include <cmath>

#include "runtime/ClassBuilder.h"
#include "runtime/NonNullFields.h"
#include "runtime/sys/Log.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Paths.h"

namespace game {

using pixie::PxG;

// The maps exist from the start because the score calls use them without a null check, even before
// load or when there is no save.
rt::Ref<rt::Record> Highscore::weekScores = rt::make<rt::Record>();
rt::Ref<rt::Record> Highscore::songScores = rt::make<rt::Record>();
rt::Ref<rt::Record> Highscore::songRating = rt::make<rt::Record>();

namespace {

// Puts the whole map into the save under its name and writes the save.
void store(const char* field, const rt::Ref<rt::Record>& map) {
  rt::Record* data = PxG::save ? PxG::save->data.get() : nullptr;
  // Without an open save the change stays in memory only.
  if (!data) return;
  data->set(field, rt::Value(map));
  PxG::save->flush();
}

}  // namespace

std::string Highscore::formatSong(const std::string& song, int32_t diff) {
  return Paths::formatToSongPath(song) + Difficulty::getFilePath(diff);
}

void Highscore::setScore(const std::string& song, int32_t score) {
  songScores->set(song, rt::Value(score));
  store("songScores", songScores);
}

void Highscore::setWeekScore(const std::string& week, int32_t score) {
  weekScores->set(week, rt::Value(score));
  store("weekScores", weekScores);
}

void Highscore::setRating(const std::string& song, double rating) {
  songRating->set(song, rt::Value(rating));
  store("songRating", songRating);
}

// Stores zeros instead of removing the entries, so afterwards only a score above 0 is kept as a
// new best.
void Highscore::resetSong(const std::string& song, int32_t diff) {
  std::string key = formatSong(song, diff);
  setScore(key, 0);
  setRating(key, 0);
}

void Highscore::resetWeek(const std::string& week, int32_t diff) { setWeekScore(formatSong(week, diff), 0); }

namespace {

// A stored entry that is no finite number (a damaged or foreign save, a
// script's NaN) is no score: no score could ever beat it.
const rt::Value* stored(const rt::Record& map, const std::string& key) {
  const rt::Value* v = map.getPtr(key);
  // Text is accepted too, as long as it reads as a finite number.
  return v && (v->isNumber() || v->isString()) && std::isfinite(v->toFloat()) ? v : nullptr;
}

// Only a score above the stored one (or the first one) is kept.
bool better(const rt::Record& map, const std::string& key, int32_t score) {
  const rt::Value* v = stored(map, key);
  // An equal score is not better: with 5000 stored, 5000 is refused and 5001 kept. With no usable
  // entry any score is taken, even a negative one.
  return !v || v->toFloat() < score;
}

}  // namespace

void Highscore::saveScore(const std::string& song, int32_t score, int32_t diff, double rating) {
  std::string key = formatSong(song, diff);
  // Returns before the rating is looked at, so the stored rating belongs to the best-scoring run.
  // With 9000 at 0.90 stored, a run of 8000 at 0.99 changes neither.
  if (!better(*songScores, key, score)) return;
  setScore(key, score);
  if (rating >= 0) setRating(key, rating);
}

void Highscore::saveWeekScore(const std::string& week, int32_t score, int32_t diff) {
  std::string key = formatSong(week, diff);
  if (better(*weekScores, key, score)) setWeekScore(key, score);
}

int32_t Highscore::getScore(const std::string& song, int32_t diff) {
  std::string key = formatSong(song, diff);
  // Once this has run, the lookup below finds a usable number. The 0 is also flushed to the save,
  // so the first read of a key costs a write.
  if (!stored(*songScores, key)) setScore(key, 0);
  return songScores->get(key).toInt();
}

double Highscore::getRating(const std::string& song, int32_t diff) {
  std::string key = formatSong(song, diff);
  // Ratings have their own map, so a song can have a score and still get its first rating entry,
  // 0, here.
  if (!stored(*songRating, key)) setRating(key, 0);
  return songRating->get(key).toFloat();
}

int32_t Highscore::getWeekScore(const std::string& week, int32_t diff) {
  std::string key = formatSong(week, diff);
  if (!stored(*weekScores, key)) setWeekScore(key, 0);
  return weekScores->get(key).toInt();
}

// Takes over the records inside the save instead of copying them, so later changes reach the
// save's data directly. A field that is missing or no map leaves the current map in place, and
// without a save nothing changes.
void Highscore::load() {
  rt::Record* data = PxG::save ? PxG::save->data.get() : nullptr;
  if (!data) return;
  // Holds the addresses of the static members, so the assignment below replaces the members
  // themselves and not copies.
  for (auto [field, map] : {std::pair{"weekScores", &weekScores}, std::pair{"songScores", &songScores},
                            std::pair{"songRating", &songRating}}) {
    rt::Value saved = data->get(field);
    if (saved.isRecord()) *map = rt::Ref<rt::Record>(saved.asRecord());
    else if (!saved.isNull()) RT_TRACE(std::string("Damaged save data: \"") + field + "\" is not a map; ignored");
  }
}

}  // namespace game

using game::Highscore;

RT_STATIC_REFLECT(Highscore, "backend.Highscore") {
  // Script calls get their defaults from this list, not from the header, so both must be changed
  // together: 0 for score and difficulty, -1 for a rating to be left alone.
  c.staticField("weekScores", &Highscore::weekScores)
      .staticField("songScores", &Highscore::songScores)
      .staticField("songRating", &Highscore::songRating)
      .staticMethod("resetSong", &Highscore::resetSong, {rt::Value(0)})
      .staticMethod("resetWeek", &Highscore::resetWeek, {rt::Value(0)})
      .staticMethod("saveScore", &Highscore::saveScore, {rt::Value(0), rt::Value(0), rt::Value(-1.0)})
      .staticMethod("saveWeekScore", &Highscore::saveWeekScore, {rt::Value(0), rt::Value(0)})
      .staticMethod("getScore", &Highscore::getScore)
      .staticMethod("getRating", &Highscore::getRating)
      .staticMethod("getWeekScore", &Highscore::getWeekScore)
      .staticMethod("load", &Highscore::load)
      .staticMethod("setScore", &Highscore::setScore)
      .staticMethod("setWeekScore", &Highscore::setWeekScore)
      .staticMethod("setRating", &Highscore::setRating)
      .staticMethod("formatSong", &Highscore::formatSong);
  // Every score call reads the maps without a check: a script may hand over another map, never none.
  rt::refuseNullWrites<rt::Ref<rt::Record>>(c.info(), {"weekScores", "songScores", "songRating"}, true);
}
