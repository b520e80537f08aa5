/*
 * Sets up and runs one song. create() and update() wrap createSong() and updateFrame(), and a
 * failed allocation in either ends the song through endForMemory(). createSong() reads the chart
 * in PlayStateLink::SONG, then makes cameras, stage, characters, notes and HUD in an order on
 * which scripts and drawing depend. Each frame moves the song clock, then spawns and judges notes,
 * then checks events, with script calls around these steps. Callbacks that may outlive the state
 * reach it through a shared cell in impl_, which destroy() empties.
 */
#include "source/states/PlayState.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/addons/display/PxRuntimeShader.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxRandom.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/sound/PxSoundGroup.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxSort.h"
#include "pixie/util/PxStringUtil.h"
#include "pixie/util/PxTimerManager.h"
#include "prism/Lib.h"
#include "prism/display/Stage.h"
#include "prism/events/KeyboardEvent.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Difficulty.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Highscore.h"
#include "source/backend/KelvoCamera.h"
#include "source/backend/Mods.h"
#include "source/backend/NoteTypesConfig.h"
#include "source/backend/Paths.h"
#include "source/backend/PlaySession.h"
#include "source/backend/Song.h"
#include "source/backend/StageData.h"
#include "source/backend/WeekData.h"
#include "source/backend/ScriptMessages.h"
#include "source/debug/FPSCounter.h"
#include "source/objects/Bar.h"
#include "source/objects/Character.h"
#include "source/objects/HealthIcon.h"
#include "source/objects/Note.h"
#include "source/objects/NoteSplash.h"
#include "source/objects/PlayStateLink.h"
#include "source/objects/StrumNote.h"
#include "source/states/ChartNotes.h"
#include "source/backend/ChartLimits.h"
#include "source/backend/EventNoteRecord.h"
#include "source/states/EventValues.h"
#include "source/states/PlayStateImpl.h"
#include "source/states/RatingText.h"
#include "source/states/FreeplayState.h"
#include "source/states/StoryMenuState.h"
#include "source/states/stages/Academy.h"
#include "source/states/stages/AcademyEvil.h"
#include "source/states/stages/Coupe.h"
#include "source/states/stages/Eerie.h"
#include "source/states/stages/Harbor.h"
#include "source/states/stages/Plaza.h"
#include "source/states/stages/PlazaEvil.h"
#include "source/states/stages/Rover.h"
#include "source/states/stages/StageWeek1.h"
#include "source/substates/GameOverSubstate.h"
#include "source/substates/PauseSubState.h"
#include "source/substates/SongExit.h"

namespace game {

using namespace play;
using pixie::PxInputState;
using Lang = ScriptHost::Language;

// ---------------------------------------------------------------------------
// Class-level fields
// ---------------------------------------------------------------------------

namespace {

// Makes rows of [name, threshold] with thresholds that rise from 0.2 to 1. The last two rows share
// 1, so a reader of the table can't tell them apart by the number alone.
rt::Ref<rt::Array> defaultRatingStuff() {
  auto rows = rt::make<rt::Array>();
  const std::pair<const char*, Value> table[] = {
      {"You Suck!", Value(0.2)}, {"Shit", Value(0.4)}, {"Bad", Value(0.5)},  {"Bruh", Value(0.6)},
      {"Meh", Value(0.69)},      {"Nice", Value(0.7)}, {"Good", Value(0.8)}, {"Great", Value(0.9)},
      {"Sick!", Value(1)},       {"Perfect!!", Value(1)}};
  for (const auto& [name, threshold] : table) rows->push(rt::list({Value(name), threshold}));
  return rows;
}

}  // namespace

// Class-level, so a change to the table lasts into the next song.
rt::Ref<rt::Array> PlayState::ratingStuff = defaultRatingStuff();
std::string PlayState::curStage;

namespace {
// The memory journal names the stage of the song in play.
[[maybe_unused]] const bool kJournalStage = (FPSCounter::songStage = [](const pixie::PxState* state) {
  return state && state == PlayState::instance ? PlayState::curStage : std::string("-");
}, true);
}  // namespace
// The reference fields here are other names for PlaySession's variables, so a write through either
// name is seen through both. The plain fields between them have their own storage.
bool& PlayState::isStoryMode = PlaySession::isStoryMode;
int32_t PlayState::storyWeek = 0;
rt::Ref<rt::Array> PlayState::storyPlaylist = rt::make<rt::Array>();
int32_t& PlayState::storyDifficulty = PlaySession::storyDifficulty;
rt::Ref<pixie::PxObject> PlayState::prevCamFollow;
bool& PlayState::changedDifficulty = PlaySession::changedDifficulty;
bool& PlayState::chartingMode = PlaySession::chartingMode;
int32_t PlayState::campaignScore = 0;
int32_t PlayState::campaignMisses = 0;
bool& PlayState::seenCutscene = PlaySession::seenCutscene;
int32_t& PlayState::deathCounter = PlaySession::deathCounter;
double& PlayState::startOnTime = PlaySession::startOnTime;
PlayState* PlayState::instance = nullptr;

// The song, the UI style and the pixel zoom are kept in PlayStateLink, not in the play state. They
// therefore outlast it, and createSong() has to reset the UI style itself.
rt::Value PlayState::get_SONG() { return PlayStateLink::SONG; }
rt::Value PlayState::set_SONG(rt::Value value) { return PlayStateLink::SONG = std::move(value); }
std::string PlayState::get_stageUI() { return PlayStateLink::stageUI; }
std::string PlayState::set_stageUI(std::string value) { return PlayStateLink::stageUI = std::move(value); }
double PlayState::get_daPixelZoom() { return PlayStateLink::daPixelZoom; }
double PlayState::set_daPixelZoom(double value) { return PlayStateLink::daPixelZoom = value; }
bool PlayState::get_isPixelStage() { return PlayStateLink::isPixelStage(); }

Note* PlayState::noteOf(const rt::Value& v) noexcept { return v.objectAs<Note>(); }
Note* PlayState::noteOf(pixie::PxBasic* b) noexcept { return b ? b->as<Note>() : nullptr; }

// ---------------------------------------------------------------------------
// Lifetime
// ---------------------------------------------------------------------------

namespace {

// What other parts of the game read of the play state's class-level fields.
void installHooks() {
  // The constructor calls this each time, and the flag lets the hooks be set once. The lambdas
  // capture nothing and read the class-level fields when called, so they still work after the play
  // state that installed them is gone.
  static bool done = false;
  if (done) return;
  done = true;
  WeekData::storyMode = [] { return PlayState::isStoryMode; };
  WeekData::storyWeek = [] { return PlayState::storyWeek; };
  PlayHost::seenCutscene = [] { return PlayState::seenCutscene; };
  PlayHost::makePlayState = [] { return rt::Ref<pixie::PxState>(rt::make<PlayState>()); };
}

rt::Ref<rt::Array> texts(std::initializer_list<const char*> items) {
  auto a = rt::make<rt::Array>();
  for (const char* i : items) a->push(Value(i));
  return a;
}

}  // namespace

PlayState::PlayState(rt::Ref<pixie::TransitionData> transIn, rt::Ref<pixie::TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut)), impl_(new Impl) {
  installHooks();
  // A shared cell that holds this state's address. Listeners keep a weak pointer to it and must
  // test both the lock and the address, because destroy() sets the address to null while the cell
  // itself can live on.
  impl_->self = std::make_shared<PlayState*>(this);
  const auto& self = impl_->self;
  // These four defaults are stored as callable fields and called through them, so assigning a
  // field replaces the behaviour and a null field skips it. A missing first argument counts as
  // false here.
  updateScore = bound(self, [](PlayState& s, rt::Args a) {
    s.__default_updateScore(!a.empty() && a[0].toBool());
    return Value();
  }, "updateScore");
  fullComboFunction = bound(self, [](PlayState& s, rt::Args) {
    s.__default_fullComboFunction();
    return Value();
  }, "fullComboFunction");
  updateIconsPosition = bound(self, [](PlayState& s, rt::Args) {
    s.__default_updateIconsPosition();
    return Value();
  }, "updateIconsPosition");
  updateIconsScale = bound(self, [](PlayState& s, rt::Args a) {
    s.__default_updateIconsScale(arg(a, 0));
    return Value();
  }, "updateIconsScale");

  daruverodMap = rt::make<rt::StringMap>();
  dadMap = rt::make<rt::StringMap>();
  gfMap = rt::make<rt::StringMap>();
  singAnimations = texts({"singLEFT", "singDOWN", "singUP", "singRIGHT"});
  unspawnNotes = rt::make<rt::Array>();
  eventNotes = rt::make<rt::Array>();
  noteTypes = rt::make<rt::Array>();
  eventsPushed = rt::make<rt::Array>();
  keysPressed = rt::make<rt::Array>();
  strumsBlocked = rt::make<rt::Array>();
  board.ratingsData = Rating::loadDefault();
  variables = rt::make<rt::StringMap>();
  modchartTweens = rt::make<rt::StringMap>();
  modchartSprites = rt::make<rt::StringMap>();
  modchartTimers = rt::make<rt::StringMap>();
  modchartSounds = rt::make<rt::StringMap>();
  modchartTexts = rt::make<rt::StringMap>();
  modchartSaves = rt::make<rt::StringMap>();
  runtimeShaders = rt::make<rt::StringMap>();
  // Holds the cell weakly: once the state is destroyed, an error text finds no address and is
  // dropped instead of reaching a dead object.
  scripts.showError = [weak = std::weak_ptr<PlayState*>(self)](const std::string& text, int32_t color) {
    if (auto p = weak.lock(); p && *p) (*p)->addTextToDebug(text, color);
  };
}

