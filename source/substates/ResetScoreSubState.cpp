/*
 * Asks whether to erase one stored score, either a song's or a whole week's, with a week of -1
 * choosing the song throughout. The constructor builds every object, with the backdrop, question
 * and icon transparent; the per-frame update fades those in and reads the keys. The choice lives
 * in one flag, and updateOptions must run after each change to make the two answers and the icon
 * match it.
 */
#include "source/substates/ResetScoreSubState.h"

#include <algorithm>

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/util/PxAxes.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/text/Utf8.h"
#include "source/backend/Controls.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Highscore.h"
#include "source/backend/WeekData.h"
#include "source/objects/Alphabet.h"
#include "source/objects/HealthIcon.h"
#include "source/substates/MenuSound.h"

namespace game {

using pixie::PxG;

ResetScoreSubState::ResetScoreSubState(std::string song_, int32_t difficulty_, std::string character, int32_t week_)
    : song(std::move(song_)), difficulty(difficulty_), week(week_) {
  // Holds just the two question lines that fade in; the Yes and No texts stay out because
  // updateOptions sets their alpha.
  alphabetArray = rt::make<rt::Array>();
  std::string name = song;
  if (week > -1) {
    rt::Value data = WeekData::weeksLoaded ? WeekData::weeksLoaded->get(weekFileName()) : rt::Value();
    auto* w = data.objectAs<WeekData>();
    // A week that is not loaded leaves the name empty, so the question shows only the difficulty.
    name = w ? w->weekName : std::string();
  }
  name += " (" + Difficulty::getString(difficulty).value_or("") + ")?";

  bg = rt::make<pixie::PxSprite>();
  bg->makeGraphic(PxG::width, PxG::height, int32_t(0xFF000000));
  bg->set_alpha(0);
  bg->scrollFactor->set(0, 0);
  add(bg);

  // Counts characters rather than bytes, with the difficulty included. A ten-letter name plus "
  // (Hard)?" makes 18 and keeps full size; one letter more shrinks the line to 0.8.
  const double tooLong = rt::utf8::length(name) > 18 ? 0.8 : 1;
  auto first = rt::make<Alphabet>(0, 180, "Reset the score of", true);
  first->screenCenter(pixie::PxAxes::X);
  alphabetArray->push(rt::Value(first));
  first->set_alpha(0);
  add(first);

  auto second = rt::make<Alphabet>(0, first->y + 90, name, true);
  second->set_scaleX(tooLong);
  second->screenCenter(pixie::PxAxes::X);
  // Moves the name right, by 60 or 48 pixels, to make room for the icon on its left.
  if (week == -1) second->set_x(second->x + 60 * tooLong);
  alphabetArray->push(rt::Value(second));
  second->set_alpha(0);
  add(second);

  if (week == -1) {
    icon = rt::make<HealthIcon>(character, false);
    icon->setGraphicSize(double(int32_t(icon->get_width() * tooLong)));
    // The position below uses the icon's width, so the hitbox has to follow the new size first.
    // The icon then overlaps the start of the name by 10 pixels, or 8 when shrunk.
    icon->updateHitbox();
    icon->setPosition(second->x - icon->get_width() + 10 * tooLong, second->y - 30);
    icon->set_alpha(0);
    add(icon);
  }

  yesText = rt::make<Alphabet>(0, second->y + 150, "Yes", true);
  yesText->screenCenter(pixie::PxAxes::X);
  yesText->set_x(yesText->x - 200);
  add(yesText);
  noText = rt::make<Alphabet>(0, second->y + 150, "No", true);
  noText->screenCenter(pixie::PxAxes::X);
  noText->set_x(noText->x + 200);
  add(noText);
  updateOptions();
}

// Gives an empty string for a week outside the list, including -1, so callers need no range check
// of their own.
std::string ResetScoreSubState::weekFileName() const {
  if (!WeekData::weeksList || week < 0 || size_t(week) >= WeekData::weeksList->items.size()) return "";
  return WeekData::weeksList->items[size_t(week)].toString();
}

void ResetScoreSubState::update(double elapsed) {
  // Its objects are open to scripts, which may take them away.
  if (bg) bg->set_alpha(std::min(bg->alpha + elapsed * 1.5, 0.6));
  if (alphabetArray)
    for (const rt::Value& v : alphabetArray->items)
      if (auto* line = v.objectAs<Alphabet>()) line->set_alpha(line->alpha + elapsed * 2.5);
  if (week == -1 && icon) icon->set_alpha(icon->alpha + elapsed * 2.5);

  Controls& controls = *get_controls();
  // Either key flips the choice, and both in one frame flip it only once.
  if (controls.get_UI_LEFT_P() || controls.get_UI_RIGHT_P()) {
    playMenuSound("scrollMenu", 1);
    onYes = !onYes;
    updateOptions();
  }
  // Back is tested first, so pressing it together with accept erases nothing.
  if (controls.get_BACK()) {
    playMenuSound("cancelMenu", 1);
    close();
  } else if (controls.get_ACCEPT()) {
    if (onYes) {
      if (week == -1) Highscore::resetSong(song, difficulty);
      else Highscore::resetWeek(weekFileName(), difficulty);
    }
    playMenuSound("cancelMenu", 1);
    close();
  }
  MusicBeatSubstate::update(elapsed);
}

// Index 0 of each table is the look of the unchosen answer and 1 that of the chosen one. On Yes, c
// is 1: Yes gets scale 1, No gets 0.75, and the icon shows frame 1.
void ResetScoreSubState::updateOptions() {
  static constexpr double scales[] = {0.75, 1};
  static constexpr double alphas[] = {0.6, 1.25};
  const int c = onYes ? 1 : 0;
  if (yesText) {
    yesText->set_alpha(alphas[c]);
    yesText->scale->set(scales[c], scales[c]);
  }
  if (noText) {
    noText->set_alpha(alphas[1 - c]);
    noText->scale->set(scales[1 - c], scales[1 - c]);
  }
  if (week == -1 && icon && icon->animation && icon->animation->get_curAnim())
    icon->animation->get_curAnim()->set_curFrame(c);
}

}  // namespace game

using game::ResetScoreSubState;

// Writing onYes from a script changes what accept does at once, but the display follows only after
// updateOptions.
RT_REFLECT(ResetScoreSubState, "substates.ResetScoreSubState") {
  c.field("bg", &ResetScoreSubState::bg)
      .field("alphabetArray", &ResetScoreSubState::alphabetArray)
      .field("icon", &ResetScoreSubState::icon)
      .field("onYes", &ResetScoreSubState::onYes)
      .field("yesText", &ResetScoreSubState::yesText)
      .field("noText", &ResetScoreSubState::noText)
      .field("song", &ResetScoreSubState::song)
      .field("difficulty", &ResetScoreSubState::difficulty)
      .field("week", &ResetScoreSubState::week)
      .method("update", &ResetScoreSubState::update)
      .method("updateOptions", &ResetScoreSubState::updateOptions)
      .constructor<std::string, int32_t, std::string, int32_t>(
          {rt::Value(""), rt::Value(0), rt::Value(""), rt::Value(-1)});
}
