/*
 * Runs the title screen: start-up work, a beat-timed intro on a black cover, then a press-start
 * screen that leads on to the menus. create() loads mods, save, settings and layout, then goes to
 * the flashing warning or calls startIntro(), at once or a second later. startIntro() builds the
 * sprites; update() sets Conductor::songPosition, beatHit() counts beats in sickBeats to show and
 * clear the intro lines, and skipIntro() removes the cover. Leaving needs skippedIntro set and
 * transitioning clear. The statics initialized, playJingle and closedState outlive the screen and
 * shape later visits.
 */
#include "source/states/TitleState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "keel/Application.h"
#include "keel/CommandLine.h"
#include "keel/Window.h"
#include "laxjson/LaxJSON.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/PxInput.h"
#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxRandom.h"
#include "pixie/sound/PxSound.h"
#include "pixie/text/PxText.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxColor.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "prism/Lib.h"
#include "prism/media/Sound.h"
#include "prism/utils/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/File.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "source/bravio/audio/visualize/PolygonSpectogram.h"
#include "source/bravio/audio/visualize/SpectogramSprite.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "source/backend/ScriptMessages.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Highscore.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "source/objects/Alphabet.h"
#include "source/shaders/ColorSwap.h"
#include "source/shaders/TitleOutline.h"
#include "source/states/AttractState.h"
#include "source/vidkit/PxVideoSprite.h"
#include "source/states/FlashingState.h"
#include "source/states/MainMenuState.h"
#include "source/states/MenuTargets.h"
#include "source/backend/MenuTween.h"
#include "source/states/OutdatedState.h"
#include "source/states/StoryMenuState.h"