PlayState::~PlayState() {
  // Repeats two steps of destroy() for a state that is deleted without it. Both may run twice: the
  // first compares with this object, the second writes null again. The cell must be emptied before
  // impl_ is deleted.
  forgetInstance();
  if (impl_->self) *impl_->self = nullptr;
  delete impl_;
}

// Notes name each other (previous, next, head, tail); a note never shown is
// destroyed here, so that the chains go with the play state.
void PlayState::dropQueuedNotes() {
  // Handles a list that is already gone, since the field can be null.
  if (!unspawnNotes) return;
  std::vector<Value> queued;
  // The queue is emptied before the first note is destroyed, so code reached from destroy() finds
  // no half-destroyed notes in it and cannot upset the loop.
  queued.swap(unspawnNotes->items);
  for (const Value& v : queued)
    if (Note* n = noteOf(v)) n->destroy();
}

void PlayState::forgetInstance() {
  // Both tests compare with this object: the next play state may have registered itself already,
  // and its entry must stay.
  if (instance == this) instance = nullptr;
  if (PlayHost::running().object() == this) PlayHost::running() = nullptr;
}

pixie::PxSprite* PlayState::hostPartner() { return gf.get(); }

void PlayState::hostToggleBotplay() {
  cpuControlled = !cpuControlled;
  if (botplayTxt) {
    botplayTxt->set_visible(cpuControlled);
    botplayTxt->set_alpha(1);
  }
  // Matches the alpha set above: the blink in updateFrame() shows 1 - sin(0) = 1 at this value, so
  // the text starts fully visible.
  botplaySine = 0;
}

void PlayState::hostHoldForMenu() {
  paused = true;
  if (vocals) vocals->set_volume(0);
}

void PlayState::hostSkipTo(double time) {
  clearNotesBefore(time);
  setSongTime(time);
}

void PlayState::hostEndSongNow() {
  // Destroyed, not only dropped: the notes name each other and would keep
  // each other alive.
  if (notes) {
    // A copy, because clear() empties the group. Its references keep the notes alive until the
    // loop has destroyed them.
    const std::vector<rt::Ref<pixie::PxBasic>> shown = notes->members;
    notes->clear();
    for (const auto& m : shown)
      if (Note* n = m ? m->as<Note>() : nullptr) n->destroy();
  }
  dropQueuedNotes();
  finishSong(true);
}
pixie::PxSprite* PlayState::hostPlayer() { return daruverod.get(); }

StageHost::Members PlayState::stageMembers() {
  // The flags and the zoom go out as pointers to the live fields, so a stage can change them. The
  // objects are plain pointers as of this call: while createSong() makes a built-in stage the
  // groups and cameras exist, but the characters and camFollow are still null. The song name is
  // null until it is set.
  return {.paused = &paused,
          .songName = songName ? &*songName : nullptr,
          .inCutscene = &inCutscene,
          .canPause = &canPause,
          .defaultCamZoom = &defaultCamZoom,
          .daruverod = daruverod.get(),
          .dad = dad.get(),
          .gf = gf.get(),
          .daruverodGroup = daruverodGroup.get(),
          .dadGroup = dadGroup.get(),
          .gfGroup = gfGroup.get(),
          .camGame = camGame.get(),
          .camHUD = camHUD.get(),
          .camOther = camOther.get(),
          .camFollow = camFollow.get()};
}

void PlayState::setGameOverPart(GameOverPart part, const std::string& name) {
  switch (part) {
    case GameOverPart::DeathSound: GameOverSubstate::deathSoundName = name; break;
    case GameOverPart::LoopSound: GameOverSubstate::loopSoundName = name; break;
    case GameOverPart::EndSound: GameOverSubstate::endSoundName = name; break;
    case GameOverPart::Character: GameOverSubstate::characterName = name; break;
  }
}

namespace {

// Cancels and destroys every tween or timer of a tag map, which is left empty.
void endTagged(const rt::Ref<rt::StringMap>& tags) {
  if (!tags) return;
  // The values are moved to a list of their own before anything is cancelled. Their references
  // keep the objects alive once the map is cleared, and a callback that adds or removes a tag
  // cannot disturb the loop. A value that is neither timer nor tween is just dropped.
  std::vector<Value> held;
  for (const auto& [tag, v] : tags->entries()) held.push_back(v);
  tags->clear();
  for (const Value& v : held) {
    if (auto* timer = v.objectAs<pixie::PxTimer>()) {
      timer->cancel();
      timer->destroy();
    } else if (auto* tween = v.objectAs<pixie::PxTween>()) {
      tween->cancel();
      tween->destroy();
    }
  }
}

}  // namespace

void PlayState::Impl::PlayerInput::take() {
  // Marks that there is something to give back. Without it, destroying a state that never got to
  // createSong() would write default values over the player's settings.
  taken = true;
  if (PxG::keys) {
    keys = PxG::keys->enabled;
    // Copied, so that a script that edits the live list in place does not change the saved one
    // too.
    stoppedKeys = PxG::keys->preventDefaultKeys ? PxG::keys->preventDefaultKeys->copy() : nullptr;
  }
  if (PxG::mouse) mouse = PxG::mouse->enabled;
  controls = Controls::instance;
  if (controls) {
    keyboardBinds = controls->keyboardBinds;
    gamepadBinds = controls->gamepadBinds;
  }
}

void PlayState::Impl::PlayerInput::giveBack() const {
  if (!taken) return;
  if (PxG::keys) {
    PxG::keys->enabled = keys;
    // Hands out a copy again, which keeps the saved list apart from the live one.
    PxG::keys->preventDefaultKeys = stoppedKeys ? stoppedKeys->copy() : nullptr;
  }
  if (PxG::mouse) PxG::mouse->enabled = mouse;
  // The saved Controls object goes back first, and the binds are then written into that object,
  // whatever a script had put in its place.
  Controls::instance = controls;
  if (controls) {
    controls->keyboardBinds = keyboardBinds;
    controls->gamepadBinds = gamepadBinds;
  }
}

void PlayState::destroy() {
  scripts.destroyAll();
  // Follows the end of the scripts, so that changes to input made in their last calls are undone
  // as well.
  impl_->playerInput.giveBack();
  // The switch emptied the tween and timer lists before this: what the
  // scripts' onDestroy started under a tag ends with the song, and neither
  // runs nor reports to the scripts of the next screen.
  endTagged(modchartTimers);
  endTagged(modchartTweens);
  dropQueuedNotes();
  if (auto* video = videoCutscene.objectAs<pixie::PxBasic>()) video->destroy();
  videoCutscene = Value();
  // A null stage means that no key listeners were registered, either because createSong() found no
  // stage or because it stopped before that step.
  if (impl_->stage) {
    impl_->stage->removeEventListener(prism::KeyboardEvent::KEY_DOWN, impl_->keyDown);
    impl_->stage->removeEventListener(prism::KeyboardEvent::KEY_UP, impl_->keyUp);
    impl_->stage = nullptr;
  }
  // Animation speed and music pitch belong to the whole game, not to this state, so a song played
  // at another rate must put them back to 1.
  PxG::animationTimeScale = 1;
  if (PxG::sound && PxG::sound->music) PxG::sound->music->set_pitch(1);
  Note::clearLanePalettes();
  NoteTypesConfig::clearNoteTypesData();
  forgetInstance();
  // From here on, callbacks that hold the cell see no play state, even though the base class has
  // still to take the members apart.
  if (impl_->self) *impl_->self = nullptr;
  MusicBeatState::destroy();
}

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------

