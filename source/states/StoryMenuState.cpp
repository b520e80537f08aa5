/*
 * Runs the story mode menu, from the list of weeks to the start of the chosen week's first song.
 * create() builds the screen inside one try block, and a failure there leaves an error text and
 * only the way back. After that, changeWeek() and changeDifficulty() keep the picture, the
 * difficulty list and the target score in step, and update() turns input into calls to them. The
 * order matters: changeWeek() loads the week's difficulty list, which changeDifficulty() then
 * reads. selectWeek() writes the choice through SongEntry and switches to the play state after a
 * second.
 */
#include "source/states/StoryMenuState.h"

#include <cmath>

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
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
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "prism/media/Sound.h"
#include "runtime/ClassBuilder.h"
#include "runtime/text/StringTools.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/sys/Log.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/Difficulty.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Highscore.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "source/backend/Song.h"
#include "source/backend/WeekData.h"
#include "source/objects/MenuCharacter.h"
#include "source/objects/MenuItem.h"
#include "source/states/FreeplayState.h"
#include "source/states/LoadingState.h"
#include "source/states/MainMenuState.h"
#include "source/states/MenuTargets.h"
#include "source/backend/MenuTween.h"
#include "source/debug/FPSCounter.h"
#include "source/states/SongEntry.h"
#include "source/states/StoryMenuLayout.h"