namespace game {

using pixie::PxG;

// Set by the first startIntro() of the run. Later visits then start without the one-second wait
// and skip straight past the intro, and update() takes no press-start before it is set.
bool TitleState::initialized = false;
std::string TitleState::updateVersion;
// A one-time request for an easter-egg ending: skipIntro() reads it and clears it, so the next
// visit ends its intro the plain way.
bool TitleState::playJingle = false;
// Set once the player has left through press-start. From then on beatHit() still moves the logo
// and the dancer but no longer steps the intro's script.
bool TitleState::closedState = false;
// Left, right, left, right, up, down, up, down.
std::vector<int32_t> TitleState::defaultCheatSequence{1, 16, 1, 16, 256, 4096, 256, 4096};

namespace {

// codePress() compares these with the entries of cheatArray, so they must stay equal to the
// numbers used in defaultCheatSequence.
constexpr int32_t kLeft = 1, kRight = 16, kUp = 256, kDown = 4096;

// The easter-egg endings of the intro: a word in the save entry
// "kelvoDevsEasterEgg" plays its jingle; the delayed one lifts the cover later.
struct Jingle {
  // Must be in capitals: skipIntro() turns the saved word to upper case before comparing, so a
  // saved "gloom" finds "GLOOM".
  const char* word;
  const char* sound;
  // True keeps the black cover for another 3.2 seconds while the sound plays; false lifts it at
  // once and brings the theme back when the sound ends.
  bool delayed;
};
constexpr Jingle kJingles[] = {{"LAMPLIGHTER", "introGo", true}, {"GLOOM", "confirmMenu", false}, {"BRAVIO", "intro3", false}};

// Cuts white space from both ends: " a b\r" gives "a b". Text of nothing but white space gives an
// empty string, and the early return keeps npos out of the substr arithmetic.
std::string trim(const std::string& s) {
  const char* ws = " \t\r\n\v\f";
  const size_t a = s.find_first_not_of(ws);
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

// Keeps empty parts and always returns at least one: "a--b" by "--" gives "a" and "b", "a--" gives
// "a" and "", and "" gives one empty part. sep must not be empty, because the search moves on by
// its length.
std::vector<std::string> splitAll(const std::string& text, const std::string& sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + sep.size())
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

// The title music's restart from its beginning at this volume, looping,
// with no completion handler.
void playMenuTheme(double volume) { PxG::sound->playMusic(rt::Value(Paths::music("menuTheme")), volume); }

}  // namespace

// Each screen gets its own copy of the cheat sequence, so changing cheatArray on one leaves
// defaultCheatSequence as it was. curWacky is an empty array until create() draws a text.
TitleState::TitleState(rt::Ref<pixie::TransitionData> in, rt::Ref<pixie::TransitionData> out)
    : MusicBeatState(std::move(in), std::move(out)) {
  curWacky = rt::Value(rt::make<rt::Array>());
  for (int32_t step : defaultCheatSequence) cheatArray->push(rt::Value(step));
}

// Returns the layout only when it parses to a record, else null. A missing file is passed over
// silently, while one that fails to parse or holds something else is traced first. Parse errors
// are caught here, so callers need only test the result.
rt::Value TitleState::readLayout(bool ignoreMods) {
  static const std::string file = "images/gfDanceTitle.json";
  std::optional<std::string> text = Paths::getTextFromFile(file, ignoreMods);
  if (!text) return {};
  const std::string whose = ignoreMods ? " (the game's own)" : "";
  try {
    rt::Value layout = laxjson::LaxJSON::parse(*text, file);
    if (layout.isRecord()) return layout;
    RT_TRACE("Title layout not read" + whose + ": " + file + " holds no record");
  } catch (const std::exception& e) {
    RT_TRACE("Title layout not read" + whose + ": " + e.what());
  }
  return {};
}

// The comparison with 0 also turns away NaN, and isfinite turns away infinity. The fallback reads
// the file afresh with mods ignored, since titleJSON may be a mod's layout; if that has no number
// either, the result is 0.
double TitleState::titleBpm() const {
  double bpm = layoutNumber("bpm");
  if (bpm > 0 && std::isfinite(bpm)) return bpm;
  // Without a tempo no beat would ever come: the intro would stay black and
  // the music silent. The game's own layout gives the title music's tempo.
  rt::Value own = readLayout(true);
  rt::Value ownBpm = own.isRecord() ? own.asRecord()->get("bpm") : rt::Value();
  bpm = ownBpm.isNumber() ? ownBpm.toFloat() : 0;
  RT_TRACE("Title layout: no tempo above 0 in \"bpm\", the title runs at " + std::to_string(bpm));
  return bpm;
}

rt::Value TitleState::layoutValue(const char* key) const {
  return titleJSON.isRecord() ? titleJSON.asRecord()->get(key) : rt::Value();
}

// Anything but a number counts as 0, so a missing "gfx" or one written as the string \"512\" puts
// the sprite at 0 rather than failing.
double TitleState::layoutNumber(const char* key) const {
  if (titleJSON.isNull()) return 0;
  rt::Value v = layoutValue(key);
  return v.isNumber() ? v.toFloat() : 0;
}

// ---- create (the start-up work) ----

void TitleState::create() {
  Paths::clearStoredMemory();
  // The mods have to be set up before the intro texts are drawn below and the layout is read,
  // because introTextFiles() goes through Mods::globalMods and Mods::currentModDirectory.
  Mods::pushGlobalMods();
  Mods::loadTopMod();
  PxG::fixedTimestep = false;
  if (PxG::game) PxG::game->focusLostFramerate = 60;
  if (PxG::keys) PxG::keys->preventDefaultKeys = rt::list({pixie::PxKey::TAB}).asArray();
  curWacky = PxG::random ? PxG::random->getObject(getIntroTextShit()) : rt::Value();

  MusicBeatState::create();

  // Decoded on the worker thread: the first visit starts the music a second
  // from now, and a sound still being decoded by then is read in place.
  for (const char* music : {"music/menuTheme.ogg", "music/partnersRingtone.ogg"}) {
    const std::string id = Paths::getLibraryPath(music);
    if (prism::Assets::exists(id, "SOUND") || prism::Assets::exists(id, "MUSIC")) prism::Assets::loadSound(id);
    else PxG::sound->cache(id);  // says that it is missing
  }

  if (!PxG::save) PxG::save = rt::make<pixie::PxSave>();
  // The player's scores and settings: what a script put in them that cannot
  // be written is left out, not the whole save.
  PxG::save->writesWhatItCan = true;
  // Binding comes before everything that looks into PxG::save->data below: the flashing flag, the
  // full-screen setting and the completed weeks.
  PxG::save->bind("bravio", CoolUtil::getSavePath());
  // The warning is for a first start: a store that has never held the flag.
  // It is read before the preferences are saved back below, which writes it.
  const bool flashingUnanswered = !PxG::save->data || !PxG::save->data->has("flashing");
  ClientPrefs::loadPrefs();
  // Told before the save below sets the damaged file aside and writes the defaults.
  if (std::optional<std::string> report = ClientPrefs::unreadableReport())
    ScriptMessages::showAlert(*report, "Settings not read");
  // Both settings are forced off and saved on each visit, so a stored true does not last past the
  // title.
  ClientPrefs::data->resultsEnabled = false;
  ClientPrefs::data->singingCamMove = false;
  ClientPrefs::saveSettings();
  // leftState stops the loop between the two screens: with the flag removed again below, the save
  // alone would send the player back to the warning on each return to the title.
  const bool warningDue = flashingUnanswered && !FlashingState::leftState;
  // Saving the preferences wrote the flag with its default, which answers
  // nothing yet: a game closed on the warning would never show it again.
  if (warningDue && PxG::save->data && PxG::save->data->remove("flashing")) PxG::save->flush();
  Highscore::load();

  titleJSON = readLayout(false);
  if (!titleJSON.isRecord()) {
    // A mod's layout that cannot be read would leave the title black and
    // silent (no tempo, so no beat ever comes): the game's own stands in.
    titleJSON = readLayout(true);
    // An empty record as the last resort: every position then reads as 0, and startIntro() draws a
    // plain black background.
    if (!titleJSON.isRecord()) titleJSON = rt::Value(rt::make<rt::Record>());
  }

  if (!initialized) {
    // Full screen again as the last run left it, unless the player named a
    // mode at the start: a --windowed start is the way back from a full
    // screen that does not show the game.
    const bool savedFull =
        PxG::save->data && PxG::save->data->get("fullscreen").isBool() && PxG::save->data->get("fullscreen").toBool();
    if (savedFull && !keel::CommandLine::fullscreenAsked()) PxG::set_fullscreen(true);
    persistentUpdate = persistentDraw = true;
  }

  if (PxG::save->data) {
    rt::Value completed = PxG::save->data->get("weekCompleted");
    // With no saved entry the present map stays. An entry that is there but is no record of
    // Booleans sets the map to null, which the lock rule takes as nothing completed.
    if (!completed.isNull()) StoryMenuState::weekCompleted = StoryMenuState::completedWeeksFrom(completed);
  }

  if (PxG::mouse) PxG::mouse->set_visible(false);

  if (warningDue) {
    pixie::PxTransitionableState::skipNextTransIn = true;
    pixie::PxTransitionableState::skipNextTransOut = true;
    MusicBeatState::switchState(rt::make<FlashingState>());
  } else if (initialized) {
    startIntro();
  } else {
    // The first visit waits a second before building anything. Until then logoBl, gfDance and the
    // groups are null, which is why update() and beatHit() test them. The captured reference keeps
    // this screen alive until the timer fires.
    rt::Ref<TitleState> self(this);
    auto timer = rt::make<pixie::PxTimer>();
    timer->start(1, [self](pixie::PxTimer&) { self->startIntro(); });
  }
}

// ---- intro texts ----

std::vector<std::string> TitleState::introTextFiles() {
  const std::string file = "data/introText.txt";
  std::vector<std::string> places{"assets/shared/" + file};
  if (Mods::globalMods)
    for (const rt::Value& mod : Mods::globalMods->items) places.push_back("mods/" + mod.toString() + "/" + file);
  places.push_back("mods/" + file);
  if (!Mods::currentModDirectory.empty()) places.push_back("mods/" + Mods::currentModDirectory + "/" + file);
  std::vector<std::string> files;
  for (const std::string& p : places) {
    // A current mod that is also a global one yields the same path twice; it is kept at its first
    // place only.
    if (std::find(files.begin(), files.end(), p) != files.end()) continue;
    if (Paths::present(Paths::confine(p)) && !rt::FileSystem::isDirectory(Paths::confine(p))) files.push_back(p);
  }
  return files;
}

// Turns the files' lines into one array of texts, each an array of its parts. Duplicates are
// dropped across all files, so a line repeated by a mod is no likelier to be drawn. For example,
// "a--b\r\n\na--b" gives the single text ["a", "b"].
rt::Ref<rt::Array> TitleState::parseIntroTexts(const std::vector<std::string>& fileTexts) {
  std::vector<std::string> merged;
  std::set<std::string> seen;
  for (const std::string& text : fileTexts)
    for (const std::string& raw : splitAll(trim(text), "\n")) {
      // Trimming each line also takes off the \r of Windows line ends. The parts are not trimmed
      // afterwards: "hi -- you" becomes "hi " and " you".
      std::string line = trim(raw);
      if (line.empty() || !seen.insert(line).second) continue;
      merged.push_back(std::move(line));
    }
  auto out = rt::make<rt::Array>();
  for (const std::string& line : merged) {
    auto parts = rt::make<rt::Array>();
    for (const std::string& part : splitAll(line, "--")) parts->push(rt::Value(part));
    out->push(rt::Value(parts));
  }
  return out;
}

rt::Ref<rt::Array> TitleState::getIntroTextShit() {
  std::vector<std::string> texts;
  for (const std::string& f : introTextFiles()) {
    // A file there that cannot be read (a FIFO, a device) gives no texts;
    // it must not keep the game from starting.
    try {
      texts.push_back(Paths::readLocation(Paths::confine(f)));
    } catch (const std::exception& e) {
      RT_TRACE(std::string(e.what()) + "; its intro texts are left out");
    }
  }
  return parseIntroTexts(texts);
}

// Gives an empty string when curWacky is no array or has no such part, so beatHit() can ask for
// part 1 of a text written without "--".
std::string TitleState::wackyPart(size_t index) const {
  auto* parts = (curWacky.isArray() ? curWacky.asArray() : nullptr);
  if (!parts || index >= parts->items.size()) return {};
  return parts->items[index].toString();
}

// ---- the title screen ----

void TitleState::attractOnMusicEnd(bool on) {
  pixie::PxSound* music = PxG::sound->music.get();
  if (!music) return;
  if (!on) {
    music->onComplete = nullptr;
    return;
  }
  if (!attractHandler_) {
    // Held weakly: the music outlives this screen, and a handler left on it
    // after the screen has gone must not call back into it.
    attractHandler_ = rt::fn([self = this](rt::Args) -> rt::Value {
      // The raw pointer is compared with the current state before it is used, so nothing is called
      // when another screen is showing.
      if (PxG::get_state().get() == self) self->moveToAttract();
      return {};
    });
  }
  music->onComplete = attractHandler_;
}

// Builds the screen in drawing order: background, dancer, logo, press-start text, then the black
// cover with the credit lines and the logo picture above it. Changing the order of the add() calls
// changes what hides what.
void TitleState::startIntro() {
  // A first visit starts the music silent (beat 1 of the intro restarts it);
  // a later visit without music (back from the attract video, which stops
  // it) starts it audible, so the title is not left silent and the attract
  // video can come round again.
  if (!PxG::sound->music) playMenuTheme(initialized ? 0.7 : 0);
  Conductor::set_bpm(titleBpm());
  persistentUpdate = true;
  const bool smooth = ClientPrefs::data->antialiasing;

  auto bg = rt::make<pixie::PxSprite>();
  bg->set_antialiasing(smooth);
  rt::Value bgKey = layoutValue("backgroundSprite");
  const std::string background = bgKey.isString() ? bgKey.toString() : std::string();
  if (!background.empty() && background != "none") bg->loadGraphic(rt::Value(Paths::image(background)));
  else bg->makeGraphic(PxG::width, PxG::height, int32_t(0xFF000000));
  add(bg);

  logoBl = rt::make<pixie::PxSprite>(layoutNumber("titlex"), layoutNumber("titley"));
  logoBl->set_frames(Paths::getSparrowAtlas("logoBumpin"));
  logoBl->set_antialiasing(smooth);
  logoBl->animation->addByPrefix("bump", "logo bumpin", 24, true);
  logoBl->animation->play(std::string("bump"));
  logoBl->screenCenter();
  logoBl->updateHitbox();

  outlineShaderShit = MenuTargets::makeObject("shaders.TitleOutline");
  // Stays null when shaders are turned off. The dynamic_casts here and in update() then give null,
  // and both the tinting and the hue keys are passed over.
  if (ClientPrefs::data->shaders) swagShader = MenuTargets::makeObject("shaders.ColorSwap");

  gfDance = rt::make<pixie::PxSprite>(layoutNumber("gfx"), layoutNumber("gfy"));
  gfDance->set_antialiasing(smooth);
  gfDance->scale->set(1.4, 1.4);
  gfDance->set_frames(Paths::getSparrowAtlas("gfDanceTitle"));
  // The two dances share one strip of frames: left plays 30 and then 0 to 14, right plays 15 to
  // 29. Neither loops, so each runs once and holds its last frame until beatHit() starts the
  // other.
  auto left = rt::make<rt::Array>(), right = rt::make<rt::Array>();
  left->push(rt::Value(30));
  for (int32_t i = 0; i <= 14; ++i) left->push(rt::Value(i));
  for (int32_t i = 15; i <= 29; ++i) right->push(rt::Value(i));
  gfDance->animation->addByIndices("danceLeft", "gfDance", left, "", 24, false);
  gfDance->animation->addByIndices("danceRight", "gfDance", right, "", 24, false);
  add(gfDance);
  add(logoBl);
  if (auto* swap = dynamic_cast<ColorSwap*>(swagShader.get())) {
    gfDance->shader = swap->shader;
    logoBl->shader = swap->shader;
  }

  titleText = rt::make<pixie::PxSprite>(layoutNumber("startx"), layoutNumber("starty"));
  rt::Ref<pixie::PxAtlasFrames> enter = Paths::getSparrowAtlas("titleEnter");
  titleText->set_frames(enter);
  // Finds out which kind of press-start sheet was loaded. One frame named "ENTER IDLE" or "ENTER
  // FREEZE" is enough for the newer kind, whose colour and alpha update() moves; otherwise the
  // older animation names are used.
  std::vector<rt::Ref<pixie::PxFrame>> probe;
  titleText->animation->findByPrefix(probe, "ENTER IDLE");
  titleText->animation->findByPrefix(probe, "ENTER FREEZE");
  newTitle = !probe.empty();
  if (newTitle) {
    titleText->animation->addByPrefix("idle", "ENTER IDLE", 24);
    // With flashing turned off, the press shows the still "ENTER FREEZE" frames instead.
    titleText->animation->addByPrefix("press", ClientPrefs::data->flashing ? "ENTER PRESSED" : "ENTER FREEZE", 24);
  } else {
    titleText->animation->addByPrefix("idle", "Press Enter to Begin", 24);
    titleText->animation->addByPrefix("press", "ENTER PRESSED", 24);
  }
  titleText->animation->play(std::string("idle"));
  titleText->updateHitbox();
  add(titleText);

  credGroup = rt::make<pixie::PxTypedGroup>();
  add(credGroup);
  // textGroup is never added to the screen. It only records which members of credGroup are text
  // lines, so deleteCoolText() can remove those and leave blackScreen in place.
  textGroup = rt::make<pixie::PxTypedGroup>();
  blackScreen = rt::make<pixie::PxSprite>();
  blackScreen->makeGraphic(PxG::width, PxG::height, int32_t(0xFF000000));
  credGroup->add(blackScreen);

  credTextShit = rt::make<Alphabet>(0, 0, "", true);
  credTextShit->screenCenter();
  credTextShit->visible = false;

  ngSpr = rt::make<pixie::PxSprite>(0, PxG::height * 0.52);
  ngSpr->loadGraphic(rt::Value(Paths::image("lumeport_logo")));
  // Added after credGroup, so that it shows in front of the black cover when beat 8 makes it
  // visible.
  add(ngSpr);
  ngSpr->visible = false;
  ngSpr->setGraphicSize(std::trunc(ngSpr->get_width() * 0.8));
  // The hitbox must take on the scaled size before screenCenter() uses the width, or the picture
  // would be centred by its unscaled width.
  ngSpr->updateHitbox();
  ngSpr->screenCenter(pixie::PxAxes::X);
  ngSpr->set_antialiasing(smooth);

  // A later visit removes the cover straight away, in the same call that built it. The first visit
  // leaves it up for the beats and only marks the run as started.
  if (initialized) skipIntro();
  else initialized = true;
  // Comes after skipIntro(), which may start the theme anew and so leave a sound without the
  // handler.
  attractOnMusicEnd(true);
  Paths::clearUnusedMemory();
}

// Makes one centred line without adding it to a group. Rows are 60 apart: row 2 with an offset of
// -40 is moved down by 200 + 120 - 40 = 280.
rt::Ref<Alphabet> TitleState::coolLine(const std::string& text, int32_t row, double offset) {
  // A mod's intro text of a line of megabytes made as many letter sprites on
  // its beat: gigabytes, and the title stood still for seconds.
  bool cut = false;
  const std::string shown = CoolUtil::shownPart(text, kLongestIntroLine, &cut);
  if (cut)
    RT_TRACE("The title shows the first " + std::to_string(kLongestIntroLine) + " characters of the intro line \"" +
             shown + "...\"");
  auto line = rt::make<Alphabet>(0, 0, shown, true);
  line->screenCenter(pixie::PxAxes::X);
  line->set_y(line->y + 200 + row * 60 + offset);  // the letters move with the line
  return line;
}

// Numbers its rows from 0 whatever is already shown, so the beats clear the old lines first. Use
// addMoreText() to continue below them.
void TitleState::createCoolText(const std::vector<std::string>& textArray, double offset) {
  for (size_t i = 0; i < textArray.size(); ++i) {
    rt::Ref<Alphabet> line = coolLine(textArray[i], int32_t(i), offset);
    if (credGroup && textGroup) {
      credGroup->add(line);
      textGroup->add(line);
    }
  }
}

void TitleState::addMoreText(const std::string& text, double offset) {
  if (!credGroup || !textGroup) return;
  // The number of lines shown is the next row: after "The" and "Gloomtale team" in rows 0 and 1,
  // "presents" goes to row 2.
  rt::Ref<Alphabet> line = coolLine(text, int32_t(textGroup->members.size()), offset);
  credGroup->add(line);
  textGroup->add(line);
}

// Each line sits in both groups and has to leave both; one left in credGroup would stay on the
// screen. Removing with true shortens members, which is what ends the loop, and a null entry is
// erased directly for the same reason.
void TitleState::deleteCoolText() {
  if (!textGroup) return;
  while (!textGroup->members.empty()) {
    rt::Ref<pixie::PxBasic> first = textGroup->members[0];
    if (credGroup) credGroup->remove(first, true);
    textGroup->remove(first, true);
    if (!first) textGroup->members.erase(textGroup->members.begin());
  }
}

void TitleState::beatHit() {
  MusicBeatState::beatHit();
  if (logoBl) logoBl->animation->play(std::string("bump"), true);
  if (gfDance) {
    // Flipped before it is read, so true means that the right dance is playing now.
    danceLeft = !danceLeft;
    gfDance->animation->play(std::string(danceLeft ? "danceRight" : "danceLeft"));
  }
  if (closedState) return;
  // Counts the beats seen by this screen, not the song's beat number, so the restart of the theme
  // on beat 1 does not set the script back. After an early skip the count runs on, but credGroup
  // and ngSpr are off the screen and their lines stay unseen.
  switch (++sickBeats) {
    case 1: playMenuTheme(0.7); break;
    case 2: createCoolText({"The", "Gloomtale team"}); break;
    case 4: addMoreText("presents"); break;
    case 5: deleteCoolText(); break;
    case 6: createCoolText({"In association", "with"}, -40); break;
    case 8:
      addMoreText("lumeport", -40);
      if (ngSpr) ngSpr->visible = true;
      break;
    case 9:
      deleteCoolText();
      if (ngSpr) ngSpr->visible = false;
      break;
    // Without an intro text (or its second part) these beats show nothing.
    case 10:
      if (!curWacky.isNull()) createCoolText({wackyPart(0)});
      break;
    case 12:
      if (!curWacky.isNull() && !wackyPart(1).empty()) addMoreText(wackyPart(1));
      break;
    case 13: deleteCoolText(); break;
    case 14: addMoreText("Torvel"); break;
    case 15: addMoreText("Quessa"); break;
    case 16: addMoreText("Bravio"); break;
    case 17: skipIntro(); break;
    default: break;
  }
}

// Ends the intro once per screen; beat 17, a press and a later visit can all ask for it, and
// skippedIntro turns away repeats. Without playJingle it only lifts the cover. With it, the saved
// word picks a sound, and a word that matches none brings the theme in from silence.
void TitleState::skipIntro() {
  if (skippedIntro) return;
  // Holds a bare this, so a callback that runs later must also capture self to keep the screen
  // alive.
  auto lift = [this](double flash) {
    if (ngSpr) remove(ngSpr);
    if (credGroup) remove(credGroup);
    if (PxG::camera) PxG::camera->flash(int32_t(0xFFFFFFFF), flash);
  };
  auto fadeInTheme = [] {
    playMenuTheme(0);
    if (PxG::sound->music) PxG::sound->music->fadeIn(4, 0, 0.7);
  };
  if (!playJingle) {
    lift(initialized ? 1 : 4);
  } else {
    std::string word;
    if (PxG::save && PxG::save->data) {
      rt::Value saved = PxG::save->data->get("kelvoDevsEasterEgg");
      word = rt::StringTools::toUpperCase(saved.isNull() ? std::string() : saved.toString());
    }
    const Jingle* match = nullptr;
    for (const Jingle& j : kJingles)
      if (word == j.word) match = &j;
    if (!match) {
      lift(2);
      skippedIntro = true;
      playJingle = false;
      fadeInTheme();
      return;
    }
    rt::Ref<pixie::PxSound> jingle = PxG::sound->play(rt::Value(Paths::sound(match->sound)));
    // Blocks press-start while the sound plays, since skippedIntro is set below before it has
    // ended. Every path from here must clear it again, or the title could not be left.
    transitioning = true;
    rt::Ref<TitleState> self(this);
    if (match->delayed) {
      auto timer = rt::make<pixie::PxTimer>();
      timer->start(3.2, [self, lift](pixie::PxTimer&) {
        lift(0.6);
        self->transitioning = false;
      });
    } else {
      lift(3);
      if (jingle && jingle->get_playing()) {
        // The theme comes back only after the sound has ended, as both would otherwise play over
        // each other; press-start is opened at the same moment.
        jingle->onComplete = rt::fn([self, fadeInTheme](rt::Args) -> rt::Value {
          fadeInTheme();
          self->transitioning = false;
          return {};
        });
      } else {
        // A jingle that cannot play never ends: the title would stay leaving,
        // press-start dead, for the rest of the visit.
        fadeInTheme();
        transitioning = false;
      }
    }
    playJingle = false;
  }
  skippedIntro = true;
}

void TitleState::moveToAttract() { MusicBeatState::switchState(rt::make<AttractState>()); }

void TitleState::draw() { MusicBeatState::draw(); }

// ---- update (input) ----

TitleState::Breath TitleState::breathAt(double timer) const {
  double t = timer;
  if (t >= 1) t = 2 - t;
  t = t <= 0.5 ? 2 * t * t : 1 - 2 * (t - 1) * (t - 1);
  Breath b;
  b.color = pixie::PxColor::interpolate(titleTextColors[0], titleTextColors[1], t);
  b.alpha = titleTextAlphas[0] + (titleTextAlphas[1] - titleTextAlphas[0]) * t;
  return b;
}

void TitleState::update(double elapsed) {
  if (PxG::keys && PxG::keys->justPressed->check(pixie::PxKey::ESCAPE)) std::exit(0);
  // The intro's beats follow the menu theme; once the intro has begun, a
  // theme that cannot play (a mod's broken file: no music, or none playing)
  // never moves that clock, and the frames step them instead.
  pixie::PxSound* music = PxG::sound->music.get();
  // A paused theme still sets the clock, which therefore stands still with it instead of being
  // stepped by the frames. The stepping below counts at most one second a frame, so a long stall
  // does not jump far through the intro.
  if (music && (music->get_playing() || music->_paused)) Conductor::songPosition = music->get_time();
  else if (logoBl) Conductor::songPosition += std::clamp(elapsed, 0.0, 1.0) * 1000;

  Controls* controls = Controls::instance.get();
  bool pressedEnter = (PxG::keys && PxG::keys->justPressed->check(pixie::PxKey::ENTER)) ||
                      (controls && controls->get_ACCEPT());
  if (PxG::gamepads && PxG::gamepads->lastActive &&
      PxG::gamepads->lastActive->checkStatus(pixie::PxGamepadInputID::START, pixie::PxInputState::JUST_PRESSED))
    pressedEnter = true;

  if (newTitle) {
    titleTimer += std::clamp(elapsed, 0.0, 1.0);
    // One subtraction is enough, as a frame adds at most 1: 1.9 + 0.3 = 2.2 wraps to 0.2.
    if (titleTimer > 2) titleTimer -= 2;
  }

  if (initialized) {
    if (!transitioning && skippedIntro) {
      // Left out on the frame of the press, so the breathing does not overwrite the white set
      // below; afterwards transitioning keeps it off.
      if (newTitle && !pressedEnter && titleText) {
        const Breath b = breathAt(titleTimer);
        titleText->set_color(b.color);
        titleText->set_alpha(b.alpha);
      }
      if (pressedEnter) {
        // Taken off first, so that the music ending during the next second cannot send the player
        // to the attract screen instead.
        attractOnMusicEnd(false);
        if (titleText) {
          titleText->set_color(int32_t(0xFFFFFFFF));
          titleText->set_alpha(1);
          titleText->animation->play(std::string("press"));
        }
        // Without flashing the white is mostly see-through: alpha 0x4C is 76 of 255, about 30
        // percent.
        if (PxG::camera) PxG::camera->flash(ClientPrefs::data->flashing ? int32_t(0xFFFFFFFF) : 0x4CFFFFFF, 1);
        PxG::sound->play(rt::Value(Paths::sound("confirmMenu")), 0.7);
        // Stops a second press from starting another timer and switching screens twice.
        transitioning = true;
        rt::Ref<TitleState> self(this);
        auto timer = rt::make<pixie::PxTimer>();
        timer->start(1, [self](pixie::PxTimer&) {
          if (self->mustUpdate) MusicBeatState::switchState(rt::make<OutdatedState>());
          else MusicBeatState::switchState(rt::make<MainMenuState>());
          closedState = true;
        });
      }
      if (PxG::keys->justPressed->check(pixie::PxKey::Y)) {
        keel::Application* app = prism::Lib::application();
        if (keel::Window* w = app ? app->window() : nullptr) {
          rt::Value win(static_cast<rt::Object*>(w));
          // A swing from an earlier press would fight over the same x and y. The new one starts
          // from wherever the window stands now.
          pixie::PxTween::cancelTweensOf(win, {"x", "y"});
          MenuTween::Options swing;
          swing.ease = pixie::PxEase::quadInOut;
          swing.type = pixie::PxTween::PINGPONG;
          // The two directions differ in timing: x takes 1.4 seconds a way after a 0.35 second
          // delay, y takes 0.7 and starts at once, so the window goes down and back up while it
          // crosses once.
          swing.startDelay = 0.35;
          MenuTween::to(win, {{"x", double(w->get_x()) + 300}}, 1.4, swing);
          swing.startDelay = 0;
          MenuTween::to(win, {{"y", double(w->get_y()) + 100}}, 0.7, swing);
        }
      }
      // The outline shader's offsets; it sits on no sprite, so nothing drawn changes.
      if (outlineShaderShit) {
        if (PxG::keys->justPressed->check(pixie::PxKey::I))
          MenuTween::to(rt::Value(outlineShaderShit), {{"funnyX", 50.0}, {"funnyY", 50.0}}, 0.6, pixie::PxEase::quartOut);
        auto* outline = dynamic_cast<TitleOutline*>(outlineShaderShit.get());
        // Grows by 1 for each frame D is held, so the speed follows the frame rate.
        if (outline && PxG::keys->pressed->check(pixie::PxKey::D)) outline->set_funnyX(outline->funnyX + 1);
      }
    }
    // Stands after the press-start block on purpose: the press that skips the intro finds
    // skippedIntro still false above, and leaving the title takes a second press.
    if (pressedEnter && !skippedIntro) skipIntro();
  }

  auto* swap = dynamic_cast<ColorSwap*>(swagShader.get());
  if (swap && controls) {
    // Shifts the hue by 0.1 for each second held. Holding both directions cancels out.
    if (controls->get_UI_LEFT()) swap->set_hue(swap->hue - elapsed * 0.1);
    if (controls->get_UI_RIGHT()) swap->set_hue(swap->hue + elapsed * 0.1);
  }
  // Presses made during the intro do not count towards the sequence, and once it has been
  // completed this screen stops listening.
  if (!cheatActive && skippedIntro) cheatCodeShit();
  MusicBeatState::update(elapsed);
}

// Feeds codePress() one step for each direction newly pressed. Note and menu bindings are joined,
// so a key bound to both counts once. Two directions in one frame are taken in the order down, up,
// left, right.
void TitleState::cheatCodeShit() {
  if (!PxG::keys || !PxG::keys->justPressed->get_ANY()) return;
  Controls* c = Controls::instance.get();
  if (!c) return;
  if (c->get_NOTE_DOWN_P() || c->get_UI_DOWN_P()) codePress(kDown);
  if (c->get_NOTE_UP_P() || c->get_UI_UP_P()) codePress(kUp);
  if (c->get_NOTE_LEFT_P() || c->get_UI_LEFT_P()) codePress(kLeft);
  if (c->get_NOTE_RIGHT_P() || c->get_UI_RIGHT_P()) codePress(kRight);
}

// Moves along cheatArray while the presses match. A wrong one sets the position to 0 and is not
// tried as a first step itself: after left, right, left, another left resets, and the sequence
// must begin again with a new left. An empty or null array never matches, so it never starts the
// cheat.
void TitleState::codePress(int32_t input) {
  const size_t length = cheatArray ? cheatArray->size() : 0;
  if (size_t(curCheatPos) < length && cheatArray->items[size_t(curCheatPos)] == rt::Value(input)) {
    ++curCheatPos;
    if (size_t(curCheatPos) == length) startCheat();
  } else {
    curCheatPos = 0;
  }
  RT_TRACE(std::to_string(input));
}

void TitleState::startCheat() {
  cheatActive = true;
  // The new music starts silent and fades to full volume over 4 seconds. It must be playing before
  // PxG::sound->music is read below, so that the waveforms follow this track and not the menu
  // theme it replaces.
  PxG::sound->playMusic(rt::Value(Paths::music("partnersRingtone")), 0);
  if (PxG::sound->music) PxG::sound->music->fadeIn(4, 0, 1);
  if (PxG::camera) PxG::camera->flash(int32_t(0xFFFFFFFF), 1);
  PxG::sound->play(rt::Value(Paths::sound("confirmMenu")), 0.7);
  // The music's waveform: a ribbon down the right edge and the line sprite,
  // both following it until the screen is left.
  rt::Ref<pixie::PxSound> music = PxG::sound->music;
  auto ribbon = rt::make<PolygonSpectogram>(music);
  // Leaves room for the widest swing and the line's thickness: on a screen 1280 wide, an amplitude
  // of 100 and a thickness of 10 put x at 1170.
  ribbon->set_x(PxG::width - ribbon->waveAmplitude - ribbon->thickness);
  add(ribbon);
  add(rt::make<SpectogramSprite>(music));
}

}  // namespace game

using game::TitleState;

// Makes the class and its members reachable by name at run time. The strings are the names that
// callers look up, so renaming a C++ member must leave its string alone.
RT_REFLECT(TitleState, "states.TitleState") {
  using V = rt::Value;
  // The three key lists belong to ClientPrefs and are only exposed here as well; writing them
  // through this class changes the same storage.
  c.staticField("muteKeys", &game::ClientPrefs::muteKeys)
      .staticField("volumeDownKeys", &game::ClientPrefs::volumeDownKeys)
      .staticField("volumeUpKeys", &game::ClientPrefs::volumeUpKeys)
      .staticField("initialized", &TitleState::initialized)
      .staticField("updateVersion", &TitleState::updateVersion)
      .staticField("playJingle", &TitleState::playJingle)
      .staticField("closedState", &TitleState::closedState)
      .field("blackScreen", &TitleState::blackScreen)
      .field("credGroup", &TitleState::credGroup)
      .field("credTextShit", &TitleState::credTextShit)
      .field("textGroup", &TitleState::textGroup)
      .field("ngSpr", &TitleState::ngSpr)
      .field("titleTextColors", &TitleState::titleTextColors)
      .field("titleTextAlphas", &TitleState::titleTextAlphas)
      .field("curWacky", &TitleState::curWacky)
      .field("wackyImage", &TitleState::wackyImage)
      .field("mustUpdate", &TitleState::mustUpdate)
      .field("titleJSON", &TitleState::titleJSON)
      .field("logoBl", &TitleState::logoBl)
      .field("outlineShaderShit", &TitleState::outlineShaderShit)
      .field("gfDance", &TitleState::gfDance)
      .field("danceLeft", &TitleState::danceLeft)
      .field("titleText", &TitleState::titleText)
      .field("swagShader", &TitleState::swagShader)
      .field("transitioning", &TitleState::transitioning)
      .field("newTitle", &TitleState::newTitle)
      .field("titleTimer", &TitleState::titleTimer)
      .field("cheatArray", &TitleState::cheatArray)
      .field("curCheatPos", &TitleState::curCheatPos)
      .field("cheatActive", &TitleState::cheatActive)
      .field("sickBeats", &TitleState::sickBeats)
      .field("skippedIntro", &TitleState::skippedIntro)
      .field("increaseVolume", &TitleState::increaseVolume)
      .method("update", &TitleState::update)
      .method("draw", &TitleState::draw)
      .method("create", &TitleState::create)
      .method("beatHit", &TitleState::beatHit)
      .method("startIntro", &TitleState::startIntro)
      .method("moveToAttract", &TitleState::moveToAttract)
      .method("getIntroTextShit", &TitleState::getIntroTextShit)
      .method("cheatCodeShit", &TitleState::cheatCodeShit)
      .method("codePress", &TitleState::codePress)
      .method("startCheat", &TitleState::startCheat)
      .method("createCoolText", &TitleState::createCoolText, {V(0.0)})
      .method("addMoreText", &TitleState::addMoreText, {V(0.0)})
      .method("deleteCoolText", &TitleState::deleteCoolText)
      .method("skipIntro", &TitleState::skipIntro)
      .constructor<rt::Ref<pixie::TransitionData>, rt::Ref<pixie::TransitionData>>({V(), V()});
}