namespace {

const char* const kFont = "arcade.ttf";

rt::Ref<pixie::PxText> hudText(double x, double y, double width, const std::string& text, int32_t size,
                               const char* align) {
  auto t = rt::make<pixie::PxText>(x, y, width, text, size);
  t->setFormat(Paths::font(kFont), size, int32_t(0xFFFFFFFF), std::string(align), pixie::PxTextBorderStyle::OUTLINE,
               int32_t(0xFF000000));
  return t;
}

// The result has exactly two entries, so the camera code can read x and y without a test. It is a
// new array, which keeps later changes to an offset out of the stage data; anything but an array
// gives (0, 0).
rt::Ref<rt::Array> pointList(const Value& v) {
  auto out = rt::make<rt::Array>();
  if (v.isArray()) {
    out->push(Value(at(v, 0)));
    out->push(Value(at(v, 1)));
  } else {
    out->push(Value(0.0));
    out->push(Value(0.0));
  }
  return out;
}

// The built-in stage classes by stage name.
// A built-in stage: it joins the play state as it is made.
using StageMaker = void (*)();
// Gives the stage classes functions of one plain type, so that a table can pair them with names.
template <class S>
void builtInStage() {
  BaseStage::make<S>();
}

StageMaker stageClass(const std::string& stage) {
  static const std::pair<const char*, StageMaker> table[] = {
      {"stage", &builtInStage<StageWeek1>}, {"eerie", &builtInStage<Eerie>},
      {"harbor", &builtInStage<Harbor>},    {"coupe", &builtInStage<Coupe>},
      {"plaza", &builtInStage<Plaza>},      {"plazaEvil", &builtInStage<PlazaEvil>},
      {"academy", &builtInStage<Academy>},  {"academyEvil", &builtInStage<AcademyEvil>},
      {"rover", &builtInStage<Rover>}};
  for (const auto& [name, make] : table)
    if (stage == name) return make;
  return nullptr;
}

// The chart to play when none was set, or when the fallback chart is missing too.
Value fallbackChart() {
  // A chart that cannot be read leaves an empty song at 100 BPM: no sections, but a valid tempo
  // for the clock to work with.
  try {
    return Song::loadFromJson("warmup", "");
  } catch (const std::exception& e) {
    RT_TRACE(std::string("No chart was chosen and the fallback chart cannot be read: ") + e.what());
  }
  return Value(rt::make<Song>("warmup", rt::make<rt::Array>(), 100.0));
}

}  // namespace

void PlayState::create() {
  // Failed allocations are handled here and in update(). Other exceptions pass on to the caller.
  try {
    createSong();
  } catch (const std::bad_alloc&) {
    endForMemory();
  }
}

void PlayState::update(double elapsed) {
  // After a song was ended for memory its objects may be half made, so no further frame touches
  // them while the switch of state is pending.
  if (endedForMemory_) return;
  try {
    updateFrame(elapsed);
  } catch (const std::bad_alloc&) {
    endForMemory();
  }
}

void PlayState::endForMemory() {
  if (endedForMemory_) return;
  // Set before the work below, so that a second failure on the way out does not start the whole
  // ending again.
  endedForMemory_ = true;
  // If memory ran out before createSong() worked out songName, curSong is named instead.
  const std::string message = "There was not enough memory for the song " + songName.value_or(curSong) +
                              ", so it was ended. A mod of it may ask for more than the game can give.";
  RT_TRACE(message);
  if (chartingMode) openChartEditor();
  else SongExit::toMenus();
  ScriptMessages::showAlert(message, "The song was ended");
}

