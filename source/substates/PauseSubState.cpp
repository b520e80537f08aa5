/*
 * Runs the pause menu over a song. create() builds the entry lists, the music and the texts, then
 * the rows; update() reads the keys, moves the selection and hands an accepted entry to
 * acceptDifficulty() or act(). menuItems points at either the main list or the difficulty list,
 * and regenMenu() has to follow each swap so that the rows match it. Changes to the song itself go
 * out through PlayHost, PlaySession and PlayStateLink.
 */
#include "source/substates/PauseSubState.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxRandom.h"
#include "pixie/sound/PxSound.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/text/PxTextBorderStyle.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxStringUtil.h"
#include "prism/media/Sound.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Highscore.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/Paths.h"
#include "source/backend/PlayHost.h"
#include "source/backend/PlaySession.h"
#include "source/backend/Song.h"
#include "source/objects/Alphabet.h"
#include "source/objects/PlayStateLink.h"
#include "source/backend/StageData.h"
#include "source/substates/MenuSound.h"
#include "source/substates/SongExit.h"

namespace game {

using pixie::PxG;

// Static, so a track name set here outlasts a single pause menu; unset or empty means the
// preference decides.
std::optional<std::string> PauseSubState::songName;

namespace {
constexpr int32_t kWhite = int32_t(0xFFFFFFFF);
constexpr int32_t kBlack = int32_t(0xFF000000);

rt::Ref<rt::Array> texts(std::initializer_list<const char*> items) {
  auto list = rt::make<rt::Array>();
  for (const char* s : items) list->push(rt::Value(s));
  return list;
}

std::string font() { return Paths::font("arcade.ttf"); }

// A full-screen black backdrop: one black pixel stretched over the game.
rt::Ref<pixie::PxSprite> backdrop(double alpha) {
  auto bg = rt::make<pixie::PxSprite>();
  bg->makeGraphic(1, 1, kBlack);
  bg->scale->set(PxG::width, PxG::height);
  // Comes after the scaling, so that the hitbox is taken from the stretched size and not from the
  // single pixel.
  bg->updateHitbox();
  bg->set_alpha(alpha);
  bg->scrollFactor->set(0, 0);
  return bg;
}

// Fades a text in while it moves to `y`, after `delay` seconds.
void slideIn(const rt::Ref<pixie::PxText>& text, double y, double delay) {
  // The text must start transparent for the fade to show. The song title, for example, starts at y
  // 15 with alpha 0, waits 0.3 seconds and arrives at y 20 with alpha 1 at 0.7 seconds.
  auto values = rt::make<rt::Record>();
  values->set("alpha", rt::Value(1.0));
  values->set("y", rt::Value(y));
  auto options = rt::make<rt::Record>();
  options->set("ease", rt::Value(pixie::PxEase::func(&pixie::PxEase::quartInOut)));
  options->set("startDelay", rt::Value(delay));
  pixie::PxTween::tween(rt::Value(text), rt::Value(values), 0.4, rt::Value(options));
}

// Length of the song's track in milliseconds, or 0 when there is none.
double musicLength() { return PxG::sound && PxG::sound->music ? PxG::sound->music->get_length() : 0; }
}  // namespace

PauseSubState::PauseSubState() {
  menuItems = rt::make<rt::Array>();
  menuItemsOG = texts({"Resume", "Restart Song", "Change Difficulty", "Options", "Exit to menu"});
  difficultyChoices = rt::make<rt::Array>();
  // A song position below zero counts as the start of the song.
  curTime = std::max(0.0, Conductor::songPosition);
}

void PauseSubState::buildLists() {
  // With fewer than two difficulties there is nothing to switch to.
  if (!Difficulty::list || Difficulty::list->items.size() < 2) menuItemsOG->remove(rt::Value("Change Difficulty"));
  if (PlaySession::chartingMode) {
    auto insert = [this](int32_t at, const char* item) {
      // An index at or past the end appends, so a short list still receives the entry.
      if (size_t(at) >= menuItemsOG->items.size()) menuItemsOG->push(rt::Value(item));
      else menuItemsOG->insert(at, rt::Value(item));
    };
    insert(2, "Leave Charting Mode");
    // n shifts the later entries by one when "Skip Time" is present. With it, "End Song", "Toggle
    // Practice Mode" and "Toggle Botplay" go to 4, 5 and 6; while the song is still starting, they
    // go to 3, 4 and 5.
    int32_t n = 0;
    if (PlayHost* play = PlayHost::running().get(); play && !play->hostStartingSong()) {
      insert(3, "Skip Time");
      n = 1;
    }
    insert(3 + n, "End Song");
    insert(4 + n, "Toggle Practice Mode");
    insert(5 + n, "Toggle Botplay");
  }
  // Both names now share one array, so a change through either shows in the other.
  menuItems = menuItemsOG;
  if (Difficulty::list)
    for (const rt::Value& d : Difficulty::list->items) difficultyChoices->push(d);
  // "BACK" must stay last, because acceptDifficulty() knows it by position. The entries before it
  // keep the order of Difficulty::list, which lets a row index serve as the difficulty index.
  difficultyChoices->push(rt::Value("BACK"));
}

std::optional<std::string> PauseSubState::getPauseSong() {
  // Both names are put in path form before they are compared. A songName that is set wins over the
  // preference, except that a silent preference still silences it.
  const std::string song = songName ? Paths::formatToSongPath(*songName) : std::string();
  const std::string preferred = Paths::formatToSongPath(ClientPrefs::data->pauseMusic);
  // "none" from either side silences the pause: the preference "None" as well.
  if (song == "none" || preferred == "none") return std::nullopt;
  return song.empty() ? preferred : song;
}

void PauseSubState::startMusic() {
  // The sound object is made even when there is no track, so the calls below and the fade in
  // update() need no separate case.
  pauseMusic = rt::make<pixie::PxSound>();
  if (std::optional<std::string> name = getPauseSong())
    if (rt::Ref<prism::Sound> track = Paths::music(*name)) pauseMusic->loadEmbedded(rt::Value(track), true, true);
  pauseMusic->set_volume(0);
  // Starts at a random point in the first half: a track of 120000 ms begins somewhere from 0 to
  // 60000.
  const auto half = int32_t(pauseMusic->get_length() / 2);
  pauseMusic->play(false, PxG::random ? PxG::random->int_(0, half) : 0);
  // The track joins the sound list and leaves PxG::sound->music alone, which musicLength() still
  // reads for the song.
  if (PxG::sound) PxG::sound->list->add(pauseMusic);
}

void PauseSubState::addInfoTexts() {
  // Added before the texts so that it lies behind them; it starts transparent and is darkened to
  // 0.6 by the tween below.
  auto bg = backdrop(0);
  add(bg);
  auto info = [this](const std::string& text, double y, double alpha) {
    auto t = rt::make<pixie::PxText>(20, y, 0, text, 32);
    t->setFormat(font(), 32, kWhite);
    t->scrollFactor->set(0, 0);
    t->updateHitbox();
    t->set_alpha(alpha);
    // Right-aligns with a margin of 20, so it has to follow the format call that settles the
    // width. On a screen 1280 wide, a text of 300 lands at x 960.
    t->x = PxG::width - (t->get_width() + 20);
    add(t);
    return t;
  };
  // Without a chart, or without a song name in it, the title stays empty.
  const rt::Value chart = PlayStateLink::SONG;
  const rt::Value song = chart.isNull() ? rt::Value() : chart.get("song");
  auto levelInfo = info(song.isNull() ? std::string() : song.toString(), 15, 0);
  const std::string difficulty = Difficulty::getString(PlaySession::storyDifficulty).value_or("");
  auto levelDifficulty = info(rt::StringTools::toUpperCase(difficulty), 47, 0);
  auto blueballed = info("Blueballed: " + std::to_string(PlaySession::deathCounter), 79, 0);
  // Kept in a field because act() shows and hides it when practice mode is toggled.
  practiceText = info("PRACTICE MODE", 116, 1);
  PlayHost* play = PlayHost::running().get();
  practiceText->set_visible(play && play->hostPracticeMode());
  auto charting = info("CHARTING MODE", 116, 1);
  // Moves the label from its temporary y of 116 to 20 pixels above the bottom edge, now that its
  // height is known.
  charting->y = PxG::height - (charting->get_height() + 20);
  charting->set_visible(PlaySession::chartingMode);

  auto darken = rt::make<rt::Record>();
  darken->set("alpha", rt::Value(0.6));
  auto ease = rt::make<rt::Record>();
  ease->set("ease", rt::Value(pixie::PxEase::func(&pixie::PxEase::quartInOut)));
  pixie::PxTween::tween(rt::Value(bg), rt::Value(darken), 0.4, rt::Value(ease));
  // The delays of 0.3, 0.5 and 0.7 seconds bring the lines in one after another, each moving down
  // by 5 pixels.
  slideIn(levelInfo, 20, 0.3);
  slideIn(levelDifficulty, levelDifficulty->y + 5, 0.5);
  slideIn(blueballed, blueballed->y + 5, 0.7);
}

void PauseSubState::create() {
  buildLists();
  startMusic();
  addInfoTexts();
  // The group must exist before regenMenu(), which returns at once without it.
  grpMenuShit = rt::make<pixie::PxTypedGroup>();
  add(grpMenuShit);

  // The error backdrop and its text are added after the row group, so they cover the rows when a
  // chart fails to load.
  missingTextBG = backdrop(0.6);
  missingTextBG->set_visible(false);
  add(missingTextBG);
  missingText = rt::make<pixie::PxText>(50, 0, PxG::width - 100, "", 24);
  missingText->setFormat(font(), 24, kWhite, std::string("center"), pixie::PxTextBorderStyle::OUTLINE, kBlack);
  missingText->scrollFactor->set(0, 0);
  missingText->set_visible(false);
  add(missingText);

  regenMenu();
  // Everything draws on the top camera, over the HUD.
  auto cams = rt::make<rt::Array>();
  if (PxG::cameras && !PxG::cameras->list.empty()) cams->push(rt::Value(PxG::cameras->list.back()));
  set_cameras(cams);
  MusicBeatSubstate::create();
}

// Rebuilds the rows from menuItems and returns the selection to the first one. Call it after
// menuItems is pointed at another list. If "Skip Time" was in the old list, deleteSkipTimeText()
// has to run first, since the time text is not part of the row group.
void PauseSubState::regenMenu() {
  if (!grpMenuShit) return;
  // The count is taken once, while each remove with `true` shortens the list, so front() is a new
  // row on every pass.
  for (size_t n = grpMenuShit->members.size(); n > 0; --n) {
    pixie::PxTypedGroup::Member first = grpMenuShit->members.front();
    if (first) first->kill();
    grpMenuShit->remove(first, true);
    if (first) first->destroy();
  }
  for (size_t i = 0; menuItems && i < menuItems->items.size(); ++i) {
    const std::string entry = menuItems->items[i].toString();
    auto item = rt::make<Alphabet>(90, 320, entry, true);
    item->isMenuItem = true;
    item->targetY = int32_t(i);
    grpMenuShit->add(item);
    if (entry == "Skip Time") {
      skipTimeText = rt::make<pixie::PxText>(0, 0, 0, "", 64);
      skipTimeText->setFormat(font(), 64, kWhite, std::string("center"), pixie::PxTextBorderStyle::OUTLINE, kBlack);
      skipTimeText->scrollFactor->set(0, 0);
      skipTimeText->borderSize = 2;
      // Set before the two update calls, because updateSkipTextStuff() does nothing without a row
      // to follow.
      skipTimeTracker = item;
      add(skipTimeText);
      updateSkipTextStuff();
      updateSkipTimeText();
    }
  }
  curSelected = 0;
  // A change of 0 moves nothing but sets the target position and alpha of every new row.
  changeSelection();
}

void PauseSubState::changeSelection(int32_t change) {
  curSelected += change;
  playMenuSound("scrollMenu", 0.4);
  const auto count = menuItems ? int32_t(menuItems->items.size()) : 0;
  // Wraps at both ends: with five entries, -1 becomes 4 and 5 becomes 0. An empty list leaves an
  // index that the range check in update() rejects.
  if (curSelected < 0) curSelected = count - 1;
  if (curSelected >= count) curSelected = 0;
  int32_t k = 0;
  // Stands in for the members when there is no group, so the loop can refer to a list without
  // copying one.
  static const std::vector<pixie::PxTypedGroup::Member> none;
  for (const auto& m : grpMenuShit ? grpMenuShit->members : none) {
    auto* item = m ? m->as<Alphabet>() : nullptr;
    if (!item) continue;
    // The row's distance from the selection: with entry 2 selected, the rows get -2, -1, 0, 1 and
    // so on. k counts just the rows that are Alphabet objects.
    item->targetY = k++ - curSelected;
    item->set_alpha(0.6);
    if (item->targetY == 0) {
      item->set_alpha(1);
      if (item == skipTimeTracker.get()) {
        // Landing on "Skip Time" starts again from the song's current position, dropping a time
        // picked earlier.
        curTime = std::max(0.0, Conductor::songPosition);
        updateSkipTimeText();
      }
    }
  }
  // A chart error stays on screen until the selection is next set, which a rebuild of the rows
  // does too.
  if (missingText) missingText->set_visible(false);
  if (missingTextBG) missingTextBG->set_visible(false);
}

void PauseSubState::deleteSkipTimeText() {
  if (skipTimeText) {
    skipTimeText->kill();
    remove(skipTimeText);
    skipTimeText->destroy();
  }
  // Clearing both references makes the skip-time updates return early and keeps changeSelection()
  // from matching a row that is gone.
  skipTimeText = nullptr;
  skipTimeTracker = nullptr;
}

// Runs every frame because the row may still be moving. The text sits 60 pixels to its right and
// shows only at full alpha, which changeSelection() gives to the selected row.
void PauseSubState::updateSkipTextStuff() {
  if (!skipTimeText || !skipTimeTracker) return;
  skipTimeText->x = skipTimeTracker->x + skipTimeTracker->get_width() + 60;
  skipTimeText->y = skipTimeTracker->y;
  skipTimeText->set_visible(skipTimeTracker->alpha >= 1);
}

void PauseSubState::updateSkipTimeText() {
  if (!skipTimeText) return;
  // Whole seconds, rounded down and never negative: 61999 ms gives 61.
  auto seconds = [](double ms) { return std::max(0.0, std::floor(ms / 1000)); };
  skipTimeText->set_text(pixie::PxStringUtil::formatTime(seconds(curTime), false) + " / " +
                         pixie::PxStringUtil::formatTime(seconds(musicLength()), false));
}

void PauseSubState::skipTime(double elapsed) {
  Controls& controls = *get_controls();
  if (controls.get_UI_LEFT_P() || controls.get_UI_RIGHT_P()) {
    playMenuSound("scrollMenu", 0.4);
    // A press moves the time by one second; left wins if both keys are pressed.
    curTime += controls.get_UI_LEFT_P() ? -1000 : 1000;
    // Each new press has to be held for half a second again before the fast scroll starts.
    holdTime = 0;
  }
  if (controls.get_UI_LEFT() || controls.get_UI_RIGHT()) {
    holdTime += elapsed;
    // Scrolls 45 seconds of song per second held, scaled by the frame time: a frame of 0.016
    // seconds moves it by 720 ms.
    if (holdTime > 0.5) curTime += 45000 * elapsed * (controls.get_UI_LEFT() ? -1 : 1);
    const double length = musicLength();
    // Wraps around the track: with a length of 120000, 120500 becomes 500 and -1000 becomes
    // 119000.
    if (curTime >= length) curTime -= length;
    else if (curTime < 0) curTime += length;
    updateSkipTimeText();
  }
}

void PauseSubState::update(double elapsed) {
  cantUnpause -= elapsed;
  // The pause music rises by 0.01 per second until it reaches 0.5, so the fade from silence takes
  // about fifty seconds.
  if (pauseMusic && pauseMusic->get_volume() < 0.5) pauseMusic->set_volume(pauseMusic->get_volume() + 0.01 * elapsed);
  MusicBeatSubstate::update(elapsed);
  Controls& controls = *get_controls();
  if (controls.get_BACK()) {
    // Leaves the whole menu, from the difficulty list as well. The return keeps an accept key
    // pressed in the same frame from acting on a closed menu.
    close();
    return;
  }
  updateSkipTextStuff();
  if (controls.get_UI_UP_P()) changeSelection(-1);
  if (controls.get_UI_DOWN_P()) changeSelection(1);
  // Read before any list change of this frame. Scripts may write the list and
  // the selection: one outside the list selects nothing until it is stepped.
  if (!menuItems || curSelected < 0 || size_t(curSelected) >= menuItems->items.size()) return;
  const std::string selected = menuItems->items[size_t(curSelected)].toString();
  // Runs before the accept check, so accepting in the same frame uses the time just changed.
  if (selected == "Skip Time") skipTime(elapsed);
  // The opening delay in cantUnpause holds back controllers alone; in keyboard mode an accept
  // counts at once.
  if (controls.get_ACCEPT() && (cantUnpause <= 0 || !controls.controllerMode)) {
    // After "BACK" the result is false and the text goes on to act(), where it matches no branch.
    if (menuItems == difficultyChoices && acceptDifficulty(selected)) return;
    act(selected);
  }
}

// Returns true when the choice has been dealt with, including a chart that failed to load, and
// false when the main list is back.
bool PauseSubState::acceptDifficulty(const std::string& selected) {
  // With three difficulties the list holds four entries, so index 3 is "BACK".
  const bool back = size_t(curSelected) + 1 == difficultyChoices->items.size();
  if (back || !difficultyChoices->contains(rt::Value(selected))) {
    menuItems = menuItemsOG;
    regenMenu();
    return false;
  }
  try {
    const rt::Value chart = PlayStateLink::SONG;
    const std::string song = chart.isNull() ? std::string() : chart.get("song").toString();
    // The chart is loaded before anything is assigned. If loading throws, the current song and
    // difficulty stay as they were and the menu remains open with the message.
    PlayStateLink::SONG = Song::loadFromJson(Highscore::formatSong(song, curSelected), song);
    PlaySession::storyDifficulty = curSelected;
    MusicBeatState::resetState();
    if (PxG::sound && PxG::sound->music) PxG::sound->music->set_volume(0);
    PlaySession::changedDifficulty = true;
    PlaySession::chartingMode = false;
  } catch (const std::exception& e) {
    showChartError(e.what());
  }
  return true;
}

void PauseSubState::showChartError(const std::string& message) {
  RT_TRACE("ERROR! " + message);
  std::string text = message;
  static const std::string kMissing = "[file_contents,assets/data/";
  // The prefix is 27 characters long, and one closing character is dropped as well, hence 28.
  // "[file_contents,assets/data/a/b.json]" has 36 characters, so the 8 from position 27 remain:
  // "a/b.json". The size check keeps the subtraction from going below zero.
  if (text.rfind(kMissing, 0) == 0 && text.size() >= 28) text = "Missing file: " + text.substr(27, text.size() - 28);
  missingText->set_text("ERROR WHILE LOADING CHART:\n" + text);
  // Centred after the text is set, because the height depends on the number of lines: 60 high on a
  // screen of 720 gives y 330.
  missingText->y = (PxG::height - missingText->get_height()) * 0.5;
  missingText->set_visible(true);
  missingTextBG->set_visible(true);
  playMenuSound("cancelMenu");
}

// Entries are matched by their text, so a renamed entry must be changed both here and where the
// lists are built. Text that matches nothing has no effect. `play` is null when no song is
// running.
void PauseSubState::act(const std::string& selected) {
  PlayHost* play = PlayHost::running().get();
  if (selected == "Resume") {
    close();
  } else if (selected == "Restart Song") {
    restartSong();
  } else if (selected == "Change Difficulty") {
    menuItems = difficultyChoices;
    // The difficulty list has no "Skip Time" row for the time text to follow.
    deleteSkipTimeText();
    regenMenu();
  } else if (selected == "Toggle Practice Mode") {
    if (!play) return;
    // The host returns the new state, which keeps the label in step with it.
    const bool practice = play->hostTogglePracticeMode();
    PlaySession::changedDifficulty = true;
    if (practiceText) practiceText->set_visible(practice);
  } else if (selected == "Toggle Botplay") {
    if (!play) return;
    play->hostToggleBotplay();
    PlaySession::changedDifficulty = true;
  } else if (selected == "Leave Charting Mode") {
    restartSong();
    PlaySession::chartingMode = false;
  } else if (selected == "Skip Time") {
    // Going back restarts the song at the chosen time, while going forward jumps within the
    // running song. From 60000, picking 30000 restarts and picking 90000 calls hostSkipTo(). An
    // unchanged time just closes the menu.
    if (curTime < Conductor::songPosition) {
      // Must be set before the restart is requested.
      PlaySession::startOnTime = curTime;
      restartSong(true);
    } else {
      if (curTime != Conductor::songPosition && play) {
        play->hostSkipTo(curTime);
      }
      close();
    }
  } else if (selected == "End Song") {
    // The menu closes even when no song is running to be ended.
    close();
    if (!play) return;
    play->hostEndSongNow();
  } else if (selected == "Options") {
    if (play) play->hostHoldForMenu();
    openOptions();
    if (ClientPrefs::data->pauseMusic != "None" && PxG::sound) {
      // The pause track is open to scripts, which may take it away.
      PxG::sound->playMusic(rt::Value(Paths::music(Paths::formatToSongPath(ClientPrefs::data->pauseMusic))),
                            pauseMusic ? pauseMusic->get_volume() : 0);
      auto values = rt::make<rt::Record>();
      values->set("volume", rt::Value(1.0));
      pixie::PxTween::tween(rt::Value(PxG::sound->music), rt::Value(values), 0.8);
      // Carries over the position as well as the volume, so the music goes on from where the pause
      // track stood while the tween raises it to full.
      if (PxG::sound->music) PxG::sound->music->set_time(pauseMusic ? pauseMusic->get_time() : 0);
    }
  } else if (selected == "Exit to menu") {
    SongExit::toMenus();
    PlaySession::changedDifficulty = false;
    if (PxG::camera) PxG::camera->set_followLerp(0);
  }
}

void PauseSubState::openOptions() {
  // Without the options screen the entry leads straight back into the song,
  // the way leaving the options does.
  if (SongExit::toOptions()) return;
  RT_TRACE("The options screen is not in this build yet: back to the song");
  StageData::loadDirectory(PlayStateLink::SONG);
  if (PlayHost::makePlayState) MusicBeatState::switchState(PlayHost::makePlayState());
  if (PxG::sound && PxG::sound->music) PxG::sound->music->set_volume(0);
}

void PauseSubState::destroy() {
  // The menu made this sound itself and ends it here, before the base class is torn down.
  if (pauseMusic) pauseMusic->destroy();
  MusicBeatSubstate::destroy();
}

// Static, so it works without an open menu. The song is held and muted before the state is reset.
void PauseSubState::restartSong(bool noTrans) {
  if (PlayHost* play = PlayHost::running().get()) play->hostHoldForMenu();
  if (PxG::sound && PxG::sound->music) PxG::sound->music->set_volume(0);
  if (noTrans) {
    // Both flags have to be set before resetState() for this restart to go without transitions.
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
  }
  MusicBeatState::resetState();
}

}  // namespace game