namespace game {

using pixie::PxG;

// These three are static and outlive the screen, so the menu reopens on the week and difficulty
// last shown. curWeek counts the weeks shown, not all the weeks in WeekData::weeksList.
rt::Ref<rt::Record> StoryMenuState::weekCompleted = rt::make<rt::Record>();
std::string StoryMenuState::lastDifficultyName;
int32_t StoryMenuState::curWeek = 0;

namespace {


// A null list counts as one without the name, so callers handle -1 alone.
int32_t indexIn(const rt::Array* list, const std::string& name) { return list ? list->indexOf(rt::Value(name)) : -1; }

// Null when the weeks are not loaded; callers also test for null to skip a name that has no week
// behind it.
WeekData* loadedWeek(const std::string& name) {
  if (!WeekData::weeksLoaded) return nullptr;
  return WeekData::weeksLoaded->get(name).objectAs<WeekData>();
}

// Element `i` of an entry of a week's songs, as text ("" when missing).
std::string songField(const rt::Value& entry, size_t i) {
  // An entry that is not an array is treated like one without the element asked for, so a
  // malformed song gives empty text instead of an error.
  auto* parts = (entry.isArray() ? entry.asArray() : nullptr);
  if (!parts || i >= parts->items.size() || parts->items[i].isNull()) return {};
  return parts->items[i].toString();
}

// Null for an index past the end and for a member of another type, since scripts can reach these
// groups and put other objects in them. The pointer does not own the member.
template <class T>
T* memberAt(pixie::PxTypedGroup* group, size_t i) {
  if (!group || i >= group->members.size()) return nullptr;
  return dynamic_cast<T*>(group->members[i].get());
}

}  // namespace

// Only the list is made here; texts, sprites and groups stay null until create() runs, which is
// why update() tests scoreText first.
StoryMenuState::StoryMenuState(rt::Ref<pixie::TransitionData> in, rt::Ref<pixie::TransitionData> out)
    : MusicBeatState(std::move(in), std::move(out)) {
  loadedWeeks = rt::make<rt::Array>();
}

// A week is open when it starts unlocked or names no week before it. Otherwise the week before
// must be stored as a true boolean: a missing map, a missing entry or a value of another type all
// keep it locked.
bool StoryMenuState::isLocked(const WeekData& week, const rt::Record* completed) {
  if (week.startUnlocked || week.weekBefore.empty()) return false;
  if (!completed) return true;
  rt::Value done = completed->get(week.weekBefore);
  return !(done.isBool() && done.toBool());
}

// Null means that the save holds no map at all, which a caller can tell apart from an empty map.
// The result is a copy, so later changes to it do not reach the saved record.
rt::Ref<rt::Record> StoryMenuState::completedWeeksFrom(const rt::Value& saved) {
  auto* record = (saved.isRecord() ? saved.asRecord() : nullptr);
  if (!record) return nullptr;
  // One entry that is no truth value (a damaged save, a mod's script writing
  // the game's save) drops that entry alone: dropping the whole map would
  // lose every week the player beat, for good at the next week beaten,
  // whose save writes the map anew.
  auto copy = rt::make<rt::Record>();
  for (const std::string& key : record->keys()) {
    const rt::Value v = record->get(key);
    if (v.isBool()) copy->set(key, v);
    else RT_TRACE("The saved completion of week \"" + key + "\" is no truth value; it is left out");
  }
  return copy;
}

// A name without a loaded week counts as unlocked, so callers that need a real week must check for
// it themselves.
bool StoryMenuState::weekIsLocked(const std::string& name) {
  WeekData* week = loadedWeek(name);
  return week && isLocked(*week, weekCompleted.get());
}

// The prefix is 35 characters long. The cut starts at its last slash and drops the closing
// character, so "[file_contents,assets/shared/weeks/week1.json]" becomes "Missing file:
// /week1.json". Any other message comes back unchanged.
std::string StoryMenuState::loadingErrorText(const std::string& error) {
  const std::string prefix = "[file_contents,assets/shared/weeks/";
  if (error.rfind(prefix, 0) == 0 && error.size() > 35) return "Missing file: " + error.substr(34, error.size() - 35);
  return error;
}

// The bounds are checked on each call because scripts can write both curWeek and loadedWeeks.
// Callers must expect null, also for an entry that is no week.
WeekData* StoryMenuState::shownWeek() const {
  if (!loadedWeeks || curWeek < 0 || size_t(curWeek) >= loadedWeeks->items.size()) return nullptr;
  return loadedWeeks->items[size_t(curWeek)].objectAs<WeekData>();
}

int32_t StoryMenuState::shownWeekCount() const { return loadedWeeks ? int32_t(loadedWeeks->items.size()) : 0; }

void StoryMenuState::create() {
  Paths::clearStoredMemory();
  Paths::clearUnusedMemory();
  SongEntry::setStoryMode(true);
  WeekData::reloadWeekFiles(true);
  // The index is left from an earlier visit and the reloaded list may be shorter. A negative value
  // turns huge in the cast and is reset too. Hidden weeks are not counted out yet; changeWeek()
  // wraps the index again over the weeks shown.
  if (WeekData::weeksList && size_t(curWeek) >= WeekData::weeksList->items.size()) curWeek = 0;
  persistentUpdate = persistentDraw = true;
  loadingError = false;
  // The list is the screen's own field: a script may have set it to null
  // before the screen was opened.
  if (!loadedWeeks) loadedWeeks = rt::make<rt::Array>();
  const double W = PxG::width;
  const bool smooth = ClientPrefs::data->antialiasing;

  // Right of the frame counter while it shows, which stands in the corner.
  scoreText = rt::make<pixie::PxText>(FPSCounter::xClearOf(10), 10, 0, std::string("SCORE: 49324858"), 36);
  scoreText->setFormat(std::string("Arcade Mono"), 32);
  txtWeekTitle = rt::make<pixie::PxText>(W * 0.7, 10, 0, std::string(""), 32);
  txtWeekTitle->setFormat(std::string("Arcade Mono"), 32, int32_t(0xFFFFFFFF), std::string("right"));
  txtWeekTitle->set_alpha(0.7);

  rt::Ref<pixie::PxAtlasFrames> ui = Paths::getSparrowAtlas("campaign_menu_UI_assets");
  // Made here but added only after the rows, locks and selector, so that it lies over the week
  // titles moving up behind it.
  rt::Ref<pixie::PxSprite> bgYellow = StoryMenuLayout::band();
  bgSprite = rt::make<pixie::PxSprite>(0, StoryMenuLayout::BAND_Y);

  // Added before everything else, which puts the titles beneath the black bar and the band.
  grpWeekText = rt::make<pixie::PxTypedGroup>();
  add(grpWeekText);
  add(StoryMenuLayout::blackBar());
  // Filled inside the try block and added after the band, so the characters stand on it.
  grpWeekCharacters = rt::make<pixie::PxTypedGroup>();
  grpLocks = rt::make<pixie::PxTypedGroup>();
  add(grpLocks);

  // Built before the try block because the catch below writes to it.
  missingText = rt::make<pixie::PxText>(50, 0, W - 100, std::string(""), 24);
  missingText->setFormat(Paths::font("arcade.ttf"), 24, int32_t(0xFFFFFFFF), std::string("center"),
                         pixie::PxTextBorderStyle::OUTLINE, int32_t(0xFF000000));
  missingText->scrollFactor->set(0, 0);
  missingText->visible = false;
  add(missingText);

  DiscordClient::changePresence(std::string("In the Menus"), std::nullopt);

  // All that depends on week files happens in here. A throw skips the rest of the build, so later
  // members may still be null afterwards; built() and loadingError guard the code that uses them.
  try {
    int32_t n = 0;
    for (const rt::Value& nameValue : WeekData::weeksList ? WeekData::weeksList->items : std::vector<rt::Value>{}) {
      const std::string name = nameValue.toString();
      rt::Ref<WeekData> week(loadedWeek(name));
      if (!week) continue;
      const bool locked = weekIsLocked(name);
      // A skipped week does not raise n, so row n, entry n of loadedWeeks and targetY n stay the
      // same week. With weeks A, B and C and B hidden, C is row 1 here but index 2 in weeksList.
      if (locked && week->hiddenUntilUnlocked) continue;
      loadedWeeks->push(rt::Value(week));
      // Set before the row is made, so that files looked up for it are sought in this week's
      // folder.
      WeekData::setDirectoryFromWeek(week);
      // A week without a title image shows its title as words.
      const std::string& title = !rt::StringTools::trim(week->storyName).empty() ? week->storyName : week->weekName;
      auto weekThing = rt::make<MenuItem>(0, bgSprite->y + 396, name, title);
      // Rows start apart by their own height plus 20: with titles 100 high, row 2 begins 240 below
      // row 0.
      weekThing->y += (weekThing->get_height() + 20) * n;
      weekThing->targetY = n;
      grpWeekText->add(weekThing);
      weekThing->screenCenter(pixie::PxAxes::X);
      if (locked) {
        // The place is taken from the title after it was centred. Only the x is settled here;
        // update() copies the row's y each frame.
        auto lock = rt::make<pixie::PxSprite>(weekThing->get_width() + 10 + weekThing->x);
        lock->set_antialiasing(smooth);
        lock->set_frames(ui);
        lock->animation->addByPrefix("lock", "lock");
        lock->animation->play(std::string("lock"));
        // The row number is kept in the ID, because the lock's place in grpLocks counts locked
        // weeks only.
        lock->ID = n;
        grpLocks->add(lock);
      }
      ++n;
    }
    // Caught at the end of this same block, so an empty list is shown as a loading error.
    if (loadedWeeks->items.empty()) throw rt::Exception("No weeks to show");

    auto* first = loadedWeeks->items[0].objectAs<WeekData>();
    if (!first) throw rt::Exception("The first week shown is no week");
    WeekData::setDirectoryFromWeek(rt::Ref<WeekData>(first));
    // Three characters are made even when the week names fewer; the missing ones get an empty
    // name. updateText() later changes them in place by slot.
    for (int32_t c = 0; c < 3; ++c) {
      std::string name;
      if (first->weekCharacters && size_t(c) < first->weekCharacters->items.size())
        name = first->weekCharacters->items[size_t(c)].toString();
      grpWeekCharacters->add(StoryMenuLayout::character(c, name));
    }

    difficultySelectors = rt::make<pixie::PxTypedGroup>();
    add(difficultySelectors);
    auto* firstItem = memberAt<pixie::PxSprite>(grpWeekText.get(), 0);
    // The selector hangs on the first title: the left arrow stands 10 to its right, and the
    // difficulty picture and right arrow are placed from that arrow.
    leftArrow = rt::make<pixie::PxSprite>(firstItem->x + firstItem->get_width() + 10, firstItem->y + 10);
    leftArrow->set_antialiasing(smooth);
    leftArrow->set_frames(ui);
    leftArrow->animation->addByPrefix("idle", "arrow left");
    leftArrow->animation->addByPrefix("press", "arrow push left");
    leftArrow->animation->play(std::string("idle"));
    difficultySelectors->add(leftArrow);

    Difficulty::resetList();
    if (lastDifficultyName.empty()) lastDifficultyName = Difficulty::defaultDifficulty;
    // A first guess from the default list, with 0 for an unknown name. changeWeek() picks again
    // once the week's own list is loaded.
    curDifficulty = std::max(0, indexIn(Difficulty::defaultList.get(), lastDifficultyName));

    sprDifficulty = rt::make<pixie::PxSprite>(0, leftArrow->y);
    sprDifficulty->set_antialiasing(smooth);
    difficultySelectors->add(sprDifficulty);

    rightArrow = rt::make<pixie::PxSprite>(leftArrow->x + 376, leftArrow->y);
    rightArrow->set_antialiasing(smooth);
    rightArrow->set_frames(ui);
    rightArrow->animation->addByPrefix("idle", "arrow right");
    rightArrow->animation->addByPrefix("press", "arrow push right", 24, false);
    rightArrow->animation->play(std::string("idle"));
    difficultySelectors->add(rightArrow);

    add(bgYellow);
    add(bgSprite);
    add(grpWeekCharacters);

    rt::Ref<pixie::PxSprite> tracksSprite = StoryMenuLayout::tracksLabel(bgSprite->y + 425);
    add(tracksSprite);
    txtTracklist = StoryMenuLayout::trackList(tracksSprite->y);
    add(txtTracklist);
    add(scoreText);
    add(txtWeekTitle);

    // Both calls need the finished sprites, so they come last. With no step given they only
    // refresh: the first loads the week's difficulties, the second shows the one picked from them.
    changeWeek();
    changeDifficulty();
  } catch (const std::exception& e) {
    missingText->set_text("ERROR WHILE LOADING WEEK:\n" + loadingErrorText(e.what()));
    missingText->screenCenter(pixie::PxAxes::Y);
    missingText->visible = true;
    PxG::sound->play(rt::Value(Paths::sound("cancelMenu")));
    // From here on update() skips everything but the way back to the main menu.
    loadingError = true;
  }
  MusicBeatState::create();
}

// The selector is made early in the build and the track list near its end, so having both means
// that the pieces between them exist as well.
bool StoryMenuState::built() const { return difficultySelectors && txtTracklist; }

// A step of 0 shows the current week again. A step past either end lands on the opposite end
// without carrying the rest: with 4 weeks, going 2 on from week 3 gives week 0, not 1.
void StoryMenuState::changeWeek(int32_t change) {
  const int32_t count = shownWeekCount();
  // A build that failed part way (a loading error) left the selector and the
  // track list unmade: nothing of the week to show on them.
  if (count == 0 || !built()) return;
  curWeek += change;
  if (curWeek >= count) curWeek = 0;
  else if (curWeek < 0) curWeek = count - 1;
  rt::Ref<WeekData> week(shownWeek());
  if (!week) return;  // an entry a script put in the list
  // Comes before the background and the difficulties are loaded, as both belong to this week.
  WeekData::setDirectoryFromWeek(week);

  txtWeekTitle->set_text(rt::StringTools::toUpperCase(week->storyName));
  // The title's width changes with its text, so the 10 pixel gap to the right edge is worked out
  // anew.
  txtWeekTitle->x = PxG::width - (txtWeekTitle->get_width() + 10);
  const bool unlocked = !weekIsLocked(week->fileName);
  for (size_t k = 0; k < grpWeekText->members.size(); ++k) {
    auto* item = memberAt<MenuItem>(grpWeekText.get(), k);
    if (!item) continue;
    // The distance in rows from the chosen week: with week 2 chosen, rows 0 to 3 get -2, -1, 0 and
    // 1. It holds whole numbers, so the comparison with 0 below is exact. A locked week stays dim
    // even when chosen.
    item->targetY = double(int32_t(k) - curWeek);
    item->set_alpha(item->targetY == 0 && unlocked ? 1 : 0.6);
  }

  bgSprite->visible = true;
  if (week->weekBackground.empty()) {
    bgSprite->visible = false;
  } else if (rt::Ref<pixie::PxGraphic> picture = Paths::image("menubackgrounds/menu_" + week->weekBackground)) {
    bgSprite->loadGraphic(rt::Value(picture));
  } else {
    // A picture the week names but nobody ships: the band alone, not the
    // picture of the week shown before (or the engine's placeholder).
    bgSprite->visible = false;
  }

  // The play state gets the index in the full list, which differs from curWeek as soon as a week
  // is hidden. A name not found is stored as 0.
  SongEntry::setStoryWeek(std::max(0, indexIn(WeekData::weeksList.get(), week->fileName)));
  Difficulty::loadFromWeek(week);
  difficultySelectors->visible = unlocked;

  // The index is looked up by name because a number may mean another difficulty in the next week's
  // list. The last one used wins, then the default, then the first.
  curDifficulty = std::max(0, indexIn(Difficulty::list.get(), Difficulty::defaultDifficulty));
  const int32_t last = indexIn(Difficulty::list.get(), lastDifficultyName);
  if (last > -1) curDifficulty = last;
  // Must follow the choice of difficulty, since the target score is read for that index.
  updateText();
}

// A step of 0 shows the current choice again, as needed after each change of week. The index wraps
// at both ends; an empty list or a selector not yet built leaves everything as it is.
void StoryMenuState::changeDifficulty(int32_t change) {
  const int32_t count = Difficulty::list ? int32_t(Difficulty::list->items.size()) : 0;
  if (count == 0 || !sprDifficulty) return;
  curDifficulty += change;
  if (curDifficulty < 0) curDifficulty = count - 1;
  if (curDifficulty >= count) curDifficulty = 0;
  rt::Ref<WeekData> week(shownWeek());
  WeekData::setDirectoryFromWeek(week);

  const std::string name = Difficulty::list->items[size_t(curDifficulty)].toString();
  rt::Ref<pixie::PxGraphic> image = difficultyImage(name);
  // The same picture is not loaded or animated again, so refreshing the screen does not make it
  // flicker. The name and score below are updated either way.
  if (image && sprDifficulty->graphic != image) {
    sprDifficulty->loadGraphic(rt::Value(image));
    sprDifficulty->x = leftArrow->x + 60;
    // A third of the spare width goes to the left side; 90 spare pixels shift the picture by 30.
    sprDifficulty->x += (DIFFICULTY_WIDTH - sprDifficulty->get_width()) / 3;
    sprDifficulty->set_alpha(0);
    sprDifficulty->y = leftArrow->y - 15;
    // The earlier tween is stopped first, or two would move the same sprite. The new one fades the
    // picture in while it slides 30 pixels down, from 15 above the arrow's y to 15 below.
    if (tweenDifficulty) tweenDifficulty->cancel();
    // The callback holds a reference, so the menu still exists when it clears the field.
    rt::Ref<StoryMenuState> self(this);
    tweenDifficulty = MenuTween::to(rt::Value(sprDifficulty), {{"y", leftArrow->y + 15}, {"alpha", 1.0}}, 0.07,
                                    nullptr, [self] { self->tweenDifficulty = nullptr; });
  }
  lastDifficultyName = name;
  intendedScore = week ? Highscore::getWeekScore(week->fileName, curDifficulty) : 0;
}

rt::Ref<pixie::PxGraphic> StoryMenuState::difficultyImage(const std::string& name) {
  // A week's own difficulty without its image (a mod's "Nightmare") shows
  // its name, where the image of the difficulty before it would have stayed.
  if (auto known = difficultyWords_.find(name); known != difficultyWords_.end()) return known->second;
  // An image is tried before words are drawn. Once words are stored for a name, the lookup above
  // returns them and no image is sought again on this screen.
  if (rt::Ref<pixie::PxGraphic> image = Paths::image("menudifficulties/" + Paths::formatToSongPath(name))) return image;
  // This makes an empty slot that the loop fills through the reference. If no words can be made,
  // the null stays stored and changeDifficulty() keeps the picture it has.
  rt::Ref<pixie::PxGraphic>& words = difficultyWords_[name];
  // As wide as the space between the arrows at most.
  for (int32_t size = MenuItem::NAME_SIZE; !words && size > 0; size -= 8) {
    words = MenuItem::nameGraphic(name, size);
    // Too wide a result is dropped, which makes the loop try again 8 smaller. From size 8 down it
    // is kept at any width, so a very long name still shows.
    if (words && words->width > DIFFICULTY_WIDTH && size > 8) words = nullptr;
  }
  return words;
}

// Refreshes what depends on the week: characters, track list and target score. The score uses
// curDifficulty, so that must already fit the week's list.
void StoryMenuState::updateText() {
  WeekData* week = shownWeek();
  if (!week || !built()) return;
  for (size_t c = 0; c < 3; ++c) {
    auto* character = memberAt<MenuCharacter>(grpWeekCharacters.get(), c);
    if (!character) continue;
    std::string name;
    if (week->weekCharacters && c < week->weekCharacters->items.size())
      name = week->weekCharacters->items[c].toString();
    // Called for an empty name too, so a slot does not keep the character of the week before.
    character->changeCharacter(name);
  }
  txtTracklist->set_text(trackListText(*week));
  // Centred first and then moved left by 0.35 of the width: on a screen 1280 wide the list's
  // middle ends at x 192. Centring again for each text keeps that middle fixed whatever the width.
  txtTracklist->screenCenter(pixie::PxAxes::X);
  txtTracklist->x -= PxG::width * 0.35;
  intendedScore = Highscore::getWeekScore(week->fileName, curDifficulty);
}

// Each song takes one line in capitals, the last also ending in a line break. An entry without a
// name leaves an empty line.
std::string StoryMenuState::trackListText(const WeekData& week) {
  std::string list;
  if (week.songs)
    for (const rt::Value& entry : week.songs->items) list += songField(entry, 0) + "\n";
  return rt::StringTools::toUpperCase(list);
}

// A locked or missing week changes nothing in the play state. Otherwise the list, the mode, the
// difficulty and the chart are handed over before the switch is timed, because the new play state
// is made only when the timer ends.
void StoryMenuState::selectWeek() {
  rt::Ref<WeekData> week(shownWeek());
  if (!week) return;
  if (weekIsLocked(week->fileName)) {
    PxG::sound->play(rt::Value(Paths::sound("cancelMenu")));
    return;
  }
  auto songs = rt::make<rt::Array>();
  if (week->songs)
    for (const rt::Value& entry : week->songs->items) songs->push(rt::Value(songField(entry, 0)));
  try {
    SongEntry::setStoryPlaylist(songs);
    SongEntry::setStoryMode(true);
    // Set before the chart is read and taken back if that fails. While it is true, update() takes
    // no menu input and no way back.
    selectedWeek = true;
    const std::string suffix = Difficulty::getFilePath(curDifficulty);
    SongEntry::setStoryDifficulty(curDifficulty);
    const std::string first = rt::StringTools::toLowerCase(songs->items.empty() ? std::string() : songs->items[0].toString());
    // The chart's name is the first song in lower case plus the difficulty's suffix: "Alpha" with
    // the suffix "-hard" asks for "alpha-hard" in "alpha". A week without songs asks with an empty
    // song name.
    SongEntry::setSong(Song::loadFromJson(first + suffix, first));
    // Reached only once the chart has loaded, so a failed choice leaves the campaign totals alone.
    SongEntry::setCampaign(0, 0);
  } catch (const std::exception& e) {
    RT_TRACE(std::string("ERROR! ") + e.what());
    // The menu stays usable after a chart that cannot be read.
    selectedWeek = false;
    return;
  }
  // Sound, flash and poses run once per screen, even if a script calls selectWeek() again.
  if (!stopspamming) {
    PxG::sound->play(rt::Value(Paths::sound("confirmMenu")));
    if (auto* item = memberAt<MenuItem>(grpWeekText.get(), size_t(curWeek))) item->set_isFlashing(true);
    for (size_t c = 0; c < grpWeekCharacters->members.size(); ++c) {
      auto* character = memberAt<MenuCharacter>(grpWeekCharacters.get(), c);
      // Slots without a character or without a confirm pose keep the animation they have.
      if (character && character->character && !character->character->empty() && character->hasConfirmAnimation)
        character->animation->play(std::string("confirm"));
    }
    stopspamming = true;
  }
  auto timer = rt::make<pixie::PxTimer>();
  // The second of delay lets the confirm sound and flash be noticed. The callback captures
  // nothing, so it does not depend on this menu still existing.
  timer->start(1, [](pixie::PxTimer&) {
    rt::Ref<pixie::PxState> play = SongEntry::newPlayState();
    if (!play) play = MenuTargets::make("states.PlayState", "story mode: the songs");
    MusicBeatState::switchState(LoadingState::getNextState(play, true));
    FreeplayState::destroyFreeplayVocals();
  });
  DiscordClient::loadModRPC();
}

void StoryMenuState::update(double elapsed) {
  // Called by name on a menu a script made but never opened, nothing of it is built.
  if (!scoreText) return MusicBeatState::update(elapsed);
  // May be null; both the menu input and the way back check for it.
  Controls* controls = Controls::instance.get();
  if (!loadingError) {
    // The shown score closes in on the target at a pace independent of the frame rate. At 60
    // frames a second about 0.61 of the gap is left each frame: from 0 towards 1000 the first step
    // shows 393.
    lerpScore = int32_t(std::floor(intendedScore + std::exp(-30 * elapsed) * (lerpScore - intendedScore)));
    // Rounding down would stop the count short of a higher target: from 98 towards 100 the step
    // gives 98.79, which is 98 again. The last few points are therefore jumped.
    if (std::abs(intendedScore - lerpScore) < 10) lerpScore = intendedScore;
    scoreText->set_text("WEEK SCORE:" + std::to_string(lerpScore));

    if (!movedBack && !selectedWeek && controls) {
      // Read once and kept, because the difficulty must be refreshed further down when either key
      // changed the week.
      const bool upP = controls->get_UI_UP_P(), downP = controls->get_UI_DOWN_P();
      if (upP) {
        changeWeek(-1);
        PxG::sound->play(rt::Value(Paths::sound("scrollMenu")));
      }
      if (downP) {
        changeWeek(1);
        PxG::sound->play(rt::Value(Paths::sound("scrollMenu")));
      }
      if (PxG::mouse && PxG::mouse->wheel != 0) {
        PxG::sound->play(rt::Value(Paths::sound("scrollMenu")), 0.4);
        // A positive wheel value goes up the list, hence the minus sign. The difficulty is
        // refreshed at once, as the key branch below does not see the wheel.
        changeWeek(-PxG::mouse->wheel);
        changeDifficulty();
      }
      // The arrow's picture follows the held key, while the difficulty changes only on the frame
      // of the press.
      rightArrow->animation->play(std::string(controls->get_UI_RIGHT() ? "press" : "idle"));
      leftArrow->animation->play(std::string(controls->get_UI_LEFT() ? "press" : "idle"));
      // One of the three runs at most. A left or right press also does the refresh that a change
      // of week needs, so the last branch is for up and down alone.
      if (controls->get_UI_RIGHT_P()) changeDifficulty(1);
      else if (controls->get_UI_LEFT_P()) changeDifficulty(-1);
      else if (upP || downP) changeDifficulty();

      // One chain, so a single frame opens one sub-screen or selects the week, never two of these.
      if (PxG::keys->justPressed->check(pixie::PxKey::CONTROL)) {
        MenuTargets::openSubState(*this, "substates.GameplayChangersSubstate");
      } else if (controls->get_RESET()) {
        WeekData* week = shownWeek();
        // The index in the full week list, or -1 when no week is shown.
        const int32_t index = week ? indexIn(WeekData::weeksList.get(), week->fileName) : -1;
        MenuTargets::openSubState(*this, "substates.ResetScoreSubState",
                                  {rt::Value(""), rt::Value(curDifficulty), rt::Value(""), rt::Value(index)});
      } else if (controls->get_ACCEPT()) {
        selectWeek();
      }
    }
    for (size_t i = 0; i < grpLocks->members.size(); ++i) {
      auto* lock = memberAt<pixie::PxSprite>(grpLocks.get(), i);
      // Found through the ID set in create(); a lock whose row is missing or of another type is
      // passed over.
      auto* item = lock ? memberAt<pixie::PxSprite>(grpWeekText.get(), size_t(lock->ID)) : nullptr;
      if (!lock || !item) continue;
      lock->y = item->y;
      // Locks show only in the lower half, below y 360 on a screen 720 high, so they vanish as
      // their rows move up.
      lock->visible = lock->y > PxG::height / 2.0;
    }
  }
  // Stands outside the loadingError test, so a screen that failed to load can still be left. The
  // two flags keep it from running twice or after a week was chosen in this same frame.
  if (controls && controls->get_BACK() && !movedBack && !selectedWeek) {
    PxG::sound->play(rt::Value(Paths::sound("cancelMenu")));
    movedBack = true;
    MusicBeatState::switchState(rt::make<MainMenuState>());
  }
  MusicBeatState::update(elapsed);
}

// The sub-screen may have reset a score, so the week is shown again with a step of 0, which reads
// the score anew. After a failed build there is nothing to refresh.
void StoryMenuState::closeSubState() {
  persistentUpdate = true;
  if (!loadingError) changeWeek();
  MusicBeatState::closeSubState();
}

}  // namespace game