void PlayState::createSong() {
  // Comes before any stage or script code, so that what destroy() gives back is the state from
  // before the song.
  impl_->playerInput.take();
  Paths::clearStoredMemory();
  // The start and the end of the song are callable fields set before the stage and scripts run, so
  // these can put something of their own, such as a cutscene, in their place. The start is called
  // near the end of this method, once the objects exist.
  startCallback = bound(impl_->self, [](PlayState& s, rt::Args) { return Value(s.startCountdown()); },
                        "startCountdown");
  endCallback = bound(impl_->self, [](PlayState& s, rt::Args) { return Value(s.endSong()); }, "endSong");
  // Set early, because the stage makers called below take no argument and the class-level pointer
  // is how other code finds the play state.
  instance = this;
  PlayHost::running() = rt::Weak<PlayHost>(this);
  // Forgets the last song's choice. A name found here further down was therefore set by this
  // song's stage or scripts.
  PauseSubState::songName.reset();
  set_playbackRate(gameplayNumber("songspeed", 1));
  keysArray = texts({"note_left", "note_down", "note_up", "note_right"});
  if (PxG::sound && PxG::sound->music) PxG::sound->music->stop();

  board.healthGain = gameplayNumber("healthgain", 1);
  board.healthLoss = gameplayNumber("healthloss", 1);
  instakillOnMiss = gameplayFlag("instakill");
  practiceMode = gameplayFlag("practice");
  cpuControlled = gameplayFlag("botplay");
  guitarHeroSustains = pref(&SaveVariables::guitarHeroSustains);

  camGame = initKelvoCamera();
  camHUD = rt::make<pixie::PxCamera>();
  camOther = rt::make<pixie::PxCamera>();
  // Clears the alpha byte: 0xFF000000 becomes 0, so the game shows through behind the HUD. The
  // same goes for camOther.
  camHUD->bgColor &= 0x00FFFFFF;
  camOther->bgColor &= 0x00FFFFFF;
  PxG::cameras->add(camHUD, false);
  PxG::cameras->add(camOther, false);
  grpNoteSplashes = rt::make<pixie::PxTypedGroup>();
  persistentUpdate = true;
  persistentDraw = true;

  // A chart is a song's record or object; anything else a script set there
  // (a number, a text) has nothing to play.
  if (Value& set = PlayStateLink::SONG; !set.isNull() && !set.isRecord() && !set.isObject()) {
    RT_TRACE("PlayState.SONG holds " + std::string(rt::kindName(set.kind())) + ", not a song: the fallback chart is played");
    set = Value();
  }
  if (PlayStateLink::SONG.isNull()) PlayStateLink::SONG = fallbackChart();
  const Value& song = PlayStateLink::SONG;
  // Runs before the tempo map and readChartShape(), which then read the chart as it is after the
  // limits.
  ChartLimits::apply(song);
  Conductor::mapBPMChanges(song);
  // Must come before the clock is set, since the count-in start is worked out from crochet.
  Conductor::set_bpm(Conductor::songTempo(song));
  // The song clock starts before the count-in: the one a week's previous song
  // left at its end would pass this chart's sections before it has begun.
  Conductor::songPosition = SongFlow::countInStart(Conductor::crochet);
  readChartShape();

  // No list or an index outside it gives no name, and the text becomes empty: the presence line
  // then reads like "Song ()".
  std::optional<std::string> diff =
      Difficulty::list && storyDifficulty >= 0 && size_t(storyDifficulty) < Difficulty::list->size()
          ? std::optional<std::string>(Difficulty::list->get(size_t(storyDifficulty)).toString())
          : std::nullopt;
  storyDifficultyText = diff.value_or("");
  if (isStoryMode) {
    rt::Ref<WeekData> week = WeekData::getCurrentWeek();
    detailsText = "Story Mode: " + (week ? week->weekName : std::string());
  } else {
    detailsText = "Freeplay";
  }
  detailsPausedText = "Paused - " + detailsText;
  // Runs before the stage and the scripts, so that names they choose through setGameOverPart() are
  // not reset again.
  GameOverSubstate::resetVariables();

  songName = Paths::formatToSongPath(songText("song"));
  // The default is written into the chart itself, so the next line and later readers of the song
  // find the same stage.
  if (songText("stage").empty()) song.set("stage", Value(StageData::vanillaSongStage(*songName)));
  curStage = songText("stage");

  Value stageFile;
  // A stage file that throws and one that comes back null end the same way, with the dummy stage,
  // so the keys below can be read in either case.
  try {
    stageFile = StageData::getStageFile(curStage);
  } catch (const std::exception& e) {
    RT_TRACE("Stage file of " + curStage + " not used: " + e.what());
  }
  if (stageFile.isNull()) stageFile = Value(StageData::dummy());
  auto key = [&](const char* name) { return stageFile.get(name); };
  // A missing or non-numeric zoom leaves the field's own initial value. The camera speed below
  // follows the same rule.
  if (key("defaultZoom").isNumber()) defaultCamZoom = key("defaultZoom").toFloat();
  // Set anew for each song, as the value outlives the play state. A non-blank stageUI string wins;
  // otherwise isPixelStage chooses "pixel". A stageUI of spaces counts as blank.
  PlayStateLink::stageUI = "normal";
  Value ui = key("stageUI");
  if (ui.isString() && !rt::StringTools::trim(ui.asString()).empty()) PlayStateLink::stageUI = ui.asString();
  else if (key("isPixelStage").toBool()) PlayStateLink::stageUI = "pixel";
  BF_X = at(key("daruverod"), 0);
  BF_Y = at(key("daruverod"), 1);
  GF_X = at(key("partner"), 0);
  GF_Y = at(key("partner"), 1);
  DAD_X = at(key("opponent"), 0);
  DAD_Y = at(key("opponent"), 1);
  if (key("camera_speed").isNumber()) cameraSpeed = key("camera_speed").toFloat();
  daruverodCameraOffset = pointList(key("camera_daruverod"));
  opponentCameraOffset = pointList(key("camera_opponent"));
  partnerCameraOffset = pointList(key("camera_partner"));

  daruverodGroup = rt::make<pixie::PxSpriteGroup>(BF_X, BF_Y);
  dadGroup = rt::make<pixie::PxSpriteGroup>(DAD_X, DAD_Y);
  gfGroup = rt::make<pixie::PxSpriteGroup>(GF_X, GF_Y);

  // Built-in stages come with their own classes; any other stage is its file and scripts.
  if (StageMaker make = stageClass(curStage)) make();
  // Asked after the stage was made, which may itself have changed the UI style.
  if (get_isPixelStage()) introSoundsSuffix = "-pixel";

  // The order is the drawing order: partner at the back, then opponent, then player. What a
  // built-in stage added while it was made lies behind all three.
  add(gfGroup);
  add(dadGroup);
  add(daruverodGroup);

  luaDebugGroup = rt::make<pixie::PxTypedGroup>();
  luaDebugGroup->set_cameras(rt::make<rt::Array>(std::vector<Value>{Value(camOther)}));
  add(luaDebugGroup);

  // General and stage scripts start with the groups and cameras in place but before the characters
  // exist. Code of theirs that needs characters or HUD has to wait for onCreatePost.
  scripts.startScriptsIn("scripts/");
  startLuasNamed("stages/" + curStage + ".lua");
  startTideScriptsNamed("stages/" + curStage + ".tide");

  // With a hidden partner gf stays null, which is why later code tests it before each use.
  if (!key("hide_partner").toBool()) {
    if (songText("gfVersion").empty()) song.set("gfVersion", Value("gf"));
    gf = rt::make<Character>(0, 0, songText("gfVersion"));
    startCharacterPos(gf.get());
    gfGroup->add(gf);
    startCharacterScripts(gf->curCharacter);
  }
  dad = rt::make<Character>(0, 0, songText("player2"));
  // The true lets an opponent whose name begins with "gf" take the partner's place and scroll
  // factor.
  startCharacterPos(dad.get(), true);
  dadGroup->add(dad);
  startCharacterScripts(dad->curCharacter);
  daruverod = rt::make<Character>(0, 0, songText("player1"), true);
  startCharacterPos(daruverod.get());
  daruverodGroup->add(daruverod);
  startCharacterScripts(daruverod->curCharacter);

  double camX = at(partnerCameraOffset, 0), camY = at(partnerCameraOffset, 1);
  if (gf) {
    // Taken without a scratch point, so it is given back with put() after use. The other camera
    // methods pass impl_->scratch and need no put().
    pixie::PxPoint mid = gf->getGraphicMidpoint();
    camX += mid->x + at(gf->cameraPosition, 0);
    camY += mid->y + at(gf->cameraPosition, 1);
    mid->put();
  }
  // An opponent that is the partner character stands in the partner's spot, and the real partner
  // is hidden so that the two do not overlap. setPosition() also replaces the offset that
  // startCharacterPos() had added.
  if (startsWith(dad->curCharacter, "gf")) {
    dad->setPosition(GF_X, GF_Y);
    if (gf) gf->set_visible(false);
  }
  // The characters exist now, so a stage can do here what it could not do while it was made.
  stagesFunc([](BaseStage& stage) { stage.createPost(); });

  // Combo pop-ups lie under the notes and the notes under the HUD, by the order of adding.
  comboGroup = rt::make<pixie::PxSpriteGroup>();
  add(comboGroup);
  noteGroup = rt::make<pixie::PxTypedGroup>();
  add(noteGroup);
  uiGroup = rt::make<pixie::PxSpriteGroup>();
  add(uiGroup);

  buildTimeDisplay();
  strumLineNotes = rt::make<pixie::PxTypedGroup>();
  noteGroup->add(strumLineNotes);
  if (ClientPrefs::data->timeBarType == "Song Name") {
    timeTxt->set_size(24);
    timeTxt->y += 3;
  }
  // Made now and nearly invisible, so that the cost of the first splash falls into loading and not
  // on the first hit.
  auto splash = rt::make<NoteSplash>(100, 100);
  grpNoteSplashes->add(splash);
  splash->set_alpha(0.000001);
  opponentStrums = rt::make<pixie::PxTypedGroup>();
  playerStrums = rt::make<pixie::PxTypedGroup>();

  generateSong(songText("song"));
  noteGroup->add(grpNoteSplashes);

  camFollow = rt::make<pixie::PxObject>(0, 0, 1, 1);
  camFollow->setPosition(camX, camY);
  // Left by an earlier play state so that the view continues from where it was. The static
  // reference is cleared at once, or a later, unrelated song would pick it up too.
  if (prevCamFollow) {
    camFollow = prevCamFollow;
    prevCamFollow = nullptr;
  }
  add(camFollow);
  // updateFrame() sets a lerp of 0 to hold the camera still, so with 0 here it is snapToTarget()
  // that puts the view on its target before the first frame.
  PxG::camera->follow(camFollow, pixie::PxCameraFollowStyle::LOCKON(), 0);
  PxG::camera->set_zoom(defaultCamZoom);
  PxG::camera->snapToTarget();
  if (PxG::worldBounds) PxG::worldBounds->set(0, 0, PxG::width, PxG::height);
  moveCameraSection();

  buildHud();
  // Makes updateFrame() wait for the clock to reach 0 and then call startSong().
  startingSong = true;

  startNoteTypeAndEventScripts();
  // Scheduled once the event scripts run, so that eventEarlyTrigger() is asked with them in place.
  // The song's own scripts in data/ start only after this and have no part in these answers.
  events_.schedule(*eventNotes, [this](EventNoteRecord& e) { return eventEarlyTrigger(&e); }, &sortByTime);
  scripts.startScriptsIn("data/" + *songName + "/");

  if (startCallback) startCallback->call({});
  RecalculateRating(false);

  // Without a stage no listeners are added and impl_->stage stays null. The listeners hold the
  // shared cell weakly and do nothing once the play state is gone.
  if (prism::Stage* stage = prism::Lib::stage()) {
    impl_->stage = stage;
    std::weak_ptr<PlayState*> weak = impl_->self;
    impl_->keyDown = stage->on(prism::KeyboardEvent::KEY_DOWN, [weak](prism::Event& e) {
      auto p = weak.lock();
      if (auto* k = e.as<prism::KeyboardEvent>(); k && p && *p) (*p)->onKeyPress(*k);
    });
    impl_->keyUp = stage->on(prism::KeyboardEvent::KEY_UP, [weak](prism::Event& e) {
      auto p = weak.lock();
      if (auto* k = e.as<prism::KeyboardEvent>(); k && p && *p) (*p)->onKeyRelease(*k);
    });
  }

  // The results are not used: these calls load sounds and pictures now, so that the first miss or
  // pause does not stop to read them. The hit sound is left out when its volume is 0.
  if (ClientPrefs::data->hitsoundVolume > 0) Paths::sound("hitsound");
  for (int32_t i = 1; i <= 3; ++i) Paths::sound("missnote" + std::to_string(i));
  Paths::image("alphabet");
  // The song's own pause music, if it was set since the reset at the top, goes before the player's
  // preference. A preference of "none" loads nothing.
  if (PauseSubState::songName) {
    Paths::music(*PauseSubState::songName);
  } else if (std::string pauseTrack = Paths::formatToSongPath(ClientPrefs::data->pauseMusic); pauseTrack != "none") {
    Paths::returnSound(std::string("music"), pauseTrack);
  }
  resetRPC();

  // Called with stage, characters, notes and HUD complete; this is the first script call in this
  // method of which that is true by design.
  scripts.callOnScripts("onCreatePost");
  ScriptMessages::alertLoadFailures();
  cacheCountdown();
  cachePopUpScore();
  if (unspawnNotes) {
    if (grpNoteSplashes) NoteField::reserveSplashes(impl_->splashReserve, *grpNoteSplashes, *unspawnNotes);
    // Each pop-up sprite draws as a batch of its own (a graphic each): the
    // hits within one pop-up's life (two beats and its fade) add theirs to
    // the scene's own batches.
    const size_t hits = NoteField::densestPlayerRun(*unspawnNotes, Conductor::crochet * 2 + 200);
    // At 120 BPM crochet is 500, so the span counted is 1200 ms. Ten hits in it reserve 32 + 50 =
    // 82 batches; from 26 hits on the cap of 160 holds, which keeps a very dense chart from asking
    // for too much.
    pixie::PxCamera::reserveQuadBatches(int32_t(std::min<size_t>(32 + 5 * hits, 160)));
  }
  MusicBeatState::create();
  // Comes last, when what the new song uses has been loaded.
  Paths::clearUnusedMemory();
}

