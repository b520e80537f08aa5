/*
 * Builds and drives the song list: create() turns the unlocked weeks into parallel lists of songs,
 * rows and icons that share one index. Each frame, update() eases the shown score, lets
 * handleInput() act, then has updateTexts() place the rows around the eased selection.
 * changeSelection() loads the week's difficulties and hands over to changeDiff(), which reads the
 * stored score and hides an error on screen. preview() and enterSong() both load a chart into
 * SongEntry. While a preview plays, selection and difficulty changes return at once, so
 * curSelected and instPlaying stay in step until stopPreview().
 */
#include "source/states/FreeplayState.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/ColorTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxColor.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "prism/media/Sound.h"
#include "prism/text/TextField.h"
#include "runtime/ClassBuilder.h"
#include "runtime/text/StringTools.h"
#include "runtime/sys/Log.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Difficulty.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Highscore.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "source/backend/Song.h"
#include "source/backend/WeekData.h"
#include "source/objects/Alphabet.h"
#include "source/objects/HealthIcon.h"
#include "source/objects/MusicPlayer.h"
#include "source/states/LoadingState.h"
#include "source/states/MainMenuState.h"
#include "source/states/MenuTargets.h"
#include "source/backend/MenuTween.h"
#include "source/states/SongEntry.h"
#include "source/states/SongMetadata.h"
#include "source/states/StoryMenuState.h"