using game::StoryMenuState;

// Scripts may call changeWeek and changeDifficulty without an argument; the default of 0 makes
// that a refresh. Most fields are writable from scripts, which is why the methods above test lists
// and group members before using them.
RT_REFLECT(StoryMenuState, "states.StoryMenuState") {
  using V = rt::Value;
  c.staticField("weekCompleted", &StoryMenuState::weekCompleted)
      .staticField("lastDifficultyName", &StoryMenuState::lastDifficultyName)
      .staticField("curWeek", &StoryMenuState::curWeek)
      .field("scoreText", &StoryMenuState::scoreText)
      .field("curDifficulty", &StoryMenuState::curDifficulty)
      .field("txtWeekTitle", &StoryMenuState::txtWeekTitle)
      .field("bgSprite", &StoryMenuState::bgSprite)
      .field("txtTracklist", &StoryMenuState::txtTracklist)
      .field("grpWeekText", &StoryMenuState::grpWeekText)
      .field("grpWeekCharacters", &StoryMenuState::grpWeekCharacters)
      .field("grpLocks", &StoryMenuState::grpLocks)
      .field("missingText", &StoryMenuState::missingText)
      .field("difficultySelectors", &StoryMenuState::difficultySelectors)
      .field("sprDifficulty", &StoryMenuState::sprDifficulty)
      .field("leftArrow", &StoryMenuState::leftArrow)
      .field("rightArrow", &StoryMenuState::rightArrow)
      .field("loadedWeeks", &StoryMenuState::loadedWeeks)
      .field("loadingError", &StoryMenuState::loadingError)
      .field("lerpScore", &StoryMenuState::lerpScore)
      .field("intendedScore", &StoryMenuState::intendedScore)
      .field("movedBack", &StoryMenuState::movedBack)
      .field("selectedWeek", &StoryMenuState::selectedWeek)
      .field("stopspamming", &StoryMenuState::stopspamming)
      .field("tweenDifficulty", &StoryMenuState::tweenDifficulty)
      .method("create", &StoryMenuState::create)
      .method("update", &StoryMenuState::update)
      .method("closeSubState", &StoryMenuState::closeSubState)
      .method("changeWeek", &StoryMenuState::changeWeek, {V(0)})
      .method("changeDifficulty", &StoryMenuState::changeDifficulty, {V(0)})
      .method("selectWeek", &StoryMenuState::selectWeek)
      .method("updateText", &StoryMenuState::updateText)
      .method("weekIsLocked", &StoryMenuState::weekIsLocked)
      .constructor<rt::Ref<pixie::TransitionData>, rt::Ref<pixie::TransitionData>>({V(), V()});
}