void PlayState::buildTimeDisplay() {
  const SaveVariables& prefs = *ClientPrefs::data;
  const bool showTime = prefs.timeBarType != "Disabled";
  timeTxt = hudText(PxG::width * 0.5 + STRUM_X - 248, 19, 400, "", 32, "center");
  timeTxt->set_alpha(0);
  timeTxt->set_borderSize(2);
  updateTime = showTime;
  timeTxt->set_visible(showTime);
  // Must happen before the bar is made, since the bar takes its y from the text.
  if (prefs.downScroll) timeTxt->set_y(PxG::height - 44);
  if (prefs.timeBarType == "Song Name") timeTxt->set_text(songText("song"));

  // The bar asks for the value through this callable, so songPercent must stay within 0 to 1 to
  // fit the bounds given below.
  auto percent = bound(impl_->self, [](PlayState& s, rt::Args) { return Value(s.songPercent); }, "songPercent");
  timeBar = rt::make<Bar>(0, timeTxt->y + timeTxt->get_height() * 0.25, "timeBar", percent, 0, 1);
  timeBar->set_x((PxG::width - timeBar->get_width()) * 0.5);
  timeBar->set_alpha(0);
  // With the time display disabled the bar is hidden but still made: buildHud() places the botplay
  // text by its y.
  timeBar->set_visible(showTime);
  // The text is added after the bar and so is drawn on top of it.
  uiGroup->add(timeBar);
  uiGroup->add(timeTxt);
}

void PlayState::buildHud() {
  const SaveVariables& prefs = *ClientPrefs::data;
  // Health is read by the bar on a scale from 0 to 2, so a health of 1 is the middle. Code that
  // changes health only writes board.health.
  auto healthValue = bound(impl_->self, [](PlayState& s, rt::Args) { return Value(s.board.health); }, "health");
  // On a screen 720 high the bar lies at 640.8, or at 79.2 with downscroll.
  healthBar = rt::make<Bar>(0, prefs.downScroll ? PxG::height * 0.11 : PxG::height * 0.89, "healthBar", healthValue,
                            0, 2);
  healthBar->set_x((PxG::width - healthBar->get_width()) * 0.5);
  healthBar->set_leftToRight(false);
  healthBar->set_visible(!prefs.hideHud);
  healthBar->set_alpha(prefs.healthBarAlpha);
  reloadHealthBarColors();
  uiGroup->add(healthBar);

  // Works for a missing character as well, with the "face" icon. The y comes from the bar, so the
  // bar has to exist first.
  auto icon = [&](Character* who, bool player) {
    auto i = rt::make<HealthIcon>(who ? who->healthIcon : std::optional<std::string>("face"), player);
    i->y = healthBar->y - 75;
    i->set_visible(!prefs.hideHud);
    i->set_alpha(prefs.healthBarAlpha);
    uiGroup->add(i);
    return i;
  };
  iconP1 = icon(daruverod.get(), true);
  iconP2 = icon(dad.get(), false);

  // A style the options never offer gets the first style's place and an empty line.
  const std::string& style = prefs.ui;
  if (style == "Kelvo") {
    scoreTxt = hudText(0, healthBar->y + 40, PxG::width, "", 20, "center");
    scoreTxt->set_borderSize(1.25);
  } else if (style == "Q-Ridge") {
    scoreTxt = hudText(healthBar->x + healthBar->get_width() - 190, healthBar->y + 30, 0, "", 16, "right");
  } else {
    scoreTxt = hudText(0, healthBar->y + 50, PxG::width, "Score: 0", 18, "center");
    scoreTxt->set_borderSize(1.2);
    scoreTxt->updateHitbox();
  }
  scoreTxt->set_visible(!prefs.hideHud);
  // Fills the line for the first time. The field may have been replaced or set to null by a
  // script, hence the test.
  if (updateScore) {
    Value no[] = {Value(false)};
    updateScore->call(no);
  }
  uiGroup->add(scoreTxt);

  botplayTxt = hudText(400, timeBar->y + 55, PxG::width - 800, "BOTPLAY", 32, "center");
  botplayTxt->set_borderSize(1.25);
  botplayTxt->set_visible(cpuControlled);
  uiGroup->add(botplayTxt);
  if (prefs.downScroll) botplayTxt->set_y(timeBar->y - 78);

  // A new list per group, so that a change to one group's cameras does not reach the other two.
  auto hud = [this] { return rt::make<rt::Array>(std::vector<Value>{Value(camHUD)}); };
  uiGroup->set_cameras(hud());
  noteGroup->set_cameras(hud());
  comboGroup->set_cameras(hud());
}

// ---------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------

void PlayState::updateFrame(double elapsed) {
  // Scripts started during the song that failed: one alert for the lot.
  if (!ScriptMessages::pendingLoadFailures().empty()) ScriptMessages::alertLoadFailures();
  pixie::PxCamera* cam = PxG::camera.get();
  // During a cutscene, a pause or a freeze the lerp below is 0, so the view stays where it is even
  // if its target moves.
  if (!inCutscene && !paused && !freezeCamera) {
    if (cam) cam->set_followLerp(cameraSpeed * 2.4 * playbackRate);
    // The player counts as idle after 0.15 seconds without a break in an animation whose name
    // starts with "idle". Another animation resets the timer but not daruverodIdled.
    if (!startingSong && !endingSong && daruverod && startsWith(animName(daruverod.get()), "idle")) {
      daruverodIdleTime += elapsed;
      if (daruverodIdleTime >= 0.15) daruverodIdled = true;
    } else {
      daruverodIdleTime = 0;
    }
  } else if (cam) {
    cam->set_followLerp(0);
  }

  // With no scripts loaded the arguments are not even built, as this runs each frame.
  if (!scripts.empty()) {
    Value args[] = {Value(elapsed)};
    scripts.callOnScripts("onUpdate", args);
  }
  singingCameraMove();
  // The clock moves on only further down, so onUpdate and the base update work with the position
  // from the end of the frame before.
  MusicBeatState::update(elapsed);
  if (!scripts.empty()) {
    // Sent after the base update, so that scripts get this frame's values.
    scripts.setOnScripts("curDecStep", Value(curDecStep));
    scripts.setOnScripts("curDecBeat", Value(curDecBeat));
  }

  if (botplayTxt && botplayTxt->visible) {
    // The sine runs in degrees, 180 to the second: the text starts at alpha 1, is gone after half
    // a second (1 - sin 90° = 0) and is back at 1 after a second.
    botplaySine += 180 * elapsed;
    botplayTxt->set_alpha(1 - std::sin(M_PI * botplaySine / 180));
  }

  if (startedCountdown && canPause && bindInState(kPauseBind, PxInputState::JUST_PRESSED)) {
    // Scripts are asked first, and an answer of Function_Stop keeps the menu closed.
    rt::Value answer = scripts.callOnScripts("onPause", {}, true);
    if (answer != ScriptHost::Function_Stop()) openPauseMenu();
  }
  // With both keys pressed in one frame the chart editor wins, so one switch of state is asked
  // for, not two.
  if (!endingSong && !inCutscene && allowDebugKeys) {
    if (bindInState(kChartBind, PxInputState::JUST_PRESSED)) openChartEditor();
    else if (bindInState(kCharacterBind, PxInputState::JUST_PRESSED)) openCharacterEditor();
  }

  // The limit is the bar's own upper bound, so it follows a change of the bar: with a bound of 2,
  // a health of 2.3 is set back to 2. A bound that is missing or not a number sets no limit.
  if (healthBar && healthBar->bounds)
    if (const Value* max = healthBar->bounds->getPtr("max"); max && max->isNumber() && board.health > max->toFloat())
      set_health(max->toFloat());

  if (updateIconsScale) {
    Value a[] = {Value(elapsed)};
    updateIconsScale->call(a);
  }
  if (updateIconsPosition) updateIconsPosition->call({});

  // Seconds become milliseconds of song: a frame of 0.016 s at rate 1.5 moves the clock by 24.
  if (startedCountdown && !paused) Conductor::songPosition += elapsed * 1000 * playbackRate;
  // The clock runs from a negative count-in value up to 0, where the song starts. Until the
  // countdown begins it is set to the count-in start each frame, so a changed tempo is taken up.
  if (startingSong) {
    if (startedCountdown && Conductor::songPosition >= 0) startSong();
    else if (!startedCountdown) Conductor::songPosition = SongFlow::countInStart(Conductor::crochet);
  } else {
    if (!paused && updateTime) updateTimeText();
    if (flow_.silentEnds(Conductor::songPosition, songLength, endingSong, bool(finishTimer))) finishSong();
  }

  // The distance to the rest zoom shrinks by a factor of exp(-3.125 * time) at normal rate and
  // decay. Factors of successive frames multiply to that of their total time, so the frame rate
  // makes no difference. For one frame at 60 fps the factor is about 0.949, which takes a HUD zoom
  // of 1.03 to about 1.0285.
  if (camZooming) {
    // Eased towards rest; a change too small to see is not made (setting a
    // zoom rebuilds the camera's view rectangle).
    const double k = std::exp(-elapsed * 3.125 * camZoomingDecay * playbackRate);
    auto ease = [k](pixie::PxCamera* c, double rest) {
      const double z = rest + (c->zoom - rest) * k;
      if (std::abs(z - c->zoom) > 1e-7) c->set_zoom(z);
    };
    if (cam) ease(cam, defaultCamZoom);
    if (camHUD) ease(camHUD.get(), 1);
  }

  // Only empties the health; doDeathCheck() just below acts on it in the same frame.
  if (!ClientPrefs::data->noReset && canReset && startedCountdown && !inCutscene && !endingSong &&
      bindInState(kResetBind, PxInputState::JUST_PRESSED)) {
    set_health(0);
    RT_TRACE("RESET = True");
  }
  doDeathCheck();

  // Before the judging, so a note spawned in this frame is also handled in it.
  spawnNotes();
  if (generatedMusic) {
    // A cutscene stops the keys and the notes, but events are still checked.
    if (!inCutscene) {
      if (!cpuControlled) keysCheck();
      else playerDance();
      updateNotes();
    }
    checkEventNote();
  }

  // Sent at the end, after camera moves, notes and events, so that onUpdatePost sees where the
  // frame left things.
  if (!scripts.empty()) {
    if (camFollow) {
      scripts.setOnScripts("cameraX", Value(camFollow->x));
      scripts.setOnScripts("cameraY", Value(camFollow->y));
    }
    scripts.setOnScripts("botPlay", Value(cpuControlled));
    Value args[] = {Value(elapsed)};
    scripts.callOnScripts("onUpdatePost", args);
  }
}