namespace game {

using pixie::PxG;

// Static, so destroyFreeplayVocals() can end the voices without a menu instance. It stays null for
// a song without voices.
rt::Ref<pixie::PxSound> FreeplayState::vocals;
// Static, so the place in the list outlives the menu. The list can differ on the next visit, which
// is why create() checks it against the new size.
int32_t FreeplayState::curSelected = 0;
// Kept by name, not index, because the same index can mean another difficulty in another week's
// list. changeDiff() updates it and changeSelection() looks it up again.
std::string FreeplayState::lastDifficultyName = "Normal";

namespace {

// A null list gives -1, the same answer as a name that is not in it, so callers need no null check
// of their own.
int32_t indexIn(const rt::Array* list, const std::string& name) { return list ? list->indexOf(rt::Value(name)) : -1; }
int32_t listSize(const rt::Array* list) { return list ? int32_t(list->items.size()) : 0; }
// Week entries are loose arrays from data: an entry that is no array, is too short, or holds null
// at this place gives an empty string.
std::string entryText(const rt::Value& entry, size_t i) {
  auto* parts = (entry.isArray() ? entry.asArray() : nullptr);
  if (!parts || i >= parts->items.size() || parts->items[i].isNull()) return {};
  return parts->items[i].toString();
}
void playSound(const char* name, double volume = 1) { PxG::sound->play(rt::Value(Paths::sound(name)), volume); }

}  // namespace

FreeplayState::FreeplayState(rt::Ref<pixie::TransitionData> in, rt::Ref<pixie::TransitionData> out)
    : MusicBeatState(std::move(in), std::move(out)) {}

int32_t FreeplayState::songColor(const rt::Value& components) {
  auto* c = (components.isArray() ? components.asArray() : nullptr);
  // The colour used when the entry is no array or has fewer than three components; a partial
  // colour is not mixed with it.
  int32_t rgb[3] = {146, 113, 253};
  // Clamped as the number the week file holds: converted to 32 bits first, a
  // component past that range ([1e300, 0, 0]) wrapped round to black.
  if (c && c->items.size() >= 3)
    for (size_t i = 0; i < 3; ++i) {
      // NaN is tested apart because clamp would pass it on, and converting it to an integer is
      // undefined. As an example, [300, -5, 12.9] becomes 255, 0, 12.
      const double v = c->items[i].toFloat();
      rgb[i] = std::isnan(v) ? 0 : int32_t(std::clamp(v, 0.0, 255.0));
    }
  return pixie::PxColor::fromRGB(rgb[0], rgb[1], rgb[2]);
}

std::string FreeplayState::ratingText(double rating) {
  // Works on the printed number, so the zeros it drops can be put back: 0.987 becomes 98.7, splits
  // into "98" and "7", and ends as "98.70". Without a dot the whole text is the integer part and
  // "00" is added.
  std::string text = rt::Value(CoolUtil::floorDecimal(rating * 100, 2)).toString();
  const size_t dot = text.find('.');
  std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
  std::string part = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  while (part.size() < 2) part += "0";
  return whole + "." + part;
}

std::string FreeplayState::chartErrorText(const std::string& error) {
  // The error for a missing file wraps its path in brackets. The prefix and the last character are
  // cut off, so "[file_contents,assets/data/foo/foo-hard.json]" shows as "Missing file:
  // foo/foo-hard.json". Other errors pass through unchanged.
  const std::string prefix = "[file_contents,assets/data/";
  if (error.rfind(prefix, 0) == 0 && error.size() > prefix.size())
    return "Missing file: " + error.substr(prefix.size(), error.size() - prefix.size() - 1);
  return error;
}

std::string FreeplayState::rowName(const std::string& songName) {
  // A row is one letter sprite a character: a name of megabytes in a mod's
  // week took gigabytes and held the list at a frame or two a second.
  bool cut = false;
  std::string shown = CoolUtil::shownPart(songName, kLongestRowName, &cut);
  if (cut)
    RT_TRACE("Free play shows the first " + std::to_string(kLongestRowName) + " characters of the song name \"" +
             shown + "...\"");
  return shown;
}

void FreeplayState::showChartError(const std::string& error) {
  showLoadError("ERROR WHILE LOADING CHART:\n", chartErrorText(error), error);
}

// The text is centred again after it is set, since its height depends on the message. The veil
// stays up until changeDiff() runs through, which happens on the next change of song or
// difficulty.
void FreeplayState::showLoadError(const std::string& heading, const std::string& text, const std::string& logged) {
  RT_TRACE("ERROR! " + (logged.empty() ? text : logged));
  missingText->set_text(heading + text);
  missingText->screenCenter(pixie::PxAxes::Y);
  missingText->visible = missingTextBG->visible = true;
  playSound("cancelMenu");
}

std::string FreeplayState::playerSongName() const {
  rt::Ref<SongMetadata> song = selectedSong();
  return song ? song->songName : std::string();
}

// A negative selection is read as the first song. The result can be null, so callers test it
// before use.
rt::Ref<SongMetadata> FreeplayState::selectedSong() const { return songs[size_t(std::max(0, curSelected))]; }

bool FreeplayState::playing() const { return player && player->playingMusic; }

// Gives null for an index past the group or a member that is not an Alphabet, so the loops over
// rows can skip what a script put there.
Alphabet* FreeplayState::row(size_t i) const {
  if (!grpSongs || i >= grpSongs->members.size()) return nullptr;
  return dynamic_cast<Alphabet*>(grpSongs->members[i].get());
}

void FreeplayState::addSong(const std::string& songName, int32_t weekNum, const std::string& songCharacter,
                            int32_t color) {
  songs.push_back(rt::make<SongMetadata>(songName, weekNum, songCharacter, color));
}

// A name with no loaded week counts as not locked; create() therefore tests the week for null
// separately.
bool FreeplayState::weekIsLocked(const std::string& name) {
  WeekData* week = WeekData::weeksLoaded ? WeekData::weeksLoaded->get(name).objectAs<WeekData>() : nullptr;
  return week && StoryMenuState::isLocked(*week, StoryMenuState::weekCompleted.get());
}

void FreeplayState::create() {
  // A song left for this menu takes its graphics and sounds with it, as the
  // story menu's do: the menu holds only what it loads itself.
  Paths::clearStoredMemory();
  Paths::clearUnusedMemory();
  persistentUpdate = true;
  SongEntry::setStoryMode(false);
  WeekData::reloadWeekFiles(false);
  DiscordClient::changePresence(std::string("In the Menus"), std::nullopt);

  const int32_t weekCount = listSize(WeekData::weeksList.get());
  // The index i is stored with each song as its week number. changeSelection() and enterSong() use
  // it to find the week in weeksList again, so it must stay the position in that list, with
  // skipped weeks counted.
  for (int32_t i = 0; i < weekCount; ++i) {
    const std::string name = WeekData::weeksList->items[size_t(i)].toString();
    if (weekIsLocked(name)) continue;
    rt::Ref<WeekData> week(WeekData::weeksLoaded->get(name).objectAs<WeekData>());
    if (!week) continue;
    // Set before this week's songs are added, and put back by loadTopMod() once all the weeks are
    // through.
    WeekData::setDirectoryFromWeek(week);
    if (week->songs)
      for (const rt::Value& entry : week->songs->items) {
        auto* parts = (entry.isArray() ? entry.asArray() : nullptr);
        addSong(entryText(entry, 0), i, entryText(entry, 1),
                songColor(parts && parts->items.size() > 2 ? parts->items[2] : rt::Value()));
      }
  }
  Mods::loadTopMod();

  const double W = PxG::width, H = PxG::height;
  bg = rt::make<pixie::PxSprite>();
  bg->loadGraphic(rt::Value(Paths::image("menuDesat")));
  bg->set_antialiasing(ClientPrefs::data->antialiasing);
  add(bg);
  bg->screenCenter();

  grpSongs = rt::make<pixie::PxTypedGroup>();
  add(grpSongs);
  for (size_t i = 0; i < songs.size(); ++i) {
    rt::Ref<SongMetadata> song = songs[i];
    if (!song) song = rt::make<SongMetadata>(std::string(), -1, std::string(), 0);  // what a script left there
    auto songText = rt::make<Alphabet>(90, 320, rowName(song->songName), true);
    // targetY is the row's index in the list. changeSelection() compares it with curSelected to
    // light the row, and updateTexts() takes its distance from the eased selection.
    songText->targetY = int32_t(i);
    grpSongs->add(songText);
    // Squeezes a long name to 980 pixels: a width of 1960 gives a scale of 0.5, while 700 stays at
    // 1. An empty name has no width and would divide by zero, hence the test.
    if (songText->get_width() > 0) songText->set_scaleX(std::min(1.0, 980 / songText->get_width()));
    songText->snapToPosition();
    // Each icon is made with its own song's folder as the current mod directory. The call to
    // setDirectoryFromWeek() after the loop ends that.
    Mods::currentModDirectory = song->folder;
    rt::Ref<rt::Object> made = MenuTargets::makeObject("objects.HealthIcon", {rt::Value(song->songCharacter)});
    auto* icon = dynamic_cast<HealthIcon*>(made.get());
    // Rows start hidden and idle, and updateTexts() wakes just those near the selection. It also
    // sets their positions itself, so isMenuItem is turned off.
    songText->visible = songText->active = songText->isMenuItem = false;
    if (icon) {
      icon->sprTracker = songText;
      icon->visible = icon->active = false;
      add(rt::Ref<pixie::PxSprite>(icon));
    }
    // Pushed even when null: iconArray must keep one entry a song, because its index is the song's
    // index.
    iconArray.push_back(rt::Ref<pixie::PxSprite>(icon));
  }
  WeekData::setDirectoryFromWeek();

  const std::string font = Paths::font("arcade.ttf");
  scoreText = rt::make<pixie::PxText>(W * 0.7, 5, 0, std::string(""), 32);
  scoreText->setFormat(font, 32, int32_t(0xFFFFFFFF), std::string("right"));
  scoreBG = rt::make<pixie::PxSprite>(scoreText->x - 6, 0);
  scoreBG->makeGraphic(1, 66, int32_t(0xFF000000));
  scoreBG->set_alpha(0.6);
  add(scoreBG);
  diffText = rt::make<pixie::PxText>(scoreText->x, scoreText->y + 36, 0, std::string(""), 24);
  diffText->set_font(font);
  add(diffText);
  add(scoreText);

  missingTextBG = rt::make<pixie::PxSprite>();
  missingTextBG->makeGraphic(int32_t(W), int32_t(H), int32_t(0xFF000000));
  missingTextBG->set_alpha(0.6);
  missingTextBG->visible = false;
  add(missingTextBG);
  missingText = rt::make<pixie::PxText>(50, 0, W - 100, std::string(""), 24);
  missingText->setFormat(font, 24, int32_t(0xFFFFFFFF), std::string("center"), pixie::PxTextBorderStyle::OUTLINE,
                         int32_t(0xFF000000));
  missingText->scrollFactor->set(0, 0);
  missingText->visible = false;
  add(missingText);

  // The cast also catches a negative value, which becomes a huge number and resets the selection
  // to 0 like one past the end.
  if (size_t(curSelected) >= songs.size()) curSelected = 0;
  if (rt::Ref<SongMetadata> song = selectedSong()) {
    // The first tint is set directly and remembered as intendedColor, so the changeSelection()
    // below finds the same colour and starts no tween.
    bg->set_color(song->color);
    intendedColor = bg->color;
  }
  // Starting at the target keeps the list from scrolling in from the top when the menu opens on a
  // later song.
  lerpSelected = curSelected;
  // Only a starting value, taken from the default names, with -1 raised to 0. changeSelection()
  // picks the index again once the week's own list is loaded.
  curDifficulty = std::max(0, indexIn(Difficulty::defaultList.get(), lastDifficultyName));

  bottomBG = rt::make<pixie::PxSprite>(0, H - 26);
  bottomBG->makeGraphic(int32_t(W), 26, int32_t(0xFF000000));
  bottomBG->set_alpha(0.6);
  add(bottomBG);
  bottomString =
      "Press SPACE to listen to the Song / Press CTRL to open the Gameplay Changers Menu / Press RESET to Reset your "
      "Score and Accuracy.";
  bottomText = rt::make<pixie::PxText>(bottomBG->x, bottomBG->y + 4, W, bottomString, 16);
  bottomText->setFormat(font, 16, int32_t(0xFFFFFFFF), std::string("center"));
  // The help is one line on its bar: a font wider than 16 pixels' worth of
  // this text would wrap its end onto a second line below the window's edge.
  while (bottomText->get_size() > 8 && bottomText->textField && bottomText->textField->get_numLines() > 1)
    bottomText->set_size(bottomText->get_size() - 1);
  bottomText->scrollFactor->set(0, 0);
  add(bottomText);

  player = rt::make<MusicPlayer>(rt::Ref<rt::Object>(this));
  add(player);

  if (songs.empty()) {
    // Nothing to list (every week locked or hidden): say so; back still leaves.
    missingText->set_text("NO SONGS TO PLAY YET\n\nPress ESCAPE to go back.");
    missingText->screenCenter(pixie::PxAxes::Y);
    missingText->visible = missingTextBG->visible = true;
  } else {
    // Comes after the texts and the veil are made, because changeDiff() writes to them. With a
    // change of 0 it loads the difficulties and score of the starting song.
    changeSelection();
  }
  // With no time elapsed the easing factor is 1, so nothing moves; the call just shows and places
  // the first rows before the first frame.
  updateTexts();
  MusicBeatState::create();
}

// Stores the difficulty by name with the selected song. An index outside the current list clears
// the stored name instead.
void FreeplayState::_updateSongLastDifficulty() {
  rt::Ref<SongMetadata> song = selectedSong();
  if (!song) return;
  std::optional<std::string> name;
  if (curDifficulty >= 0 && curDifficulty < listSize(Difficulty::list.get()))
    name = Difficulty::list->items[size_t(curDifficulty)].toString();
  song->lastDifficulty = name;
}

// The parameter's trailing underscore keeps it from hiding the playSound() helper called below. A
// change of 0 is a refresh: it reloads the week's difficulties and the score for the current song.
void FreeplayState::changeSelection(int32_t change, bool playSound_) {
  if (playing() || songs.empty()) return;
  // Must run while Difficulty::list still belongs to the old selection, since the index is turned
  // into a name through that list. The names are copied next for the same reason: loadFromWeek()
  // below replaces them.
  _updateSongLastDifficulty();
  if (playSound_) playSound("scrollMenu", 0.4);
  std::vector<std::string> previous;
  if (Difficulty::list)
    for (const rt::Value& d : Difficulty::list->items) previous.push_back(d.toString());

  const int32_t n = int32_t(songs.size());
  // Overshooting goes to the opposite end, with no remainder carried over: with 10 songs, 8 plus 3
  // lands on 0, and 1 minus 3 lands on 9.
  curSelected += change;
  if (curSelected < 0) curSelected = n - 1;
  if (curSelected >= n) curSelected = 0;
  rt::Ref<SongMetadata> picked = selectedSong();
  if (!picked) return;
  SongMetadata& song = *picked;

  // Compared with the colour being headed for, not the one on screen, so moving between songs of
  // one colour does not restart a running tween.
  if (song.color != intendedColor) {
    if (colorTween) colorTween->cancel();
    intendedColor = song.color;
    // The callback holds a counted reference, so the state still exists when the tween ends and
    // clears colorTween.
    rt::Ref<FreeplayState> self(this);
    auto options = rt::make<rt::Record>();
    options->set("onComplete", rt::Value(rt::fn([self](rt::Args) -> rt::Value {
                   self->colorTween = nullptr;
                   return {};
                 })));
    colorTween = pixie::PxTween::color(bg, 1.0, bg->color, intendedColor, rt::Value(options));
  }
  for (size_t i = 0; i < iconArray.size(); ++i)
    if (rt::Ref<pixie::PxSprite> icon = iconArray[i]) icon->set_alpha(i == size_t(curSelected) ? 1 : 0.6);
  for (size_t i = 0; i < grpSongs->members.size(); ++i)
    if (Alphabet* r = row(i)) r->set_alpha(r->targetY == curSelected ? 1 : 0.6);

  Mods::currentModDirectory = song.folder;
  SongEntry::setStoryWeek(song.week);
  rt::Ref<WeekData> week;
  // A week of -1 turns into a huge number here and fails the test, which leaves the week null, as
  // does an index past the list.
  if (WeekData::weeksList && size_t(song.week) < WeekData::weeksList->items.size())
    week = rt::Ref<WeekData>(WeekData::weeksLoaded->get(WeekData::weeksList->items[size_t(song.week)].toString())
                                 .objectAs<WeekData>());
  Difficulty::loadFromWeek(week);

  const rt::Array* now = Difficulty::list.get();
  // The song's own remembered difficulty wins only if the list just left did not offer it. Coming
  // from Easy/Normal/Hard on Hard, a song that remembers Easy still opens on Hard, because the
  // player could have picked Easy there; one that remembers a name found only in its own list
  // returns to that. After this come the last used name, the default, then 0.
  const bool previousHadLast =
      song.lastDifficulty && std::find(previous.begin(), previous.end(), *song.lastDifficulty) != previous.end();
  if (song.lastDifficulty && !previousHadLast && indexIn(now, *song.lastDifficulty) > -1)
    curDifficulty = indexIn(now, *song.lastDifficulty);
  else if (indexIn(now, lastDifficultyName) > -1)
    curDifficulty = indexIn(now, lastDifficultyName);
  else if (indexIn(now, Difficulty::defaultDifficulty) > -1)
    curDifficulty = indexIn(now, Difficulty::defaultDifficulty);
  else
    curDifficulty = 0;
  // Called with 0 to fetch the score and redraw the name for the index just chosen; the next call
  // then stores that difficulty with the new song.
  changeDiff();
  _updateSongLastDifficulty();
}

void FreeplayState::changeDiff(int32_t change) {
  if (playing() || songs.empty()) return;
  const int32_t n = listSize(Difficulty::list.get());
  // With no difficulties there is no name to read, so the score and texts stay as they were.
  if (n == 0) return;
  curDifficulty += change;
  if (curDifficulty < 0) curDifficulty = n - 1;
  if (curDifficulty >= n) curDifficulty = 0;
  const std::string song = playerSongName();
  // Only the targets are set here; update() moves the shown numbers towards them over the next
  // frames.
  intendedScore = Highscore::getScore(song, curDifficulty);
  intendedRating = Highscore::getRating(song, curDifficulty);
  lastDifficultyName = Difficulty::list->items[size_t(curDifficulty)].toString();
  const std::string shown = rt::StringTools::toUpperCase(lastDifficultyName);
  diffText->set_text(n > 1 ? "< " + shown + " >" : shown);
  positionHighscore();
  missingText->visible = false;
  missingTextBG->visible = false;
}

// The bar's graphic is one pixel wide, so its horizontal scale is its width in pixels. With a
// window of 1280 and a text of 400, the text starts at 874, the bar is 412 wide and its x is 1074,
// half its width from the right edge. It must run again whenever the score or difficulty text
// changes width.
void FreeplayState::positionHighscore() {
  const double W = PxG::width;
  scoreText->x = W - scoreText->get_width() - 6;
  scoreBG->scale->x = W - scoreText->x + 6;
  scoreBG->x = W - scoreBG->scale->x / 2;
  diffText->x = std::trunc(scoreBG->x + scoreBG->get_width() / 2);
  diffText->x -= diffText->get_width() / 2;
}

void FreeplayState::updateTexts(double elapsed) {
  // Exponential easing makes the speed independent of the frame rate: after 0.1 seconds about 38%
  // of the distance is left, however many frames that took.
  lerpSelected = curSelected + (lerpSelected - curSelected) * std::exp(-9.6 * elapsed);
  // A script may have set the list anew (or to null) by name.
  if (!_lastVisibles) _lastVisibles = rt::make<rt::Array>();
  // Hides just the rows shown last time instead of walking the whole list, so the cost does not
  // grow with the number of songs.
  for (const rt::Value& shown : _lastVisibles->items) {
    const int32_t i = shown.toInt();
    if (i < 0) continue;
    if (Alphabet* r = row(size_t(i))) r->visible = r->active = false;
    if (rt::Ref<pixie::PxSprite> icon = iconArray[size_t(i)]) icon->visible = icon->active = false;
  }
  _lastVisibles->items.clear();
  const double n = double(songs.size());
  // Both ends are clamped to the list and rounded to the nearest index, and the end is excluded.
  // At position 10 with a draw distance of 4 and 30 songs, rows 6 to 13 are shown; at position 0,
  // rows 0 to 3.
  const int32_t first = int32_t(std::floor(std::max(0.0, std::min(n, lerpSelected - _drawDistance)) + 0.5));
  const int32_t end = int32_t(std::floor(std::max(0.0, std::min(n, lerpSelected + _drawDistance)) + 0.5));
  for (int32_t i = first; i < end; ++i) {
    Alphabet* r = row(size_t(i));
    if (!r) continue;
    r->visible = r->active = true;
    // Through the setters: a row's letters move with it.
    r->set_x((r->targetY - lerpSelected) * r->distancePerItem->x + r->startPosition->x);
    r->set_y((r->targetY - lerpSelected) * 1.3 * r->distancePerItem->y + r->startPosition->y);
    if (rt::Ref<pixie::PxSprite> icon = iconArray[size_t(i)]) icon->visible = icon->active = true;
    _lastVisibles->push(rt::Value(i));
  }
}

// Clears the shared reference after destroying the sound, so a second call finds null and does
// nothing.
void FreeplayState::destroyFreeplayVocals() {
  if (vocals) {
    vocals->stop();
    vocals->destroy();
  }
  vocals = nullptr;
}

void FreeplayState::stopPreview() {
  if (PxG::sound->music) PxG::sound->music->stop();
  destroyFreeplayVocals();
  if (PxG::sound->music) PxG::sound->music->set_volume(0);
  // Forgetting the song lets SPACE load it afresh next time; otherwise preview() would take
  // neither of its branches.
  instPlaying = -1;
  // Cleared before switchPlayMusic(), as preview() sets it before the same call. The menu theme
  // then starts silent and fades in.
  player->playingMusic = false;
  player->switchPlayMusic();
  PxG::sound->playMusic(rt::Value(Paths::music("menuTheme")), 0);
  if (PxG::sound->music) MenuTween::to(rt::Value(PxG::sound->music), {{"volume", 1.0}}, 1);
}

void FreeplayState::preview() {
  // The first press loads and starts the song; while it plays, later presses go to the other
  // branch and toggle the pause.
  if (instPlaying != curSelected && !playing()) {
    destroyFreeplayVocals();
    // Silences the menu music while the chart loads. If loading fails, update() raises the volume
    // again, so the music fades back by itself.
    if (PxG::sound->music) PxG::sound->music->set_volume(0);
    rt::Ref<SongMetadata> picked = selectedSong();
    if (!picked) return;
    SongMetadata& song = *picked;
    Mods::currentModDirectory = song.folder;
    const std::string name = rt::StringTools::toLowerCase(song.songName);
    try {
      SongEntry::setSong(Song::loadFromJson(Highscore::formatSong(name, curDifficulty), name));
    } catch (const std::exception& e) {
      // A chart that cannot be read is reported like on accept, not a crash.
      showChartError(e.what());
      return;
    }
    rt::Value chart = SongEntry::song();
    const std::string chartSong = Song::key(chart, "song").toString();
    rt::Ref<prism::Sound> inst = Paths::inst(chartSong);
    if (!inst) {
      // Nothing to listen to: said so, where the menu's own music played on
      // under the song's name in the player.
      // A file that is there but cannot be played is said so: "missing"
      // would send the modder looking for a file that is in its place.
      const std::string file = "songs/" + Paths::formatToSongPath(chartSong) + "/Inst.ogg";
      showLoadError("ERROR WHILE LOADING SONG:\n",
                    (Paths::fileExists(file, "SOUND") ? "Unreadable file: " : "Missing file: ") + file);
      return;
    }
    if (Song::key(chart, "needsVoices").toBool()) {
      // A chart that asks for voices whose file cannot be had still plays, with the instrumental
      // alone.
      if (rt::Ref<prism::Sound> voices = Paths::voices(chartSong)) {
        vocals = rt::make<pixie::PxSound>();
        vocals->loadEmbedded(rt::Value(voices));
        PxG::sound->list->add(vocals);
        vocals->persist = true;
        vocals->looped = true;
      }
    } else if (vocals) {
      destroyFreeplayVocals();
    }
    // Both sounds are loaded before either starts, so that loading time does not push the voices
    // behind the instrumental. At 0.8 the music is above the 0.7 below which update() raises it.
    PxG::sound->playMusic(rt::Value(inst), 0.8);
    if (vocals) {
      vocals->play();
      vocals->set_volume(0.8);
    }
    // Set only after everything has loaded, so a failed attempt leaves the song unmarked and SPACE
    // tries it again.
    instPlaying = curSelected;
    player->playingMusic = true;
    player->curTime = 0;
    player->switchPlayMusic();
  } else if (instPlaying == curSelected && playing()) {
    player->pauseOrResume(player->get_paused());
  }
}

// Returns false only when the chart cannot be loaded. That path has already run updateTexts() and
// the base update for this frame, so update() must stop there or both would run twice.
bool FreeplayState::enterSong(double elapsed) {
  persistentUpdate = false;
  rt::Ref<SongMetadata> picked = selectedSong();
  if (!picked) return true;
  SongMetadata& song = *picked;
  const std::string name = Paths::formatToSongPath(song.songName);
  const std::string chart = Highscore::formatSong(name, curDifficulty);
  RT_TRACE(chart);
  try {
    // The call that can throw comes first, so after a failure the story mode and difficulty are
    // still untouched.
    SongEntry::setSong(Song::loadFromJson(chart, name));
    SongEntry::setStoryMode(false);
    SongEntry::setStoryDifficulty(curDifficulty);
    const int32_t week = SongEntry::storyWeek();
    std::string weekName = "null";
    if (WeekData::weeksList && week >= 0 && size_t(week) < WeekData::weeksList->items.size())
      weekName = WeekData::weeksList->items[size_t(week)].toString();
    RT_TRACE("CURRENT WEEK: " + weekName);
    if (colorTween) colorTween->cancel();
  } catch (const std::exception& e) {
    showChartError(e.what());
    updateTexts(elapsed);
    MusicBeatState::update(elapsed);
    return false;
  }
  // A play state from SongEntry is preferred; without one, the state is looked up by its class
  // name.
  rt::Ref<pixie::PxState> play = SongEntry::newPlayState();
  if (!play) play = MenuTargets::make("states.PlayState", "free play: " + song.songName);
  MusicBeatState::switchState(LoadingState::getNextState(play, false));
  if (PxG::sound->music) PxG::sound->music->set_volume(0);
  destroyFreeplayVocals();
  DiscordClient::loadModRPC();
  return true;
}

bool FreeplayState::handleInput(double elapsed) {
  Controls* controls = Controls::instance.get();
  if (!controls) return true;
  if (!playing() && !songs.empty()) {
    const int32_t step = PxG::keys->pressed->check(pixie::PxKey::SHIFT) ? 3 : 1;
    if (songs.size() >= 2) {
      if (PxG::keys->justPressed->check(pixie::PxKey::HOME)) {
        curSelected = 0;
        changeSelection();
        holdTime = 0;
      } else if (PxG::keys->justPressed->check(pixie::PxKey::END)) {
        curSelected = int32_t(songs.size()) - 1;
        changeSelection();
        holdTime = 0;
      }
      if (controls->get_UI_UP_P()) {
        changeSelection(-step);
        holdTime = 0;
      }
      if (controls->get_UI_DOWN_P()) {
        changeSelection(step);
        holdTime = 0;
      }
      if (controls->get_UI_DOWN() || controls->get_UI_UP()) {
        // Repeats ten times a second once a direction has been held for half a second, by counting
        // the tenths crossed in this frame. From 0.58 with 0.05 elapsed, the floors are 0 and 1,
        // so one step; a slow frame from 0.5 to 0.75 crosses two and moves twice as far. Holding
        // both directions counts as up.
        const int32_t before = int32_t(std::floor((holdTime - 0.5) * 10));
        holdTime += elapsed;
        const int32_t after = int32_t(std::floor((holdTime - 0.5) * 10));
        if (holdTime > 0.5 && after - before > 0) changeSelection((after - before) * (controls->get_UI_UP() ? -step : step));
      }
      if (PxG::mouse && PxG::mouse->wheel != 0) {
        // The wheel plays its own quieter sound, so changeSelection() is told to stay silent. A
        // positive wheel value moves up the list.
        playSound("scrollMenu", 0.2);
        changeSelection(-step * PxG::mouse->wheel, false);
      }
    }
    if (controls->get_UI_LEFT_P()) {
      changeDiff(-1);
      // Stored at once, so the song remembers the new difficulty even if the selection does not
      // move afterwards.
      _updateSongLastDifficulty();
    } else if (controls->get_UI_RIGHT_P()) {
      changeDiff(1);
      _updateSongLastDifficulty();
    }
  }

  if (controls->get_BACK()) {
    // Back has two stages: during a preview it only ends the preview, and otherwise it leaves the
    // menu.
    if (playing()) {
      stopPreview();
    } else {
      persistentUpdate = false;
      if (colorTween) colorTween->cancel();
      playSound("cancelMenu");
      MusicBeatState::switchState(rt::make<MainMenuState>());
    }
  }
  // With an empty list only back is handled; the actions below all need a selected song.
  if (songs.empty()) return true;
  if (PxG::keys->justPressed->check(pixie::PxKey::CONTROL) && !playing()) {
    MenuTargets::openSubState(*this, "substates.GameplayChangersSubstate");
  } else if (PxG::keys->justPressed->check(pixie::PxKey::SPACE)) {
    preview();
  } else if (controls->get_ACCEPT() && !playing()) {
    return enterSong(elapsed);
  } else if (controls->get_RESET() && !playing()) {
    rt::Ref<SongMetadata> picked = selectedSong();
    if (!picked) return true;
    MenuTargets::openSubState(*this, "substates.ResetScoreSubState",
                              {rt::Value(picked->songName), rt::Value(curDifficulty), rt::Value(picked->songCharacter)});
    playSound("scrollMenu");
  }
  return true;
}

void FreeplayState::update(double elapsed) {
  // Raises quiet music by 0.5 a second until it reaches 0.7, whatever lowered it.
  if (pixie::PxSound* music = PxG::sound->music.get())
    if (music->get_volume() < 0.7) music->set_volume(music->get_volume() + 0.5 * PxG::elapsed);
  lerpScore = int32_t(std::floor(intendedScore + (lerpScore - intendedScore) * std::exp(-24 * elapsed)));
  lerpRating = intendedRating + (lerpRating - intendedRating) * std::exp(-12 * elapsed);
  // Snapping ends the count. Rounding down would stall it just short: at 60 frames a second a
  // factor of about 0.67 turns a gap of 3 into 2.01, which rounds back to 3.
  if (std::abs(lerpScore - intendedScore) <= 10) lerpScore = intendedScore;
  if (std::abs(lerpRating - intendedRating) <= 0.01) lerpRating = intendedRating;
  // The score line is left alone during a preview, when the music player has the screen.
  if (!playing() && !songs.empty()) {
    scoreText->set_text("PERSONAL BEST: " + std::to_string(lerpScore) + " (" + ratingText(lerpRating) + "%)");
    positionHighscore();
  }
  if (!handleInput(elapsed)) return;
  updateTexts(elapsed);
  MusicBeatState::update(elapsed);
}

void FreeplayState::closeSubState() {
  // Reads the score and difficulties again, so a score reset in the prompt shows at once. The
  // silent form is used because nothing was scrolled.
  changeSelection(0, false);
  persistentUpdate = true;
  MusicBeatState::closeSubState();
}

void FreeplayState::destroy() {
  MusicBeatState::destroy();
  // Puts the global auto pause back to the player's setting when the menu goes, and starts the
  // menu theme only if no music is playing.
  PxG::autoPause = ClientPrefs::data->autoPause;
  if (!PxG::sound->music || !PxG::sound->music->get_playing())
    PxG::sound->playMusic(rt::Value(Paths::music("menuTheme")));
}

}  // namespace game