using game::PauseSubState;

// Scripts reach the menu by these names, so renaming one breaks them. The steps behind an accepted
// entry, such as act() and acceptDifficulty(), are not registered.
RT_REFLECT(PauseSubState, "substates.PauseSubState") {
  c.staticField("songName", &PauseSubState::songName)
      .field("grpMenuShit", &PauseSubState::grpMenuShit)
      .field("menuItems", &PauseSubState::menuItems)
      .field("menuItemsOG", &PauseSubState::menuItemsOG)
      .field("difficultyChoices", &PauseSubState::difficultyChoices)
      .field("curSelected", &PauseSubState::curSelected)
      .field("pauseMusic", &PauseSubState::pauseMusic)
      .field("practiceText", &PauseSubState::practiceText)
      .field("skipTimeText", &PauseSubState::skipTimeText)
      .field("skipTimeTracker", &PauseSubState::skipTimeTracker)
      .field("curTime", &PauseSubState::curTime)
      .field("missingTextBG", &PauseSubState::missingTextBG)
      .field("missingText", &PauseSubState::missingText)
      .field("holdTime", &PauseSubState::holdTime)
      .field("cantUnpause", &PauseSubState::cantUnpause)
      .method("create", &PauseSubState::create)
      .method("update", &PauseSubState::update)
      .method("destroy", &PauseSubState::destroy)
      .method("changeSelection", &PauseSubState::changeSelection, {rt::Value(0)})
      .method("regenMenu", &PauseSubState::regenMenu)
      .method("deleteSkipTimeText", &PauseSubState::deleteSkipTimeText)
      .method("getPauseSong", &PauseSubState::getPauseSong)
      .method("updateSkipTextStuff", &PauseSubState::updateSkipTextStuff)
      .method("updateSkipTimeText", &PauseSubState::updateSkipTimeText)
      .staticMethod("restartSong", &PauseSubState::restartSong, {rt::Value(false)})
      .constructor<>();
}