void PlayState::singingCameraMove() {
  if (!ClientPrefs::data->singingCamMove || isCameraOnForcedPos || !camFollow || endingSong) return;
  const SectionFlags& sec = sectionFlags();
  // Partner sections are left to moveCameraSection(), which has already aimed at the partner.
  if (!sec.exists || sec.gfSection) return;
  Character* who = sec.mustHit ? daruverod.get() : dad.get();
  if (!who) return;
  const std::string& anim = animName(who);
  double dx = 0, dy = 0;
  // Takes the plain name or the name plus "-alt": "singLEFT-alt" matches "singLEFT", while
  // "singLEFTmiss", just as long, does not.
  auto is = [&](std::string_view base) {
    return anim == base || (anim.size() == base.size() + 4 && startsWith(anim, base) && endsWith(anim, "-alt"));
  };
  // Idle moves the target back to the middle, with no shift. An animation that is none of these
  // leaves the target where it was.
  if (is("idle")) {
  } else if (is("singLEFT")) dx = -30;
  else if (is("singDOWN")) dy = 30;
  else if (is("singUP")) dy = -30;
  else if (is("singRIGHT")) dx = 30;
  else return;
  pixie::PxPoint mid = who->getMidpoint(impl_->scratch.get());
  // With a midpoint x of 700, a player singing right puts the target at 700 - 150 + 30 = 580.
  const double x = mid->x + (sec.mustHit ? -150 : 100) + dx;
  const double y = mid->y - 100 + dy;
  camFollow->setPosition(x, y);
}

// ---------------------------------------------------------------------------
// Camera and beat reactions
// ---------------------------------------------------------------------------

void PlayState::readChartShape() {
  const Value& song = PlayStateLink::SONG;
  Value sections = song.get("notes");
  // Keeps a reference to the chart's section list, so the lookups per frame need no search by
  // name. If PlayStateLink::SONG is replaced, this method has to run again.
  impl_->sections = sections.isArray() ? rt::Ref<rt::Array>(sections.asArray()) : nullptr;
  // A number no section has, so that the next call of sectionFlags() reads afresh.
  impl_->flagsSection = std::numeric_limits<int32_t>::min();
  impl_->needsVoices = song.get("needsVoices").toBool();
  // Taken from the song's base tempo and not touched by later tempo changes: 100 BPM gives 600 ms.
  impl_->chartCrochet = 60 / Conductor::songTempo(song) * 1000;
}

rt::Value PlayState::chartSection(int32_t index) const {
  // A missing list, an index out of range and an entry that is no section all give a null value,
  // so callers need one test.
  if (!impl_->sections || index < 0 || size_t(index) >= impl_->sections->size()) return Value();
  const Value& s = impl_->sections->items[size_t(index)];
  return s.isRecord() || s.isObject() ? s : Value();
}

const PlayState::SectionFlags& PlayState::sectionFlags() {
  Value s = chartSection(curSection);
  // The flags are read again when the section number or the section object changes. A flag changed
  // in place within the current section is not noticed until then. The reference returned is to
  // the cache, which the next call may overwrite.
  if (curSection != impl_->flagsSection || s.asObject() != impl_->flagsOf) {
    impl_->flagsSection = curSection;
    impl_->flagsOf = s.asObject();
    impl_->flags = SectionFlags{!s.isNull(), sectionFlag(s, "mustHitSection"), sectionFlag(s, "gfSection"),
                                sectionFlag(s, "altAnim")};
  }
  return impl_->flags;
}

void PlayState::moveCameraSection(std::optional<int32_t> sec) {
  // A negative section, such as before the song starts, counts as the first one.
  int32_t index = std::max(0, sec.value_or(curSection));
  Value section = chartSection(index);
  if (section.isNull()) return;
  // If the section is the partner's but there is no partner, the code goes on and treats it as an
  // opponent's or player's section.
  if (gf && sectionFlag(section, "gfSection")) {
    pixie::PxPoint mid = gf->getMidpoint(impl_->scratch.get());
    if (camFollow)
      camFollow->setPosition(mid->x + at(gf->cameraPosition, 0) + at(partnerCameraOffset, 0),
                             mid->y + at(gf->cameraPosition, 1) + at(partnerCameraOffset, 1));
    tweenCamIn();
    // The names are made once: a section change is no reason to allocate.
    static const Value kPartner("gf");
    Value who[] = {kPartner};
    scripts.callOnScripts("onMoveCamera", who);
    return;
  }
  // Scripts are told after the camera target has been set, so onMoveCamera can override it.
  const bool isDad = !sectionFlag(section, "mustHitSection");
  moveCamera(isDad);
  static const Value kOpponent("dad"), kPlayer("daruverod");
  Value who[] = {isDad ? kOpponent : kPlayer};
  scripts.callOnScripts("onMoveCamera", who);
}

void PlayState::moveCamera(bool isDad) {
  if (!camFollow) return;
  if (isDad) {
    if (!dad) return;
    pixie::PxPoint mid = dad->getMidpoint(impl_->scratch.get());
    camFollow->setPosition(mid->x + 150 + at(dad->cameraPosition, 0) + at(opponentCameraOffset, 0),
                           mid->y - 100 + at(dad->cameraPosition, 1) + at(opponentCameraOffset, 1));
    tweenCamIn();
    return;
  }
  if (!daruverod) return;
  pixie::PxPoint mid = daruverod->getMidpoint(impl_->scratch.get());
  // The player's own x offset counts the other way round from the opponent's, while the stage's
  // offset is still added: midpoint 800, character 20 and stage 10 give 800 - 100 - (20 - 10) =
  // 690. In y both are added.
  camFollow->setPosition(mid->x - 100 - (at(daruverod->cameraPosition, 0) - at(daruverodCameraOffset, 0)),
                         mid->y - 100 + at(daruverod->cameraPosition, 1) + at(daruverodCameraOffset, 1));
  warmupZoom(1);
}

void PlayState::tweenCamIn() { warmupZoom(1.3); }

void PlayState::warmupZoom(double zoom) {
  // Applies to one song only. A tween still under way is left to finish, and no tween is started
  // towards a zoom already reached.
  if (songName != std::optional<std::string>("warmup") || cameraTwn || !PxG::camera || PxG::camera->zoom == zoom) return;
  // Lasts four steps, in seconds: with a step of 150 ms that is 0.6.
  heldTween(&PlayState::cameraTwn, Value(PxG::camera), rt::record({{"zoom", Value(zoom)}}),
            Conductor::stepCrochet * 4 / 1000, pixie::PxEase::func(&pixie::PxEase::elasticInOut));
}

void PlayState::stepHit() {
  // Sync is checked once per step. Songs without voices or music are passed over, as is the time
  // before the music has reached the player's note offset.
  if (impl_->needsVoices && !flow_.silent && PxG::sound && PxG::sound->music &&
      PxG::sound->music->get_time() >= -ClientPrefs::data->noteOffset) {
    const double expected = Conductor::songPosition - Conductor::offset;
    pixie::PxSound* music = PxG::sound->music.get();
    // One track out of step is enough to bring them all back together.
    if (SongFlow::drifts(music->get_time(), expected, playbackRate) ||
        NoteField::voiceDrifts(vocals.get(), expected, playbackRate) ||
        NoteField::voiceDrifts(opponentVocals.get(), expected, playbackRate))
      resyncVocals();
  }
  MusicBeatState::stepHit();
  // A step reported twice reaches the base class twice but the scripts once. The variable is set
  // before the call, so onStepHit reads the new step.
  if (curStep == lastStepHit) return;
  lastStepHit = curStep;
  if (!scripts.empty()) {
    scripts.setOnScripts("curStep", Value(curStep));
    scripts.callOnScripts("onStepHit");
  }
}