using game::FreeplayState;

RT_REFLECT(FreeplayState, "states.FreeplayState") {
  using V = rt::Value;
  // These strings are the names by which the members are reached at run time, so renaming one
  // breaks whoever uses it. Default arguments are not part of a method pointer, so those given
  // here repeat the header's and must change with them.
  c.staticField("vocals", &FreeplayState::vocals)
      .staticField("curSelected", &FreeplayState::curSelected)
      .staticField("lastDifficultyName", &FreeplayState::lastDifficultyName)
      .field("songs", &FreeplayState::songs)
      .field("lerpSelected", &FreeplayState::lerpSelected)
      .field("curDifficulty", &FreeplayState::curDifficulty)
      .field("scoreBG", &FreeplayState::scoreBG)
      .field("scoreText", &FreeplayState::scoreText)
      .field("diffText", &FreeplayState::diffText)
      .field("lerpScore", &FreeplayState::lerpScore)
      .field("lerpRating", &FreeplayState::lerpRating)
      .field("intendedScore", &FreeplayState::intendedScore)
      .field("intendedRating", &FreeplayState::intendedRating)
      .field("grpSongs", &FreeplayState::grpSongs)
      .field("iconArray", &FreeplayState::iconArray)
      .field("bg", &FreeplayState::bg)
      .field("intendedColor", &FreeplayState::intendedColor)
      .field("colorTween", &FreeplayState::colorTween)
      .field("missingTextBG", &FreeplayState::missingTextBG)
      .field("missingText", &FreeplayState::missingText)
      .field("bottomString", &FreeplayState::bottomString)
      .field("bottomText", &FreeplayState::bottomText)
      .field("bottomBG", &FreeplayState::bottomBG)
      .field("player", &FreeplayState::player)
      .field("instPlaying", &FreeplayState::instPlaying)
      .field("holdTime", &FreeplayState::holdTime)
      .field("_drawDistance", &FreeplayState::_drawDistance)
      .field("_lastVisibles", &FreeplayState::_lastVisibles)
      .method("create", &FreeplayState::create)
      .method("update", &FreeplayState::update)
      .method("closeSubState", &FreeplayState::closeSubState)
      .method("destroy", &FreeplayState::destroy)
      .method("addSong", &FreeplayState::addSong)
      .method("weekIsLocked", &FreeplayState::weekIsLocked)
      .method("changeSelection", &FreeplayState::changeSelection, {V(0), V(true)})
      .method("changeDiff", &FreeplayState::changeDiff, {V(0)})
      .method("_updateSongLastDifficulty", &FreeplayState::_updateSongLastDifficulty)
      .method("positionHighscore", &FreeplayState::positionHighscore)
      .method("updateTexts", &FreeplayState::updateTexts, {V(0.0)})
      .staticMethod("destroyFreeplayVocals", &FreeplayState::destroyFreeplayVocals)
      .constructor<rt::Ref<pixie::TransitionData>, rt::Ref<pixie::TransitionData>>({V(), V()});
}