void PlayState::beatHit() {
  // Unlike the step test, this one also drops beats that lie before the last one, so after a jump
  // back nothing bops until the old beat is passed.
  if (lastBeatHit >= curBeat) return;
  if (generatedMusic && notes) {
    const int32_t order = ClientPrefs::data->downScroll ? pixie::PxSort::ASCENDING : pixie::PxSort::DESCENDING;
    // Puts the notes in order of y, turned round with the scroll direction, which fixes which
    // overlaps which. Members that are no objects compare as equal.
    notes->sort([](int32_t o, pixie::PxBasic* a, pixie::PxBasic* b) {
      auto* x = a ? a->as<pixie::PxObject>() : nullptr;
      auto* y = b ? b->as<pixie::PxObject>() : nullptr;
      if (!x || !y) return 0;
      return pixie::PxSort::byY(o, x, y);
    }, order);
  }
  for (HealthIcon* icon : {iconP1.get(), iconP2.get()})
    if (icon) {
      // Sets the bop size outright instead of adding to it, so bops in quick succession do not
      // build up. updateIconsScale is called each frame and can ease it back.
      icon->scale->set(1.2, 1.2);
      icon->updateHitbox();
    }
  characterBopper(curBeat);
  MusicBeatState::beatHit();
  lastBeatHit = curBeat;
  if (!scripts.empty()) {
    scripts.setOnScripts("curBeat", Value(curBeat));
    scripts.callOnScripts("onBeatHit");
  }
}

void PlayState::sectionHit() {
  Value section = chartSection(curSection);
  if (!section.isNull()) {
    if (generatedMusic && !endingSong && !isCameraOnForcedPos) moveCameraSection();
    // The test is made before the bump, so the zoom can end slightly above the limit: at
    // multiplier 1, 1.34 goes to 1.355, and further bumps wait until it has eased below 1.35.
    if (camZooming && PxG::camera && PxG::camera->zoom < 1.35 && ClientPrefs::data->camZooms) {
      PxG::camera->set_zoom(PxG::camera->zoom + 0.015 * camZoomingMult);
      if (camHUD) camHUD->set_zoom(camHUD->zoom + 0.03 * camZoomingMult);
    }
    if (sectionFlag(section, "changeBPM")) {
      Value bpm = section.get("bpm");
      // A tempo that is no positive number is ignored, because a beat length is worked out by
      // dividing by it. The scripts are then sent the tempo still in force.
      if (bpm.isNumber() && bpm.toFloat() > 0) Conductor::set_bpm(bpm.toFloat());
      scripts.setOnScripts("curBpm", Value(Conductor::get_bpm()));
      scripts.setOnScripts("crochet", Value(Conductor::crochet));
      scripts.setOnScripts("stepCrochet", Value(Conductor::stepCrochet));
    }
    if (!scripts.empty()) {
      scripts.setOnScripts("mustHitSection", section.get("mustHitSection"));
      scripts.setOnScripts("altAnim", section.get("altAnim"));
      scripts.setOnScripts("gfSection", section.get("gfSection"));
    }
  }
  // The chart's values and the scripts' variables are up to date before the base class and
  // onSectionHit run.
  MusicBeatState::sectionHit();
  if (!scripts.empty()) {
    scripts.setOnScripts("curSection", Value(curSection));
    scripts.callOnScripts("onSectionHit");
  }
}

// ---------------------------------------------------------------------------
// Characters
// ---------------------------------------------------------------------------

void PlayState::addCharacterToList(const std::string& newCharacter, int32_t type) {
  auto load = [&](rt::Ref<rt::StringMap>& map, rt::Ref<pixie::PxSpriteGroup>& group, bool player, bool gfCheck) {
    // A second request for the same name does nothing, so an event that comes up many times in a
    // chart loads its character once.
    if (map->exists(Value(newCharacter)) || !group) return;
    auto c = rt::make<Character>(0, 0, newCharacter, player);
    map->set(Value(newCharacter), Value(c));
    group->add(c);
    startCharacterPos(c.get(), gfCheck);
    c->set_alpha(0.00001);
    startCharacterScripts(c->curCharacter);
  };
  switch (type) {
    case 0: load(daruverodMap, daruverodGroup, true, false); break;
    case 1: load(dadMap, dadGroup, false, true); break;
    case 2:
      // Without a partner in the stage there is nobody to swap, so none is loaded.
      if (gf) load(gfMap, gfGroup, false, false);
      break;
    default: break;
  }
}

void PlayState::startCharacterPos(Character* character, bool gfCheck) {
  if (!character) return;
  if (gfCheck && startsWith(character->curCharacter, "gf")) {
    // Sets the position outright, so the partner's place replaces whatever was there before; the
    // character's own offset is added afterwards.
    character->setPosition(GF_X, GF_Y);
    character->scrollFactor->set(0.95, 0.95);
    character->danceEveryNumBeats = 2;
  }
  // Adds to the position, so this must run once per character: a second call with an offset of 5
  // would move it by 10 in all.
  character->x += at(character->positionArray, 0);
  character->y += at(character->positionArray, 1);
}

void PlayState::startCharacterScripts(const std::string& name) {
  const std::string lua = ScriptDispatch::findScript("characters/" + name + ".lua");
  if (!lua.empty()) {
    bool running = false;
    // Compares the path of each running Lua script, so two characters of the same name share one
    // script instead of getting its callbacks twice.
    for (const Value& v : scripts.luaArray->items)
      if (auto* s = v.objectAs<ScriptHost>(); s && s->get_origin() == lua) running = true;
    if (!running) scripts.startLua(lua);
  }
  const std::string tide = ScriptDispatch::findScript("characters/" + name + ".tide");
  if (!tide.empty() && !ScriptHost::running(Lang::TideScript, tide)) scripts.initTideScript(tide);
}

namespace {

void insertBehind(PlayState& s, const rt::Ref<pixie::PxSpriteGroup>& group, rt::Ref<pixie::PxBasic> obj) {
  int32_t at = -1;
  // Inserting at the group's index moves the group up by one, which places the object directly
  // behind it.
  for (size_t i = 0; i < s.members.size(); ++i)
    if (s.members[i].get() == group.get()) at = int32_t(i);
  // A group a script took out of the state: the object goes on top.
  s.insert(at < 0 ? int32_t(s.members.size()) : at, std::move(obj));
}

}  // namespace

void PlayState::addBehindGF(rt::Ref<pixie::PxBasic> obj) { insertBehind(*this, gfGroup, std::move(obj)); }
void PlayState::addBehindBF(rt::Ref<pixie::PxBasic> obj) { insertBehind(*this, daruverodGroup, std::move(obj)); }
void PlayState::addBehindDad(rt::Ref<pixie::PxBasic> obj) { insertBehind(*this, dadGroup, std::move(obj)); }

void PlayState::reloadHealthBarColors() {
  if (!healthBar) return;
  // The opponent's colour goes first, then the player's. A missing character gives black.
  healthBar->setColors(dad ? opaque(dad->healthColorArray) : int32_t(0xFF000000),
                       daruverod ? opaque(daruverod->healthColorArray) : int32_t(0xFF000000));
}

// ---------------------------------------------------------------------------
// Scripts
// ---------------------------------------------------------------------------

void PlayState::startNoteTypeAndEventScripts() {
  // Copies the names out, leaving out empty and non-text entries, so that a script started below
  // may change the lists without upsetting the loops.
  auto names = [](const rt::Ref<rt::Array>& list) {
    std::vector<std::string> out;
    if (list)
      for (const Value& v : list->items)
        if (v.isString() && !v.asString().empty()) out.push_back(v.asString());
    return out;
  };
  const std::vector<std::string> types = names(noteTypes), events = names(eventsPushed);
  for (const std::string& t : types) startLuasNamed("custom_notetypes/" + t + ".lua");
  for (const std::string& e : events) startLuasNamed("custom_events/" + e + ".lua");
  for (const std::string& t : types) startTideScriptsNamed("custom_notetypes/" + t + ".tide");
  for (const std::string& e : events) startTideScriptsNamed("custom_events/" + e + ".tide");
  for (const std::string& e : events) {
    bool staged = false;  // an event of the stage's own
    // Only a warning: the event stays in the chart, and a stage or song script can still react to
    // it.
    stagesFunc([&](BaseStage& stage) { staged = staged || stage.takesEvent(e); });
    if (!staged && !EventValues::isBuiltIn(e) && ScriptDispatch::findScript("custom_events/" + e + ".lua").empty() &&
        ScriptDispatch::findScript("custom_events/" + e + ".tide").empty())
      RT_TRACE("Chart event \"" + e + "\" is no built-in event and has no script in custom_events/: " +
               "only the stage and song scripts may act on it");
  }
  // The lists have served their purpose. names() accepts null, so a second call would start
  // nothing.
  noteTypes = nullptr;
  eventsPushed = nullptr;
}

namespace {

std::span<const Value> items(const Value& list) {
  // The result looks into the array's own storage, so the array has to stay alive and keep its
  // size while it is used. Anything but an array gives an empty span.
  if (!list.isArray()) return {};
  return std::span<const Value>(list.asArray()->items);
}

}  // namespace

rt::Value PlayState::callOnScripts(const std::string& funcToCall, const rt::Value& args, bool ignoreStops,
                                   const rt::Value& exclusions, const rt::Value& excludeValues) {
  // Holds a reference to the argument list for the whole call, because the span passed on points
  // into it and a script could drop the last other reference. The Lua and Tide versions below do
  // the same.
  rt::Ref<rt::Array> keep(args.isArray() ? args.asArray() : nullptr);
  ScriptDispatch::AskedByScript asked;
  // If no list of values to exclude is given, continueOnly() takes its place.
  return scripts.callOnScripts(funcToCall, items(args), ignoreStops, items(exclusions),
                               excludeValues.isArray() ? items(excludeValues) : ScriptDispatch::continueOnly());
}

rt::Value PlayState::callOnLuas(const std::string& funcToCall, const rt::Value& args, bool ignoreStops,
                                const rt::Value& exclusions, const rt::Value& excludeValues) {
  rt::Ref<rt::Array> keep(args.isArray() ? args.asArray() : nullptr);
  ScriptDispatch::AskedByScript asked;
  return scripts.callOnLuas(funcToCall, items(args), ignoreStops, items(exclusions),
                            excludeValues.isArray() ? items(excludeValues) : ScriptDispatch::continueOnly());
}

rt::Value PlayState::callOnTideScript(const std::string& funcToCall, const rt::Value& args, bool ignoreStops,
                                      const rt::Value& exclusions, const rt::Value& excludeValues) {
  rt::Ref<rt::Array> keep(args.isArray() ? args.asArray() : nullptr);
  ScriptDispatch::AskedByScript asked;
  return scripts.callOnTideScript(funcToCall, items(args), ignoreStops, items(exclusions),
                                  excludeValues.isArray() ? items(excludeValues) : ScriptDispatch::continueOnly());
}

void PlayState::setOnScripts(const std::string& variable, const rt::Value& arg, const rt::Value& exclusions) {
  ScriptDispatch::AskedByScript asked;
  scripts.setOnScripts(variable, arg, items(exclusions));
}
void PlayState::setOnLuas(const std::string& variable, const rt::Value& arg, const rt::Value& exclusions) {
  ScriptDispatch::AskedByScript asked;
  scripts.setOnLuas(variable, arg, items(exclusions));
}
void PlayState::setOnTideScript(const std::string& variable, const rt::Value& arg, const rt::Value& exclusions) {
  ScriptDispatch::AskedByScript asked;
  scripts.setOnTideScript(variable, arg, items(exclusions));
}
void PlayState::initTideScript(const std::string& file) { scripts.initTideScript(file); }
bool PlayState::startLuasNamed(const std::string& luaFile) { return scripts.startLuasNamed(luaFile); }
bool PlayState::startTideScriptsNamed(const std::string& scriptFile) { return scripts.startTideScriptsNamed(scriptFile); }

rt::Ref<pixie::PxSprite> PlayState::getLuaObject(const std::string& tag, bool text) {
  Value key(tag);
  Value found;
  // The first map that has the tag decides: sprites, then texts if asked for, then variables. If
  // what it holds is no sprite the result is null, and the later maps are not searched.
  if (modchartSprites->exists(key)) found = modchartSprites->get(key);
  else if (text && modchartTexts->exists(key)) found = modchartTexts->get(key);
  else if (variables->exists(key)) found = variables->get(key);
  auto* sprite = found.objectAs<pixie::PxSprite>();
  return sprite ? rt::Ref<pixie::PxSprite>(sprite) : nullptr;
}

void PlayState::addTextToDebug(const std::string& text, int32_t color) {
  if (luaDebugGroup) {
    if (rt::Ref<pixie::PxText> t = ScriptMessages::recycleLine(*luaDebugGroup)) {
      t->set_text(text);
      t->set_color(color);
      t->set_alpha(1);
      // The newest line starts at y 10, or below the frame counter while it shows.
      const double top = std::max(10.0, FPSCounter::bottomInGame() + 4);
      // Placed one line too high on purpose, as the loop below moves the living lines down by one:
      // with top 10 and height 20 it starts at -12, and the shift of 22 brings it to 10.
      t->set_y(top - 2 - t->get_height());
      const double shift = t->get_height() + 2;
      // A line pushed past the bottom edge dies now, not at its next update:
      // a script that prints many lines in one call would otherwise keep a
      // picture of each, and the next message recycles it.
      for (const auto& m : luaDebugGroup->members)
        if (auto* o = m ? m->as<pixie::PxObject>() : nullptr; o && o->alive) {
          o->set_y(o->y + shift);
          if (o != t.get() && o->y >= pixie::PxG::height) o->kill();
        }
      luaDebugGroup->add(rt::Ref<pixie::PxBasic>(t.get()));
    }
  }
  // Printed even when there is no group to show it in, and flushed at once so that the text is out
  // before whatever happens next.
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// Substates, focus and presence
// ---------------------------------------------------------------------------

std::string PlayState::presenceState() const { return songText("song") + " (" + storyDifficultyText + ")"; }

void PlayState::openSubState(rt::Ref<pixie::PxSubState> subState) {
  // Stages hear of the substate before anything is paused.
  stagesFunc([&subState](BaseStage& stage) { stage.openSubState(subState); });
  // Pausing depends on the flag alone: the caller must set paused before it opens a substate that
  // should stop the song.
  if (paused) {
    if (PxG::sound && PxG::sound->music) {
      PxG::sound->music->pause();
      if (vocals) vocals->pause();
      if (opponentVocals) opponentVocals->pause();
    }
    if (pixie::PxTimer::globalManager)
      pixie::PxTimer::globalManager->forEach([](const rt::Ref<pixie::PxTimer>& t) {
        // Finished timers are left as they are; the tweens below get the same treatment.
        if (t && !t->finished) t->active = false;
      });
    if (pixie::PxTween::globalManager)
      pixie::PxTween::globalManager->forEach([](rt::Ref<pixie::PxTween> t) {
        if (t && !t->finished) t->set_active(false);
      });
  }
  MusicBeatState::openSubState(std::move(subState));
}

void PlayState::closeSubState() {
  MusicBeatState::closeSubState();
  stagesFunc([](BaseStage& stage) { stage.closeSubState(); });
  // A substate that did not pause the song has nothing to resume.
  if (!paused) return;
  // While the song is still starting, the music has not begun and must not be set going by closing
  // a menu.
  if (PxG::sound && PxG::sound->music && !startingSong) resyncVocals();
  if (pixie::PxTimer::globalManager)
    pixie::PxTimer::globalManager->forEach([](const rt::Ref<pixie::PxTimer>& t) {
      // No record is kept of what was active before the pause, so an unfinished timer or tween
      // that had been stopped by hand starts running again here.
      if (t && !t->finished) t->active = true;
    });
  if (pixie::PxTween::globalManager)
    pixie::PxTween::globalManager->forEach([](rt::Ref<pixie::PxTween> t) {
      if (t && !t->finished) t->set_active(true);
    });
  // Cleared before onResume, so that scripts find the song running when they are told.
  paused = false;
  scripts.callOnScripts("onResume");
  // The remaining time is shown only once the countdown's timer has finished.
  resetRPC(startTimer && startTimer->finished);
}

void PlayState::onFocus() {
  if (board.health > 0 && !paused) resetRPC(Conductor::songPosition > 0);
  MusicBeatState::onFocus();
}

void PlayState::onFocusLost() {
  // Nothing is changed for a dead player or a paused song, nor when a script has taken over the
  // presence by turning autoUpdateRPC off.
  if (board.health > 0 && !paused && autoUpdateRPC)
    DiscordClient::changePresence(detailsPausedText, presenceState(),
                                  iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt);
  MusicBeatState::onFocusLost();
}

void PlayState::resetRPC(bool showTime) {
  if (!autoUpdateRPC) return;
  std::optional<std::string> icon = iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt;
  // The time handed over is what is left, in milliseconds: a song of 120000 at position 30000 with
  // no note offset gives 90000.
  if (showTime)
    DiscordClient::changePresence(detailsText, presenceState(), icon, true,
                                  songLength - Conductor::songPosition - ClientPrefs::data->noteOffset);
  else
    DiscordClient::changePresence(detailsText, presenceState(), icon);
}

}  // namespace game
