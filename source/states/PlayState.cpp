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
#include "source/backend/BeatTracking.h"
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
#include "source/backend/Song.h"
#include "source/backend/StageData.h"
#include "source/backend/WeekData.h"
#include "source/kelvolua/ScriptMessages.h"
#include "source/objects/Bar.h"
#include "source/objects/Character.h"
#include "source/objects/HealthIcon.h"
#include "source/objects/Note.h"
#include "source/objects/NoteSplash.h"
#include "source/objects/PlayStateLink.h"
#include "source/objects/StrumNote.h"
#include "source/states/BindSet.h"
#include "source/states/ChartNotes.h"
#include "source/states/NoteChain.h"
#include "source/states/NoteField.h"
#include "source/states/PopUpMotion.h"
#include "source/backend/ChartLimits.h"
#include "source/states/EventNoteRecord.h"
#include "source/states/EventValues.h"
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

namespace game {

using pixie::PxG;
using pixie::PxInputState;
using rt::Value;
using Lang = ScriptHost::Language;

// ---------------------------------------------------------------------------
// Class-level fields
// ---------------------------------------------------------------------------

namespace {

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

rt::Ref<rt::Array> PlayState::ratingStuff = defaultRatingStuff();
std::string PlayState::curStage;
bool PlayState::isStoryMode = false;
int32_t PlayState::storyWeek = 0;
rt::Ref<rt::Array> PlayState::storyPlaylist = rt::make<rt::Array>();
int32_t PlayState::storyDifficulty = 1;
rt::Ref<pixie::PxObject> PlayState::prevCamFollow;
bool PlayState::changedDifficulty = false;
bool PlayState::chartingMode = false;
int32_t PlayState::campaignScore = 0;
int32_t PlayState::campaignMisses = 0;
bool PlayState::seenCutscene = false;
int32_t PlayState::deathCounter = 0;
double PlayState::startOnTime = 0;
PlayState* PlayState::instance = nullptr;

rt::Value PlayState::get_SONG() { return PlayStateLink::SONG; }
rt::Value PlayState::set_SONG(rt::Value value) { return PlayStateLink::SONG = std::move(value); }
std::string PlayState::get_stageUI() { return PlayStateLink::stageUI; }
std::string PlayState::set_stageUI(std::string value) { return PlayStateLink::stageUI = std::move(value); }
double PlayState::get_daPixelZoom() { return PlayStateLink::daPixelZoom; }
double PlayState::set_daPixelZoom(double value) { return PlayStateLink::daPixelZoom = value; }
bool PlayState::get_isPixelStage() { return PlayStateLink::isPixelStage(); }

// ---------------------------------------------------------------------------
// What the play state keeps for itself
// ---------------------------------------------------------------------------

namespace {

constexpr int32_t kRed = int32_t(0xFFFF0000);
const std::string kEmpty;

// The key and gamepad lists of the binds the play state asks every frame:
// the four lanes (by `keysArray`) and the pause, reset and editor keys,
// resolved from their names once, and again only when `keysArray` is replaced.
constexpr size_t kLanes = 4;
constexpr size_t kPauseBind = 4, kResetBind = 5, kChartBind = 6, kCharacterBind = 7, kBinds = 8;
struct Binds : BindSet {
  const rt::Array* laneNames = nullptr;
};

}  // namespace

// The flags of the chart section in play, read again only when the section changes.
struct PlayState::SectionFlags {
  bool exists = false;
  bool mustHit = false;
  bool gfSection = false;
  bool altAnim = false;
};

struct PlayState::Impl {
  // Function values made by this play state hold this, not the state: they
  // turn into no-ops once it is gone.
  std::shared_ptr<PlayState*> self;
  rt::Ref<rt::Function> keyDown, keyUp;
  prism::Stage* stage = nullptr;
  Binds binds;
  // The chart's sections and its base beat length, read once per song.
  rt::Ref<rt::Array> sections;
  double chartCrochet = 600;
  int32_t flagsSection = std::numeric_limits<int32_t>::min();
  const rt::Object* flagsOf = nullptr;
  SectionFlags flags;
  // The time label's last whole second, so that it is rebuilt once a second.
  int64_t shownSeconds = std::numeric_limits<int64_t>::min();
  int32_t countdownTick = 0;
  // Scratch of the frame: a point, the live notes, the press candidates.
  rt::Ref<pixie::PxBasePoint> scratch = rt::make<pixie::PxBasePoint>(0, 0);
  std::vector<rt::Ref<Note>> liveNotes;
  std::vector<rt::Ref<Note>> candidates;
  // Per lane, the song position since which its key has been down (infinity
  // while it is up): a hold is judged over that whole stretch, not only at
  // the positions the frames happened to sample.
  HeldLanes held;
  bool needsVoices = false;
  // A song without an instrumental: the clock runs on the frame alone and the
  // song ends a second after its last note.
  bool silent = false;
  double silentLength = 0;
  // The pop-up images, found once (a hit loads and looks up nothing): per
  // rating its image name and graphic, the digits, the combo label.
  std::vector<std::pair<std::string, rt::Ref<pixie::PxGraphic>>> ratingArt;
  rt::Ref<pixie::PxGraphic> digitArt[10];
  rt::Ref<pixie::PxGraphic> comboArt;
  bool comboLooked = false;
  std::string scoreLine;  // the HUD's score line, rebuilt in place at every hit and miss
  // The pop-ups' fades: one target {alpha: 0} for all, and option records
  // that a tween reads only while it is made, so each is filled again for
  // the next pop-up instead of made anew.
  rt::Value fadeOut, judgementFade, digitFade, labelFade;
};

namespace {

// A function value calling `body` while the play state lives.
template <class F>
rt::Ref<rt::Function> bound(const std::shared_ptr<PlayState*>& self, F body, const char* name) {
  std::weak_ptr<PlayState*> weak = self;
  return rt::fn(
      [weak, body](rt::Args a) -> Value {
        auto p = weak.lock();
        if (!p || !*p) return Value();
        return body(**p, a);
      },
      name);
}

double arg(rt::Args a, size_t i, double fallback = 0) { return i < a.size() && a[i].isNumber() ? a[i].toFloat() : fallback; }

// Element i of a [x, y] list value as a number, 0 when missing.
double at(const Value& list, size_t i) {
  Value v = list.isArray() ? list.at(i) : Value();
  return v.isNumber() ? v.toFloat() : 0;
}
double at(const rt::Ref<rt::Array>& list, size_t i) { return list ? at(Value(list), i) : 0; }

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool endsWith(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.substr(s.size() - p.size()) == p; }

bool pref(bool SaveVariables::*field) { return ClientPrefs::data ? ClientPrefs::data.get()->*field : false; }

bool gameplayFlag(const char* key) { return ClientPrefs::getGameplaySetting(key).toBool(); }
double gameplayNumber(const char* key, double fallback) {
  Value v = ClientPrefs::getGameplaySetting(key);
  return v.isNumber() ? v.toFloat() : fallback;
}

bool sectionFlag(const Value& section, const char* key) { return !section.isNull() && section.get(key).toBool(); }

// Text of a chart key, empty when missing or no text.
std::string songText(const char* key) { return PlayStateLink::songText(key); }

int32_t opaque(const Value& rgb) {
  auto channel = [&](size_t i) { return int32_t(std::clamp(at(rgb, i), 0.0, 255.0)); };
  return int32_t(0xFF000000u | uint32_t(channel(0)) << 16 | uint32_t(channel(1)) << 8 | uint32_t(channel(2)));
}

// The sound of a chart's song folder, or null.
rt::Ref<prism::Sound> songSound(const std::string& key) {
  try {
    return Paths::returnSound(std::nullopt, key, std::string("songs"));
  } catch (const std::exception& e) {
    RT_TRACE("Song audio " + key + " cannot be read: " + e.what());
    return nullptr;
  }
}

void playSound(const std::string& key, double volume) {
  if (!PxG::sound) return;
  if (rt::Ref<prism::Sound> s = Paths::sound(key)) PxG::sound->play(Value(s), volume);
}

}  // namespace

Note* PlayState::noteOf(const rt::Value& v) noexcept { return v.objectAs<Note>(); }
Note* PlayState::noteOf(pixie::PxBasic* b) noexcept { return b ? b->as<Note>() : nullptr; }

// ---------------------------------------------------------------------------
// Lifetime
// ---------------------------------------------------------------------------

namespace {

// What other parts of the game read of the play state's class-level fields.
void installHooks() {
  static bool done = false;
  if (done) return;
  done = true;
  BeatTracking::songInPlay = [] { return PlayStateLink::SONG; };
  WeekData::storyMode = [] { return PlayState::isStoryMode; };
  WeekData::storyWeek = [] { return PlayState::storyWeek; };
  Difficulty::storyDifficulty = [] { return PlayState::storyDifficulty; };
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
  impl_->self = std::make_shared<PlayState*>(this);
  const auto& self = impl_->self;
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
  scripts.showError = [weak = std::weak_ptr<PlayState*>(self)](const std::string& text, int32_t color) {
    if (auto p = weak.lock(); p && *p) (*p)->addTextToDebug(text, color);
  };
}

PlayState::~PlayState() {
  if (instance == this) {
    instance = nullptr;
    PlayStateLink::instance = nullptr;
  }
  if (impl_->self) *impl_->self = nullptr;
  delete impl_;
}

// Notes name each other (previous, next, head, tail); a note never shown is
// destroyed here, so that the chains go with the play state.
void PlayState::dropQueuedNotes() {
  if (!unspawnNotes) return;
  std::vector<Value> queued;
  queued.swap(unspawnNotes->items);
  for (const Value& v : queued)
    if (Note* n = noteOf(v)) n->destroy();
}

void PlayState::destroy() {
  scripts.destroyAll();
  dropQueuedNotes();
  if (auto* video = videoCutscene.objectAs<pixie::PxBasic>()) video->destroy();
  videoCutscene = Value();
  if (impl_->stage) {
    impl_->stage->removeEventListener(prism::KeyboardEvent::KEY_DOWN, impl_->keyDown);
    impl_->stage->removeEventListener(prism::KeyboardEvent::KEY_UP, impl_->keyUp);
    impl_->stage = nullptr;
  }
  PxG::animationTimeScale = 1;
  if (PxG::sound && PxG::sound->music) PxG::sound->music->set_pitch(1);
  Note::globalRgbShaders.clear();
  NoteTypesConfig::clearNoteTypesData();
  if (instance == this) {
    instance = nullptr;
    PlayStateLink::instance = nullptr;
  }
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
  try {
    return Song::loadFromJson("warmup", "");
  } catch (const std::exception& e) {
    RT_TRACE(std::string("No chart was chosen and the fallback chart cannot be read: ") + e.what());
  }
  return Value(rt::make<Song>("warmup", rt::make<rt::Array>(), 100.0));
}

}  // namespace

void PlayState::create() {
  Paths::clearStoredMemory();
  startCallback = bound(impl_->self, [](PlayState& s, rt::Args) { return Value(s.startCountdown()); },
                        "startCountdown");
  endCallback = bound(impl_->self, [](PlayState& s, rt::Args) { return Value(s.endSong()); }, "endSong");
  instance = this;
  PlayStateLink::instance = this;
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
  camHUD->bgColor &= 0x00FFFFFF;
  camOther->bgColor &= 0x00FFFFFF;
  PxG::cameras->add(camHUD, false);
  PxG::cameras->add(camOther, false);
  grpNoteSplashes = rt::make<pixie::PxTypedGroup>();
  persistentUpdate = true;
  persistentDraw = true;

  if (PlayStateLink::SONG.isNull()) PlayStateLink::SONG = fallbackChart();
  const Value& song = PlayStateLink::SONG;
  ChartLimits::apply(song);
  Conductor::mapBPMChanges(song);
  Value bpm = song.get("bpm");
  Conductor::set_bpm(bpm.isNumber() && bpm.toFloat() > 0 ? bpm.toFloat() : 100);
  readChartShape();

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
  GameOverSubstate::resetVariables();

  songName = Paths::formatToSongPath(songText("song"));
  if (songText("stage").empty()) song.set("stage", Value(StageData::vanillaSongStage(*songName)));
  curStage = songText("stage");

  Value stageFile;
  try {
    stageFile = StageData::getStageFile(curStage);
  } catch (const std::exception& e) {
    RT_TRACE("Stage file of " + curStage + " not used: " + e.what());
  }
  if (stageFile.isNull()) stageFile = Value(StageData::dummy());
  auto key = [&](const char* name) { return stageFile.get(name); };
  if (key("defaultZoom").isNumber()) defaultCamZoom = key("defaultZoom").toFloat();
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
  if (get_isPixelStage()) introSoundsSuffix = "-pixel";

  add(gfGroup);
  add(dadGroup);
  add(daruverodGroup);

  luaDebugGroup = rt::make<pixie::PxTypedGroup>();
  luaDebugGroup->set_cameras(rt::make<rt::Array>(std::vector<Value>{Value(camOther)}));
  add(luaDebugGroup);

  scripts.startScriptsIn("scripts/");
  startLuasNamed("stages/" + curStage + ".lua");
  startTideScriptsNamed("stages/" + curStage + ".tide");

  if (!key("hide_partner").toBool()) {
    if (songText("gfVersion").empty()) song.set("gfVersion", Value("gf"));
    gf = rt::make<Character>(0, 0, songText("gfVersion"));
    startCharacterPos(gf.get());
    gfGroup->add(gf);
    startCharacterScripts(gf->curCharacter);
  }
  dad = rt::make<Character>(0, 0, songText("player2"));
  startCharacterPos(dad.get(), true);
  dadGroup->add(dad);
  startCharacterScripts(dad->curCharacter);
  daruverod = rt::make<Character>(0, 0, songText("player1"), true);
  startCharacterPos(daruverod.get());
  daruverodGroup->add(daruverod);
  startCharacterScripts(daruverod->curCharacter);

  double camX = at(partnerCameraOffset, 0), camY = at(partnerCameraOffset, 1);
  if (gf) {
    pixie::PxPoint mid = gf->getGraphicMidpoint();
    camX += mid->x + at(gf->cameraPosition, 0);
    camY += mid->y + at(gf->cameraPosition, 1);
    mid->put();
  }
  if (startsWith(dad->curCharacter, "gf")) {
    dad->setPosition(GF_X, GF_Y);
    if (gf) gf->set_visible(false);
  }
  stagesFunc([](BaseStage& stage) { stage.createPost(); });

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
  auto splash = rt::make<NoteSplash>(100, 100);
  grpNoteSplashes->add(splash);
  splash->set_alpha(0.000001);
  opponentStrums = rt::make<pixie::PxTypedGroup>();
  playerStrums = rt::make<pixie::PxTypedGroup>();

  generateSong(songText("song"));
  noteGroup->add(grpNoteSplashes);

  camFollow = rt::make<pixie::PxObject>(0, 0, 1, 1);
  camFollow->setPosition(camX, camY);
  if (prevCamFollow) {
    camFollow = prevCamFollow;
    prevCamFollow = nullptr;
  }
  add(camFollow);
  PxG::camera->follow(camFollow, pixie::PxCameraFollowStyle::LOCKON(), 0);
  PxG::camera->set_zoom(defaultCamZoom);
  PxG::camera->snapToTarget();
  if (PxG::worldBounds) PxG::worldBounds->set(0, 0, PxG::width, PxG::height);
  moveCameraSection();

  buildHud();
  startingSong = true;

  startNoteTypeAndEventScripts();
  if (eventNotes->size() > 1) {
    for (const Value& v : eventNotes->items)
      if (auto* e = v.objectAs<EventNoteRecord>()) e->strumTime -= eventEarlyTrigger(e);
    std::stable_sort(eventNotes->items.begin(), eventNotes->items.end(),
                     [](const Value& a, const Value& b) { return sortByTime(a, b) < 0; });
  }
  scripts.startScriptsIn("data/" + *songName + "/");

  if (startCallback) startCallback->call({});
  RecalculateRating(false);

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

  if (ClientPrefs::data->hitsoundVolume > 0) Paths::sound("hitsound");
  for (int32_t i = 1; i <= 3; ++i) Paths::sound("missnote" + std::to_string(i));
  Paths::image("alphabet");
  if (PauseSubState::songName) {
    Paths::music(*PauseSubState::songName);
  } else if (std::string pauseTrack = Paths::formatToSongPath(ClientPrefs::data->pauseMusic); pauseTrack != "none") {
    Paths::returnSound(std::string("music"), pauseTrack);
  }
  resetRPC();

  scripts.callOnScripts("onCreatePost");
  ScriptMessages::alertLoadFailures();
  cacheCountdown();
  cachePopUpScore();
  MusicBeatState::create();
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
  if (prefs.downScroll) timeTxt->set_y(PxG::height - 44);
  if (prefs.timeBarType == "Song Name") timeTxt->set_text(songText("song"));

  auto percent = bound(impl_->self, [](PlayState& s, rt::Args) { return Value(s.songPercent); }, "songPercent");
  timeBar = rt::make<Bar>(0, timeTxt->y + timeTxt->get_height() * 0.25, "timeBar", percent, 0, 1);
  timeBar->set_x((PxG::width - timeBar->get_width()) * 0.5);
  timeBar->set_alpha(0);
  timeBar->set_visible(showTime);
  uiGroup->add(timeBar);
  uiGroup->add(timeTxt);
}

void PlayState::buildHud() {
  const SaveVariables& prefs = *ClientPrefs::data;
  auto healthValue = bound(impl_->self, [](PlayState& s, rt::Args) { return Value(s.board.health); }, "health");
  healthBar = rt::make<Bar>(0, prefs.downScroll ? PxG::height * 0.11 : PxG::height * 0.89, "healthBar", healthValue,
                            0, 2);
  healthBar->set_x((PxG::width - healthBar->get_width()) * 0.5);
  healthBar->set_leftToRight(false);
  healthBar->set_visible(!prefs.hideHud);
  healthBar->set_alpha(prefs.healthBarAlpha);
  reloadHealthBarColors();
  uiGroup->add(healthBar);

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

  auto hud = [this] { return rt::make<rt::Array>(std::vector<Value>{Value(camHUD)}); };
  uiGroup->set_cameras(hud());
  noteGroup->set_cameras(hud());
  comboGroup->set_cameras(hud());
}

// ---------------------------------------------------------------------------
// Note generation and receptors
// ---------------------------------------------------------------------------

void PlayState::generateSong(const std::string&) {
  const Value& song = PlayStateLink::SONG;
  Value speed = song.get("speed");
  const double chartSpeed = speed.isNumber() && speed.toFloat() > 0 ? speed.toFloat() : 1;
  set_songSpeed(chartSpeed);
  songSpeedType = ClientPrefs::getGameplaySetting("scrolltype").toString();
  const double modifier = gameplayNumber("scrollspeed", 1);
  if (songSpeedType == "multiplicative") set_songSpeed(chartSpeed * modifier);
  else if (songSpeedType == "constant") set_songSpeed(modifier);

  Value bpm = song.get("bpm");
  Conductor::set_bpm(bpm.isNumber() && bpm.toFloat() > 0 ? bpm.toFloat() : 100);
  readChartShape();
  curSong = songText("song");

  vocals = rt::make<pixie::PxSound>();
  opponentVocals = rt::make<pixie::PxSound>();
  const std::string path = Paths::formatToSongPath(curSong);
  if (song.get("needsVoices").toBool()) {
    auto track = [&](Character* who, const char* side) {
      std::string suffix = who && !who->vocalsFile.empty() ? who->vocalsFile : std::string(side);
      return songSound(path + "/Voices-" + suffix);
    };
    rt::Ref<prism::Sound> player = track(daruverod.get(), "Player");
    if (!player) player = songSound(path + "/Voices");
    if (player) vocals->loadEmbedded(Value(player));
    if (rt::Ref<prism::Sound> opponent = track(dad.get(), "Opponent")) opponentVocals->loadEmbedded(Value(opponent));
  }
  vocals->set_pitch(playbackRate);
  opponentVocals->set_pitch(playbackRate);
  if (PxG::sound) {
    PxG::sound->list->add(vocals);
    PxG::sound->list->add(opponentVocals);
  }
  inst = rt::make<pixie::PxSound>();
  if (rt::Ref<prism::Sound> music = songSound(path + "/Inst")) inst->loadEmbedded(Value(music));
  if (PxG::sound) PxG::sound->list->add(inst);
  impl_->silent = !inst->_sound;
  if (impl_->silent) RT_TRACE("No instrumental for " + curSong + ": the song clock runs on its own and the song ends after its last note");

  notes = rt::make<pixie::PxTypedGroup>();
  noteGroup->add(notes);

  const std::string eventsKey = "data/" + songName.value_or("") + "/events.json";
  if (rt::FileSystem::exists(Paths::modFolders(eventsKey)) || rt::FileSystem::exists(Paths::getPath(eventsKey))) {
    try {
      Value file = Song::loadFromJson("events", songName.value_or(""));
      Value entries = file.get("events");
      if (entries.isArray())
        for (const Value& entry : rt::Ref<rt::Array>(entries.asArray())->items)
          for (auto& event : EventNoteRecord::fromEntry(entry, ClientPrefs::data->noteOffset, "events.json of " + curSong))
            pushEvent(event);
    } catch (const std::exception& e) {
      RT_TRACE("The events file of " + curSong + " is not used: " + e.what());
    }
  }

  std::vector<PlannedNote> plan =
      ChartNotes::plan(song, Conductor::stepCrochet, impl_->silent ? 0.0 : inst->get_length());
  impl_->silentLength = 0;
  for (const PlannedNote& p : plan) impl_->silentLength = std::max(impl_->silentLength, p.strumTime + p.sustainLength);
  impl_->silentLength += 1000;
  auto& queue = unspawnNotes->items;
  queue.reserve(queue.size() + plan.size());
  NoteChain::make(plan, this, playbackRate, [&](const rt::Ref<Note>& note, const PlannedNote& p) {
    queue.push_back(Value(note));
    if (!p.isSustainNote && !noteTypes->contains(Value(p.noteType))) noteTypes->push(Value(p.noteType));
  });

  Value events = song.get("events");
  if (events.isArray())
    for (const Value& entry : rt::Ref<rt::Array>(events.asArray())->items)
      for (auto& event : EventNoteRecord::fromEntry(entry, ClientPrefs::data->noteOffset, "the chart of " + curSong))
        pushEvent(event);

  std::stable_sort(queue.begin(), queue.end(), [](const Value& a, const Value& b) {
    Note* x = noteOf(a);
    Note* y = noteOf(b);
    return x && y && x->strumTime < y->strumTime;
  });
  generatedMusic = true;
}

void PlayState::makeEvent(const rt::Value& entry, int32_t index) {
  std::vector<rt::Ref<EventNoteRecord>> made =
      EventNoteRecord::fromEntry(entry, ClientPrefs::data->noteOffset, "the chart of " + curSong);
  if (index >= 0 && size_t(index) < made.size()) pushEvent(made[size_t(index)]);
}

void PlayState::pushEvent(const rt::Ref<EventNoteRecord>& note) {
  eventNotes->push(Value(note));
  eventPushed(note.get());
  if (!scripts.empty()) {
    Value args[] = {Value(note->event), Value(EventNoteRecord::text(note->value1)),
                    Value(EventNoteRecord::text(note->value2)), Value(note->strumTime)};
    scripts.callOnScripts("onEventPushed", args);
  }
}

void PlayState::generateStaticArrows(int32_t player) {
  const bool fadeIn = !isStoryMode && !skipArrowStartTween;
  NoteField::makeStrums(player, *strumLineNotes, player == 1 ? *playerStrums : *opponentStrums,
                        [fadeIn](StrumNote& strum, double alpha) {
                          if (!fadeIn) {
                            strum.set_alpha(alpha);
                            return;
                          }
                          strum.set_alpha(0);
                          pixie::PxTween::tween(
                              Value(rt::Ref<StrumNote>(&strum)), rt::record({{"alpha", Value(alpha)}}), 1.0,
                              rt::record({{"ease", Value(pixie::PxEase::func(&pixie::PxEase::circOut))},
                                          {"startDelay", Value(0.5 + 0.2 * strum.noteData)}}));
                        });
}

// ---------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------

namespace {

const std::string& animName(const pixie::PxSprite* s) { return NoteField::animName(s); }

template <class T>
T* memberAt(pixie::PxTypedGroup* g, int32_t i) {
  return NoteField::memberAt<T>(g, i);
}

bool liveNote(const Note* n) { return NoteField::live(n); }

}  // namespace

void PlayState::update(double elapsed) {
  // Scripts started during the song that failed: one alert for the lot.
  if (!ScriptMessages::pendingLoadFailures().empty()) ScriptMessages::alertLoadFailures();
  pixie::PxCamera* cam = PxG::camera.get();
  if (!inCutscene && !paused && !freezeCamera) {
    if (cam) cam->set_followLerp(cameraSpeed * 2.4 * playbackRate);
    if (!startingSong && !endingSong && daruverod && startsWith(animName(daruverod.get()), "idle")) {
      daruverodIdleTime += elapsed;
      if (daruverodIdleTime >= 0.15) daruverodIdled = true;
    } else {
      daruverodIdleTime = 0;
    }
  } else if (cam) {
    cam->set_followLerp(0);
  }

  if (!scripts.empty()) {
    Value args[] = {Value(elapsed)};
    scripts.callOnScripts("onUpdate", args);
  }
  singingCameraMove();
  MusicBeatState::update(elapsed);
  if (!scripts.empty()) {
    scripts.setOnScripts("curDecStep", Value(curDecStep));
    scripts.setOnScripts("curDecBeat", Value(curDecBeat));
  }

  if (botplayTxt && botplayTxt->visible) {
    botplaySine += 180 * elapsed;
    botplayTxt->set_alpha(1 - std::sin(M_PI * botplaySine / 180));
  }

  if (startedCountdown && canPause && bindInState(kPauseBind, PxInputState::JUST_PRESSED)) {
    rt::Value answer = scripts.callOnScripts("onPause", {}, true);
    if (answer != ScriptHost::Function_Stop()) openPauseMenu();
  }
  if (!endingSong && !inCutscene && allowDebugKeys) {
    if (bindInState(kChartBind, PxInputState::JUST_PRESSED)) openChartEditor();
    else if (bindInState(kCharacterBind, PxInputState::JUST_PRESSED)) openCharacterEditor();
  }

  if (healthBar && healthBar->bounds)
    if (const Value* max = healthBar->bounds->getPtr("max"); max && max->isNumber() && board.health > max->toFloat())
      set_health(max->toFloat());

  if (updateIconsScale) {
    Value a[] = {Value(elapsed)};
    updateIconsScale->call(a);
  }
  if (updateIconsPosition) updateIconsPosition->call({});

  if (startedCountdown && !paused) Conductor::songPosition += elapsed * 1000 * playbackRate;
  if (startingSong) {
    if (startedCountdown && Conductor::songPosition >= 0) startSong();
    else if (!startedCountdown) Conductor::songPosition = -Conductor::crochet * 5;
  } else {
    if (!paused && updateTime) updateTimeText();
    if (impl_->silent && !endingSong && !finishTimer && updateTime && Conductor::songPosition >= songLength) finishSong();
  }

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

  if (!ClientPrefs::data->noReset && canReset && startedCountdown && !inCutscene && !endingSong &&
      bindInState(kResetBind, PxInputState::JUST_PRESSED)) {
    set_health(0);
    RT_TRACE("RESET = True");
  }
  doDeathCheck();

  spawnNotes();
  if (generatedMusic) {
    if (!inCutscene) {
      if (!cpuControlled) keysCheck();
      else playerDance();
      updateNotes();
    }
    checkEventNote();
  }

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

void PlayState::updateTimeText() {
  const SaveVariables& prefs = *ClientPrefs::data;
  const double played = std::max(0.0, Conductor::songPosition - prefs.noteOffset);
  songPercent = songLength > 0 ? played / songLength : 0;
  const double shown = prefs.timeBarType == "Time Elapsed" ? played : songLength - played;
  int64_t seconds = int64_t(std::floor(shown / 1000));
  if (seconds < 0) seconds = 0;
  if (prefs.timeBarType == "Song Name" || !timeTxt || seconds == impl_->shownSeconds) return;
  impl_->shownSeconds = seconds;
  timeTxt->set_text(pixie::PxStringUtil::formatTime(double(seconds)));
}

void PlayState::singingCameraMove() {
  if (!ClientPrefs::data->singingCamMove || isCameraOnForcedPos || !camFollow || endingSong) return;
  const SectionFlags& sec = sectionFlags();
  if (!sec.exists || sec.gfSection) return;
  Character* who = sec.mustHit ? daruverod.get() : dad.get();
  if (!who) return;
  const std::string& anim = animName(who);
  double dx = 0, dy = 0;
  auto is = [&](std::string_view base) {
    return anim == base || (anim.size() == base.size() + 4 && startsWith(anim, base) && endsWith(anim, "-alt"));
  };
  if (is("idle")) {
  } else if (is("singLEFT")) dx = -30;
  else if (is("singDOWN")) dy = 30;
  else if (is("singUP")) dy = -30;
  else if (is("singRIGHT")) dx = 30;
  else return;
  pixie::PxPoint mid = who->getMidpoint(impl_->scratch.get());
  const double x = mid->x + (sec.mustHit ? -150 : 100) + dx;
  const double y = mid->y - 100 + dy;
  camFollow->setPosition(x, y);
}

void PlayState::spawnNotes() {
  auto& queue = unspawnNotes->items;
  if (queue.empty()) return;
  double window = spawnTime * playbackRate;
  if (songSpeed < 1) window /= songSpeed;
  if (Note* first = noteOf(queue.front()); first && first->multSpeed < 1) window /= first->multSpeed;
  while (!queue.empty()) {
    rt::Ref<Note> note(noteOf(queue.front()));
    if (!note) {
      queue.erase(queue.begin());  // something else a script put in the queue
      continue;
    }
    if (note->strumTime - Conductor::songPosition >= window) break;
    notes->insert(0, note);
    note->spawned = true;
    if (!scripts.empty()) {
      Value lua[] = {Value(0), Value(note->noteData), Value(note->noteType.value_or("")),
                     Value(note->isSustainNote), Value(note->strumTime)};
      Value tide[] = {Value(note)};
      scripts.callOnLuas("onSpawnNote", lua);
      scripts.callOnTideScript("onSpawnNote", tide);
    }
    // Normally still the head of the queue; a script may have changed the queue.
    auto it = std::find_if(queue.begin(), queue.end(), [&](const Value& v) { return v.asObject() == note.get(); });
    if (it != queue.end()) queue.erase(it);
  }
}

void PlayState::updateNotes() {
  if (!notes || notes->length <= 0) return;
  auto& live = impl_->liveNotes;
  live.clear();
  for (const auto& m : notes->members)
    if (Note* n = noteOf(m.get()); liveNote(n)) live.emplace_back(n);
  if (!startedCountdown) {
    for (auto& n : live) {
      n->canBeHit = false;
      n->wasGoodHit = false;
    }
    live.clear();
    return;
  }
  const double crochet = impl_->chartCrochet;
  const double speed = songSpeed / playbackRate;
  for (auto& ref : live) {
    Note* n = ref.get();
    if (!liveNote(n)) continue;
    StrumNote* strum = memberAt<StrumNote>(n->mustPress ? playerStrums.get() : opponentStrums.get(), n->noteData);
    if (strum) n->followStrumNote(strum, crochet, speed);
    if (n->mustPress) {
      if (cpuControlled && !n->blockHit && n->canBeHit && (n->isSustainNote || n->strumTime <= Conductor::songPosition))
        goodNoteHit(n);
    } else if (n->wasGoodHit && !n->hitByOpponent && !n->ignoreNote) {
      opponentNoteHit(n);
    }
    if (!liveNote(n)) continue;
    if (n->isSustainNote && strum && strum->sustainReduce) n->clipToStrumNote(strum);
    if (Conductor::songPosition - n->strumTime > noteKillOffset) {
      // The first piece passes with its head (and, spawned later, is met first).
      if (n->mustPress && !cpuControlled && !n->ignoreNote && !endingSong && (n->tooLate || !n->wasGoodHit) &&
          !NoteField::waitsForHead(*n, guitarHeroSustains))
        noteMiss(n);
      n->set_active(false);
      n->set_visible(false);
      invalidateNote(n);
    }
  }
  live.clear();
}

// ---------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------

namespace {

bool laneBlocked(const rt::Ref<rt::Array>& blocked, int32_t lane) {
  return blocked && lane >= 0 && size_t(lane) < blocked->size() && blocked->items[size_t(lane)].toBool();
}

bool listHolds(const Value& list, int32_t code) {
  if (!list.isArray()) return false;
  for (const Value& v : list.asArray()->items)
    if (v.isNumber() && v.toInt() == code) return true;
  return false;
}

// A number field read by name: a number as it is, a truth value 1 or 0, anything else 0.
double timeOf(const Value& v) {
  if (Note* n = PlayState::noteOf(v)) return n->strumTime;
  if (auto* e = v.objectAs<EventNoteRecord>()) return e->strumTime;
  Value t;
  try {
    t = rt::reflect::getProperty(v, "strumTime");
  } catch (const std::exception&) {
  }
  if (t.isBool()) return t.asBool() ? 1 : 0;
  return t.isNumber() ? t.toFloat() : 0;
}

int32_t compare(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

bool lowPriority(const Value& v) {
  if (Note* n = PlayState::noteOf(v)) return n->lowPriority;
  try {
    return rt::reflect::getProperty(v, "lowPriority").toBool();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

int32_t PlayState::sortByTime(const rt::Value& obj1, const rt::Value& obj2) { return compare(timeOf(obj1), timeOf(obj2)); }

int32_t PlayState::sortHitNotes(const rt::Value& a, const rt::Value& b) {
  const bool la = lowPriority(a), lb = lowPriority(b);
  if (la && !lb) return 1;
  if (lb && !la) return -1;
  return sortByTime(a, b);
}

int32_t PlayState::getKeyFromEvent(const rt::Value& arr, int32_t key) {
  if (key == -1 || !arr.isArray() || !Controls::instance || !Controls::instance->keyboardBinds) return -1;
  const auto& names = arr.asArray()->items;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].isString() && listHolds(Controls::instance->keyboardBinds->get(names[i].asString()), key))
      return int32_t(i);
  return -1;
}

void PlayState::resolveBinds() {
  Binds& b = impl_->binds;
  if (b.laneNames == keysArray.get() && b.names.size() == kBinds) return;
  b.laneNames = keysArray.get();
  std::vector<std::string> names(kBinds);
  for (size_t i = 0; i < kLanes; ++i) {
    Value n = keysArray ? keysArray->get(i) : Value();
    if (n.isString()) names[i] = n.asString();
  }
  names[kPauseBind] = "pause";
  names[kResetBind] = "reset";
  names[kChartBind] = "debug_1";
  names[kCharacterBind] = "debug_2";
  b.resolve(std::move(names));
}

bool PlayState::bindInState(size_t bind, int32_t state) {
  resolveBinds();
  return impl_->binds.inState(bind, state);
}

double PlayState::musicTimeNow() const {
  pixie::PxSound* music = PxG::sound && !impl_->silent ? PxG::sound->music.get() : nullptr;
  if (!music) return Conductor::songPosition;
  // The channel's own position is the sound at this moment; the sound's
  // `time` is where it was at the last frame.
  if (music->_channel) return music->_channel->get_position();
  return music->get_time();
}

void PlayState::onKeyPress(prism::KeyboardEvent& event) {
  resolveBinds();
  const int32_t lane = impl_->binds.actionOfKey(event.keyCode, kLanes);
  if (Controls::instance && Controls::instance->controllerMode) return;
  if (PxG::keys && PxG::keys->checkStatus(event.keyCode, PxInputState::JUST_PRESSED)) keyPressed(lane);
}

void PlayState::onKeyRelease(prism::KeyboardEvent& event) {
  resolveBinds();
  const int32_t lane = impl_->binds.actionOfKey(event.keyCode, kLanes);
  if ((!Controls::instance || !Controls::instance->controllerMode) && lane > -1) keyReleased(lane);
}

void PlayState::keyPressed(int32_t key) {
  if (cpuControlled || paused || inCutscene || key < 0 || !playerStrums || key >= playerStrums->length ||
      !generatedMusic || endingSong || (daruverod && daruverod->stunned))
    return;
  Value lane[] = {Value(key)};
  if (scripts.callOnScripts("onKeyPressPre", lane) == ScriptHost::Function_Stop()) return;

  const double saved = Conductor::songPosition;
  if (saved >= 0) Conductor::songPosition = musicTimeNow();
  const bool blocked = laneBlocked(strumsBlocked, key);
  // The hit window is tested at the press's own song position, as the note's
  // update tests it at the frame's: a frame that ran late must not shut a
  // note out of a press that came in time.
  const double pos = Conductor::songPosition, zone = Conductor::safeZoneOffset;
  auto& cands = impl_->candidates;
  cands.clear();
  if (!blocked && notes)
    for (const auto& m : notes->members)
      if (Note* n = noteOf(m.get()); n && n->mustPress && n->noteData == key && !n->isSustainNote &&
                                    NoteField::pressable(*n, pos, zone) && !n->wasGoodHit && !n->blockHit)
        cands.emplace_back(n);
  if (rt::Ref<Note> hit = NoteField::pressTarget(cands, [this](Note* stacked) { invalidateNote(stacked); })) {
    goodNoteHit(hit.get());
  } else if (!ClientPrefs::data->ghostTapping) {
    scripts.callOnScripts("onGhostTap", lane);
    noteMissPress(key);
  }
  if (!keysPressed->contains(Value(key))) keysPressed->push(Value(key));
  impl_->held.pressed(key, pos);
  Conductor::songPosition = saved;

  if (StrumNote* strum = memberAt<StrumNote>(playerStrums.get(), key); strum && !blocked && animName(strum) != "confirm") {
    strum->playAnim("pressed");
    strum->resetAnim = 0;
  }
  scripts.callOnScripts("onKeyPress", lane);
}

void PlayState::keyReleased(int32_t key) {
  if (cpuControlled || !startedCountdown || paused || key < 0 || !playerStrums || key >= playerStrums->length) return;
  Value lane[] = {Value(key)};
  if (scripts.callOnScripts("onKeyReleasePre", lane) == ScriptHost::Function_Stop()) return;
  if (StrumNote* strum = memberAt<StrumNote>(playerStrums.get(), key)) {
    strum->playAnim("static");
    strum->resetAnim = 0;
  }
  scripts.callOnScripts("onKeyRelease", lane);
}

void PlayState::keysCheck() {
  bool held[kLanes], pressedNow[kLanes] = {}, releasedNow[kLanes] = {};
  bool anyHeld = false;
  for (size_t i = 0; i < kLanes; ++i) anyHeld |= held[i] = bindInState(i, PxInputState::PRESSED);
  const bool pad = Controls::instance && Controls::instance->controllerMode;
  bool anyPressed = false, anyReleased = false;
  if (pad)
    for (size_t i = 0; i < kLanes; ++i) {
      anyPressed |= pressedNow[i] = bindInState(i, PxInputState::JUST_PRESSED);
      anyReleased |= releasedNow[i] = bindInState(i, PxInputState::JUST_RELEASED);
    }
  if (pad && anyPressed)
    for (size_t i = 0; i < kLanes; ++i)
      if (pressedNow[i] && !laneBlocked(strumsBlocked, int32_t(i))) keyPressed(int32_t(i));

  const double pos = Conductor::songPosition, zone = Conductor::safeZoneOffset;
  impl_->held.frame(held, pos);
  if (startedCountdown && !inCutscene && !(daruverod && daruverod->stunned) && generatedMusic) {
    if (notes && notes->length > 0) {
      auto& live = impl_->liveNotes;
      live.clear();
      for (const auto& m : notes->members)
        if (Note* n = noteOf(m.get()); n && n->isSustainNote) live.emplace_back(n);
      for (auto& ref : live) {
        Note* n = ref.get();
        if (!liveNote(n) || laneBlocked(strumsBlocked, n->noteData)) continue;
        if (!n->mustPress || n->wasGoodHit || n->blockHit) continue;
        if (n->noteData < 0 || size_t(n->noteData) >= kLanes || !held[n->noteData]) continue;
        if (guitarHeroSustains && !(n->parent && n->parent->wasGoodHit)) continue;
        // A piece whose whole window fell between two checks (a late frame,
        // or the clock put forward to the music) while its key stayed down
        // was held through: it counts as held, not as late.
        // A piece given up with its dropped hold stays given up.
        const bool heldThrough = impl_->held.heldThrough(*n, pos, zone);
        if (!heldThrough && (!n->canBeHit || n->tooLate)) continue;
        n->tooLate = false;
        goodNoteHit(n);
      }
      live.clear();
    }
    if (!anyHeld || endingSong) {
      playerDance();
    } else if (daruverod && daruverod->holdTimer >= 10) {
      // The achievement asks for a sing held 10 s; shorter holds are not worth a look-up.
      static const std::vector<std::string> oversinging = {"oversinging"};
      checkForAchievement(oversinging);
    }
  }

  bool anyBlocked = false;
  for (size_t i = 0; i < kLanes; ++i) anyBlocked |= laneBlocked(strumsBlocked, int32_t(i));
  if ((pad || anyBlocked) && anyReleased)
    for (size_t i = 0; i < kLanes; ++i)
      if (releasedNow[i] || laneBlocked(strumsBlocked, int32_t(i))) keyReleased(int32_t(i));
}

// ---------------------------------------------------------------------------
// Hits
// ---------------------------------------------------------------------------

namespace {

bool hasAnim(const Character* c, const char* name) {
  return c && c->animOffsets && c->animOffsets->exists(Value(name));
}

// The sing animation of a lane: singAnimations[|min(n - 1, lane)|].
const std::string& singAnim(const rt::Ref<rt::Array>& sing, int32_t lane) {
  if (!sing || sing->items.empty()) return kEmpty;
  int32_t i = std::abs(std::min(int32_t(sing->items.size()) - 1, lane));
  if (size_t(i) >= sing->items.size()) return kEmpty;
  const Value& v = sing->items[size_t(i)];
  return v.isString() ? v.asString() : kEmpty;
}

bool isStop(const Value& v) { return v == ScriptHost::Function_Stop(); }

}  // namespace

rt::Value PlayState::noteCallback(const char* name, Note* note, bool absLane) {
  if (scripts.empty() || !note) return ScriptHost::Function_Continue();
  int32_t index = -1;
  if (notes)
    for (size_t i = 0; i < notes->members.size(); ++i)
      if (notes->members[i].get() == note) index = int32_t(i);
  Value lua[] = {Value(index), absLane ? Value(double(std::abs(note->noteData))) : Value(note->noteData),
                 Value(note->noteType.value_or("")), Value(note->isSustainNote)};
  Value tide[] = {Value(note)};
  return scripts.callLuaThenTide(name, lua, tide);
}

void PlayState::goodNoteHit(Note* note) {
  if (!note || note->wasGoodHit || (cpuControlled && note->ignoreNote)) return;
  rt::Ref<Note> keep(note);
  const int32_t lane = int32_t(std::round(std::abs(double(note->noteData))));
  noteCallback("goodNoteHitPre", note);
  note->wasGoodHit = true;

  const double hitVolume = ClientPrefs::data->hitsoundVolume;
  if (hitVolume > 0 && !note->hitsoundDisabled) playSound(note->hitsound, hitVolume);

  if (note->hitCausesMiss) {
    if (!note->noMissAnimation && note->noteType == std::optional<std::string>("Hurt Note") && hasAnim(daruverod.get(), "hurt")) {
      daruverod->playAnim("hurt", true);
      daruverod->specialAnim = true;
    }
    noteMiss(note);
    const bool splashOff = note->noteSplashData && note->noteSplashData->get("disabled").toBool();
    if (!splashOff && !note->isSustainNote) spawnNoteSplashOnNote(note);
    if (!note->isSustainNote) invalidateNote(note);
    return;
  }

  if (!note->noAnimation) {
    const std::string anim = singAnim(singAnimations, note->noteData) + note->animSuffix;
    Character* singer = note->gfNote ? gf.get() : daruverod.get();
    const char* cheer = note->gfNote ? "cheer" : "hey";
    if (singer) {
      singer->playAnim(anim, true);
      singer->holdTimer = 0;
      if (note->noteType == std::optional<std::string>("Hey!") && hasAnim(singer, cheer)) {
        singer->playAnim(cheer, true);
        singer->specialAnim = true;
        singer->heyTimer = 0.6;
      }
    }
  }

  if (!cpuControlled) {
    if (StrumNote* strum = memberAt<StrumNote>(playerStrums.get(), lane)) strum->playAnim("confirm", true);
  } else {
    strumPlayAnim(false, lane, Conductor::stepCrochet * 1.25 / 1000 / playbackRate);
  }
  if (vocals) vocals->set_volume(1);

  if (!note->isSustainNote) {
    board.addCombo();
    popUpScore(note);
  }
  if (!(guitarHeroSustains && note->isSustainNote)) set_health(board.health + note->hitHealth * board.healthGain);
  noteCallback("goodNoteHit", note);
  if (!note->isSustainNote) invalidateNote(note);
}

void PlayState::opponentNoteHit(Note* note) {
  if (!note) return;
  rt::Ref<Note> keep(note);
  noteCallback("opponentNoteHitPre", note, true);
  if (songName != std::optional<std::string>("warmup")) camZooming = true;

  if (note->noteType == std::optional<std::string>("Hey!") && hasAnim(dad.get(), "hey")) {
    dad->playAnim("hey", true);
    dad->specialAnim = true;
    dad->heyTimer = 0.6;
  } else if (!note->noAnimation) {
    const SectionFlags& sec = sectionFlags();
    const bool alt = sec.exists && sec.altAnim && !sec.gfSection;
    const std::string anim = singAnim(singAnimations, note->noteData) + (alt ? std::string("-alt") : note->animSuffix);
    Character* singer = note->gfNote ? gf.get() : dad.get();
    if (singer) {
      singer->playAnim(anim, true);
      singer->holdTimer = 0;
    }
  }
  if (vocals && (!opponentVocals || opponentVocals->get_length() <= 0)) vocals->set_volume(1);
  strumPlayAnim(true, std::abs(note->noteData), Conductor::stepCrochet * 1.25 / 1000 / playbackRate);
  note->hitByOpponent = true;
  noteCallback("opponentNoteHit", note, true);
  if (!note->isSustainNote) invalidateNote(note);
}

void PlayState::strumPlayAnim(bool isDad, int32_t id, double time) {
  if (StrumNote* strum = memberAt<StrumNote>(isDad ? opponentStrums.get() : playerStrums.get(), id)) {
    strum->playAnim("confirm", true);
    strum->resetAnim = time;
  }
}

void PlayState::spawnNoteSplashOnNote(Note* note) { NoteField::splashOnNote(grpNoteSplashes.get(), playerStrums.get(), note); }

void PlayState::spawnNoteSplash(double x, double y, int32_t data, Note* note) {
  NoteField::splashAt(grpNoteSplashes.get(), x, y, data, note);
}

void PlayState::invalidateNote(Note* note) { NoteField::removeNote(notes.get(), note); }

void PlayState::KillNotes() {
  while (notes && notes->length > 0 && !notes->members.empty()) {
    rt::Ref<pixie::PxBasic> first = notes->members.front();
    if (!first) {
      notes->members.erase(notes->members.begin());
      continue;
    }
    first->set_active(false);
    first->set_visible(false);
    if (Note* n = first->as<Note>()) invalidateNote(n);
    else notes->remove(first, true);
  }
  dropQueuedNotes();
  unspawnNotes = rt::make<rt::Array>();
  eventNotes = rt::make<rt::Array>();
}

void PlayState::clearNotesBefore(double time) {
  auto& queue = unspawnNotes->items;
  for (size_t i = queue.size(); i-- > 0;) {
    rt::Ref<Note> n(noteOf(queue[i]));
    if (!n || n->strumTime - 350 >= time) continue;
    n->set_active(false);
    n->set_visible(false);
    n->ignoreNote = true;
    n->kill();
    queue.erase(queue.begin() + ptrdiff_t(i));
    n->destroy();
  }
  if (!notes) return;
  for (size_t i = notes->members.size(); i-- > 0;) {
    if (i >= notes->members.size()) continue;
    Note* n = noteOf(notes->members[i].get());
    if (!n || n->strumTime - 350 >= time) continue;
    n->set_active(false);
    n->set_visible(false);
    n->ignoreNote = true;
    invalidateNote(n);
  }
}

void PlayState::playerDance() {
  if (!daruverod) return;
  const std::string anim = daruverod->getAnimationName();
  const double pitch = PxG::sound && PxG::sound->music ? PxG::sound->music->get_pitch() : 1;
  const double threshold = Conductor::stepCrochet * (0.0011 / (pitch > 0 ? pitch : 1)) * daruverod->singDuration;
  if (daruverod->holdTimer > threshold && startsWith(anim, "sing") && !endsWith(anim, "miss")) daruverod->dance();
}

void PlayState::characterBopper(int32_t beat) {
  // A beat period of 0 or less dances on every beat.
  auto due = [beat](int32_t every) { return every <= 0 || beat % every == 0; };
  if (gf && due(gfSpeed * gf->danceEveryNumBeats) && !startsWith(gf->getAnimationName(), "sing") && !gf->stunned)
    gf->dance();
  if (daruverod && due(daruverod->danceEveryNumBeats) && !startsWith(daruverod->getAnimationName(), "sing") &&
      !daruverod->stunned)
    daruverod->dance();
  if (dad && due(dad->danceEveryNumBeats) && !startsWith(dad->getAnimationName(), "sing") && !dad->stunned)
    dad->dance();
}

// ---------------------------------------------------------------------------
// Misses, health and death
// ---------------------------------------------------------------------------

void PlayState::noteMiss(Note* daNote) {
  if (!daNote) return;
  rt::Ref<Note> keep(daNote);
  if (daNote->mustPress && notes) {
    auto& live = impl_->candidates;
    live.clear();
    for (const auto& m : notes->members)
      if (Note* n = noteOf(m.get()); liveNote(n) && n != daNote && n->mustPress && n->noteData == daNote->noteData &&
                                     n->isSustainNote == daNote->isSustainNote &&
                                     std::abs(n->strumTime - daNote->strumTime) < 1)
        live.emplace_back(n);
    for (auto& n : live) invalidateNote(n.get());
    live.clear();
  }
  noteMissCommon(daNote->noteData, daNote);
  noteCallback("noteMiss", daNote);
}

void PlayState::noteMissPress(int32_t direction) {
  if (ClientPrefs::data->ghostTapping) return;
  noteMissCommon(direction);
  if (PxG::random) playSound("missnote" + std::to_string(PxG::random->int_(1, 3)), PxG::random->float_(0.1, 0.2));
  Value lane[] = {Value(direction)};
  scripts.callOnScripts("noteMissPress", lane);
}

void PlayState::noteMissCommon(int32_t direction, Note* note) {
  double penalty = note ? note->missHealth : 0.05;
  if (note && guitarHeroSustains) {
    auto pieces = [](Note* head) { return head->tail ? head->tail->items : std::vector<Value>(); };
    auto giveUp = [](Note* n) {
      n->missed = true;
      n->ignoreNote = true;
      n->tooLate = true;
      n->canBeHit = false;
    };
    if (!note->parent) {
      if (note->missed) return;
      std::vector<Value> tail = pieces(note);
      if (!tail.empty()) {
        note->set_alpha(0.35);
        for (const Value& v : tail)
          if (Note* piece = noteOf(v)) {
            piece->set_alpha(0.35);
            giveUp(piece);
          }
        note->missed = true;
        note->canBeHit = false;
        penalty *= double(tail.size() + 1);
      }
    } else {
      if (note->missed) return;
      Note* head = note->parent.get();
      if (head->wasGoodHit && head->tail && !head->tail->items.empty())
        for (const Value& v : pieces(head))
          if (Note* piece = noteOf(v); piece && piece != note) giveUp(piece);
    }
  }

  if (instakillOnMiss) {
    if (vocals) vocals->set_volume(0);
    if (opponentVocals) opponentVocals->set_volume(0);
    doDeathCheck(true);
  }
  const int32_t lastCombo = board.countMiss(practiceMode, endingSong);
  set_health(board.health - penalty * board.healthLoss);
  RecalculateRating(true);

  const SectionFlags& sec = sectionFlags();
  Character* who = (note && note->gfNote) || (sec.exists && sec.gfSection) ? gf.get() : daruverod.get();
  if (who && !(note && note->noMissAnimation) && who->hasMissAnimations) {
    who->playAnim(singAnim(singAnimations, direction) + "miss" + (note ? note->animSuffix : std::string()), true);
    if (who != gf.get() && lastCombo > 5 && hasAnim(gf.get(), "sad")) {
      gf->playAnim("sad");
      gf->specialAnim = true;
    }
  }
  if (vocals) vocals->set_volume(0);
}

double PlayState::set_health(double value) {
  board.health = value;
  Bar* bar = healthBar.get();
  if (!iconsAnimations || !bar || !bar->enabled || !bar->valueFunction) return board.health;
  Value v = bar->valueFunction->call({});
  double shown = v.isNumber() ? v.toFloat() : 0;
  const Value* lo = bar->bounds ? bar->bounds->getPtr("min") : nullptr;
  const Value* hi = bar->bounds ? bar->bounds->getPtr("max") : nullptr;
  const double min = lo && lo->isNumber() ? lo->toFloat() : 0;
  const double max = hi && hi->isNumber() ? hi->toFloat() : 1;
  if (lo && lo->isNumber()) shown = std::max(shown, min);
  if (hi && hi->isNumber()) shown = std::min(shown, max);
  const double percent = max != min ? (shown - min) / (max - min) * 100 : 0;
  bar->set_percent(percent);
  auto frame = [](HealthIcon* icon, bool losing) {
    if (icon && icon->animation && icon->animation->_curAnim) icon->animation->_curAnim->set_curFrame(losing ? 1 : 0);
  };
  frame(iconP1.get(), percent < 20);
  frame(iconP2.get(), percent > 80);
  return board.health;
}

bool PlayState::doDeathCheck(bool skipHealthCheck) {
  if (!(((skipHealthCheck && instakillOnMiss) || board.health <= 0) && !practiceMode && !isDead)) return false;
  if (isStop(scripts.callOnScripts("onGameOver", {}, true))) return false;
  PxG::animationTimeScale = 1;
  if (daruverod) daruverod->stunned = true;
  deathCounter++;
  paused = true;
  if (auto* video = videoCutscene.objectAs<pixie::PxBasic>()) video->destroy();
  videoCutscene = Value();
  if (vocals) vocals->stop();
  if (opponentVocals) opponentVocals->stop();
  if (PxG::sound && PxG::sound->music) PxG::sound->music->stop();
  persistentUpdate = false;
  persistentDraw = false;
  if (pixie::PxTimer::globalManager) pixie::PxTimer::globalManager->clear();
  if (pixie::PxTween::globalManager) pixie::PxTween::globalManager->clear();
  modchartTimers->clear();
  modchartTweens->clear();
  openGameOver();
  if (autoUpdateRPC)
    DiscordClient::changePresence("Game Over - " + detailsText, presenceState(),
                                  iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt);
  isDead = true;
  return true;
}

// ---------------------------------------------------------------------------
// Judgement pop-ups, rating and score text
// ---------------------------------------------------------------------------

namespace {

struct PopUpImages {
  std::string prefix, suffix;
};

PopUpImages popUpImages() {
  const std::string& ui = PlayStateLink::stageUI;
  PopUpImages p;
  if (ui != "normal") {
    p.prefix = ui + "UI/";
    if (PlayStateLink::isPixelStage()) p.suffix = "-pixel";
  }
  return p;
}

rt::Ref<pixie::PxSprite> popUpSprite(const rt::Ref<pixie::PxGraphic>& g) {
  auto s = rt::make<pixie::PxSprite>();
  if (g) s->loadGraphic(Value(g));
  return s;
}

rt::Ref<pixie::PxSprite> popUpSprite(const std::string& key) { return popUpSprite(Paths::image(key)); }

}  // namespace

void PlayState::popUpScore(Note* note) {
  if (!note) return;
  const double error = std::abs(note->strumTime - Conductor::songPosition + ClientPrefs::data->ratingOffset);
  if (vocals) vocals->set_volume(1);
  if (!ClientPrefs::data->comboStacking && comboGroup && comboGroup->group && comboGroup->group->length > 0) {
    auto& members = comboGroup->group->members;
    while (!members.empty()) {
      rt::Ref<pixie::PxBasic> m = members.back();
      members.pop_back();
      if (m) m->destroy();
    }
    comboGroup->group->length = 0;
  }
  const double placement = PxG::width * 0.35;

  rt::Ref<Rating> rating = Conductor::judgeNote(board.ratingsData, error / playbackRate);
  if (!rating) return;
  note->ratingMod = rating->ratingMod;
  const bool recount = board.countHit(*rating, note->ratingDisabled, !practiceMode && !cpuControlled);
  note->rating = rating->name;
  if (rating->noteSplash && !(note->noteSplashData && note->noteSplashData->get("disabled").toBool()))
    spawnNoteSplashOnNote(note);
  if (recount) RecalculateRating(false);

  const PopUpImages img = popUpImages();
  const bool pixel = get_isPixelStage();
  const bool smooth = PlayStateLink::stageUI != "normal" ? !pixel : ClientPrefs::data->antialiasing;
  const bool hideHud = ClientPrefs::data->hideHud;
  const double rate = playbackRate;

  rt::Ref<pixie::PxSprite> judgement = popUpSprite(ratingArt(*rating));
  judgement->screenCenter();
  PopUpMotion::rating(*judgement, placement, rate, !hideHud && board.showRating);
  judgement->set_antialiasing(smooth);

  if (!impl_->comboLooked) {
    impl_->comboLooked = true;  // loaded on its first use only
    impl_->comboArt = Paths::image(img.prefix + "combo" + img.suffix);
  }
  rt::Ref<pixie::PxSprite> label = popUpSprite(impl_->comboArt);
  label->screenCenter();
  PopUpMotion::combo(*label, placement, rate, !hideHud && board.showCombo);
  label->set_antialiasing(smooth);

  comboGroup->add(judgement);
  const double popScale = pixel ? PlayStateLink::daPixelZoom * 0.85 : 0.7;
  judgement->setGraphicSize(std::floor(judgement->width * popScale));
  label->setGraphicSize(std::floor(label->width * popScale));
  label->updateHitbox();
  judgement->updateHitbox();
  if (board.showCombo) comboGroup->add(label);

  const double beat = Conductor::crochet;
  double lastX = 0;
  // The options name their kind, so that the tween does not add it to them.
  if (impl_->fadeOut.isNull()) {
    const Value oneShot{int32_t(pixie::PxTween::ONESHOT)};
    impl_->fadeOut = rt::record({{"alpha", Value(0.0)}});
    impl_->judgementFade = rt::record({{"type", oneShot}, {"startDelay", Value(0.0)}});
    // A digit goes with its fade: the tween hands itself to the callback.
    impl_->digitFade = rt::record({{"type", oneShot},
                                   {"startDelay", Value(0.0)},
                                   {"onComplete", Value(rt::fn([](rt::Args a) {
                                      auto* t = a.empty() ? nullptr : a[0].objectAs<pixie::VarTween>();
                                      if (auto* d = t ? t->_object.objectAs<pixie::PxBasic>() : nullptr) d->destroy();
                                      return Value();
                                    }))}});
    impl_->labelFade = rt::record({{"type", oneShot}, {"startDelay", Value(0.0)}, {"onComplete", Value()}});
  }
  const Value& fade = impl_->fadeOut;
  impl_->digitFade.set("startDelay", Value(beat * 0.002 / rate));
  const std::vector<int32_t> digits = RatingText::comboDigits(board.combo);
  for (size_t i = 0; i < digits.size(); ++i) {
    rt::Ref<pixie::PxGraphic>& art = impl_->digitArt[size_t(digits[i])];
    if (!art) art = Paths::image(img.prefix + "num" + std::to_string(digits[i]) + img.suffix);
    rt::Ref<pixie::PxSprite> d = popUpSprite(art);
    d->screenCenter();
    PopUpMotion::digit(*d, placement, i, rate, !hideHud);
    d->setGraphicSize(std::floor(d->width * (pixel ? PlayStateLink::daPixelZoom : 0.5)));
    d->updateHitbox();
    d->set_antialiasing(smooth);
    if (board.showComboNum) comboGroup->add(d);
    pixie::PxTween::tween(Value(d), fade, 0.2 / rate, impl_->digitFade);
    lastX = std::max(lastX, d->x);
  }
  label->x = lastX + 50;
  impl_->judgementFade.set("startDelay", Value(beat * 0.001 / rate));
  pixie::PxTween::tween(Value(judgement), fade, 0.2 / rate, impl_->judgementFade);
  impl_->labelFade.set("startDelay", Value(beat * 0.002 / rate));
  impl_->labelFade.set("onComplete", Value(rt::fn([label, judgement](rt::Args) {
                         label->destroy();
                         judgement->destroy();
                         return Value();
                       })));
  pixie::PxTween::tween(Value(label), fade, 0.2 / rate, impl_->labelFade);
  impl_->labelFade.set("onComplete", Value());  // the record does not keep the pop-up alive
}

void PlayState::cachePopUpScore() {
  const PopUpImages img = popUpImages();
  for (const rt::Ref<Rating>& r : board.ratingsData)
    if (r) ratingArt(*r);
  for (int32_t i = 0; i < 10; ++i) impl_->digitArt[i] = Paths::image(img.prefix + "num" + std::to_string(i) + img.suffix);
}

const rt::Ref<pixie::PxGraphic>& PlayState::ratingArt(const Rating& rating) {
  for (const auto& [image, art] : impl_->ratingArt)
    if (image == rating.image) return art;
  const PopUpImages img = popUpImages();
  impl_->ratingArt.emplace_back(rating.image, Paths::image(img.prefix + rating.image + img.suffix));
  return impl_->ratingArt.back().second;
}

void PlayState::RecalculateRating(bool badHit) {
  scripts.setOnScripts("score", Value(board.songScore));
  scripts.setOnScripts("misses", Value(board.songMisses));
  scripts.setOnScripts("hits", Value(board.songHits));
  scripts.setOnScripts("combo", Value(board.combo));
  rt::Value answer = scripts.callOnScripts("onRecalculateRating", {}, true);
  if (!isStop(answer)) {
    board.recalculate(*ratingStuff);
    if (fullComboFunction) fullComboFunction->call({});
  }
  if (updateScore) {
    Value a[] = {Value(badHit)};
    updateScore->call(a);
  }
  if (!scripts.empty()) {
    scripts.setOnScripts("rating", Value(board.ratingPercent));
    scripts.setOnScripts("ratingName", Value(board.ratingName));
    scripts.setOnScripts("ratingFC", board.ratingFC ? Value(*board.ratingFC) : Value());
  }
}

void PlayState::__default_fullComboFunction() {
  board.updateFullCombo();
}

void PlayState::__default_updateScore(bool miss) {
  Value missArg[] = {Value(miss)};
  if (isStop(scripts.callOnScripts("preUpdateScore", missArg, true))) return;
  if (scoreTxt) {
    RatingText::scoreLineInto(ClientPrefs::data->ui, board.line(instakillOnMiss), impl_->scoreLine);
    impl_->scoreLine += '\n';
    scoreTxt->set_text(impl_->scoreLine);
  }
  if (!miss && !cpuControlled) doScoreBop();
  scripts.callOnScripts("onUpdateScore", missArg);
}

void PlayState::doScoreBop() {
  if (!ClientPrefs::data->scoreZoom || !scoreTxt) return;
  if (scoreTxtTween) scoreTxtTween->cancel();
  scoreTxt->scale->x = 1.075;
  scoreTxt->scale->y = 1.075;
  heldTween(&PlayState::scoreTxtTween, Value(scoreTxt->scale.ref()),
            rt::record({{"x", Value(1.0)}, {"y", Value(1.0)}}), 0.2, nullptr);
}

rt::Ref<pixie::PxTween> PlayState::heldTween(rt::Ref<pixie::PxTween> PlayState::*slot, const rt::Value& target,
                                             const rt::Value& values, double duration,
                                             rt::Ref<rt::Function> ease) {
  std::weak_ptr<PlayState*> weak = impl_->self;
  Value options = rt::record({{"onComplete", Value(rt::fn([weak, slot](rt::Args) {
                                 if (auto p = weak.lock(); p && *p) (**p).*slot = nullptr;
                                 return Value();
                               }))}});
  if (ease) options.set("ease", Value(ease));
  return this->*slot = pixie::PxTween::tween(target, values, duration, options);
}

void PlayState::__default_updateIconsScale(double elapsed) {
  const double k = std::exp(-elapsed * 9 * playbackRate);
  for (HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
    if (!icon) continue;
    const double m = 1 + (icon->scale->x - 1) * k;
    icon->scale->set(m, m);
    icon->updateHitbox();
  }
}

void PlayState::__default_updateIconsPosition() {
  if (!healthBar) return;
  const double center = healthBar->barCenter;
  if (iconP1) iconP1->x = center + (150 * iconP1->scale->x - 150) / 2 - 26;
  if (iconP2) iconP2->x = center - (150 * iconP2->scale->x) / 2 - 52;
}

// ---------------------------------------------------------------------------
// Countdown
// ---------------------------------------------------------------------------

namespace {

// The three count-in images of a stage look.
std::vector<std::string> countdownImages() {
  const std::string& ui = PlayStateLink::stageUI;
  if (ui == "normal") return {"ready", "set", "go"};
  if (ui == "pixel") return {ui + "UI/ready-pixel", ui + "UI/set-pixel", ui + "UI/date-pixel"};
  return {ui + "UI/ready", ui + "UI/set", ui + "UI/go"};
}

}  // namespace

bool PlayState::startCountdown() {
  if (startedCountdown) {
    scripts.callOnScripts("onStartCountdown");
    return false;
  }
  seenCutscene = true;
  inCutscene = false;
  if (isStop(scripts.callOnScripts("onStartCountdown", {}, true))) return true;
  if (skipCountdown || startOnTime > 0) skipArrowStartTween = true;
  generateStaticArrows(0);
  generateStaticArrows(1);
  if (!scripts.empty()) {
    auto publish = [this](pixie::PxTypedGroup* row, const char* side) {
      for (size_t i = 0; row && i < row->members.size(); ++i)
        if (auto* s = row->members[i] ? row->members[i]->as<StrumNote>() : nullptr) {
          scripts.setOnScripts(std::string("default") + side + "StrumX" + std::to_string(i), Value(s->x));
          scripts.setOnScripts(std::string("default") + side + "StrumY" + std::to_string(i), Value(s->y));
        }
    };
    publish(playerStrums.get(), "Player");
    publish(opponentStrums.get(), "Opponent");
  }
  startedCountdown = true;
  Conductor::songPosition = -Conductor::crochet * 5;
  scripts.setOnScripts("startedCountdown", Value(true));
  scripts.callOnScripts("onCountdownStarted");

  if (startOnTime > 0) {
    clearNotesBefore(startOnTime);
    setSongTime(startOnTime - 350);
    return true;
  }
  if (skipCountdown) {
    setSongTime(0);
    return true;
  }
  moveCameraSection();
  impl_->countdownTick = 0;
  std::weak_ptr<PlayState*> weak = impl_->self;
  startTimer = rt::make<pixie::PxTimer>();
  startTimer->start(Conductor::crochet / 1000 / playbackRate, [weak](pixie::PxTimer& t) {
    if (auto p = weak.lock(); p && *p) (*p)->countdownTick(t);
  }, 5);
  return true;
}

void PlayState::countdownTick(pixie::PxTimer& timer) {
  characterBopper(timer.get_loopsLeft());
  const std::vector<std::string> images = countdownImages();
  const bool antialias = ClientPrefs::data->antialiasing && !get_isPixelStage();
  const int32_t n = impl_->countdownTick;
  Countdown tick = Countdown::START;
  switch (n) {
    case 0:
      playSound("intro3" + introSoundsSuffix, 0.6);
      tick = Countdown::THREE;
      break;
    case 1:
      countdownReady = createCountdownSprite(images[0], antialias);
      playSound("intro2" + introSoundsSuffix, 0.6);
      tick = Countdown::TWO;
      break;
    case 2:
      countdownSet = createCountdownSprite(images[1], antialias);
      playSound("intro1" + introSoundsSuffix, 0.6);
      tick = Countdown::ONE;
      break;
    case 3:
      countdownGo = createCountdownSprite(images[2], antialias);
      playSound("introGo" + introSoundsSuffix, 0.6);
      tick = Countdown::GO;
      break;
    default:
      break;
  }
  const bool opponentRow = ClientPrefs::data->opponentStrums, middle = ClientPrefs::data->middleScroll;
  if (notes)
    for (const auto& m : notes->members)
      if (Note* note = noteOf(m.get()); liveNote(note) && (opponentRow || note->mustPress)) {
        note->copyAlpha = false;
        note->set_alpha(note->multAlpha);
        if (middle && !note->mustPress) note->set_alpha(note->alpha * 0.35);
      }
  stagesFunc([tick, n](BaseStage& stage) { stage.countdownTick(tick, n); });
  if (!scripts.empty()) {
    Value lua[] = {Value(n)};
    Value tide[] = {rt::ValueTraits<Countdown>::to(tick), Value(n)};
    scripts.callOnLuas("onCountdownTick", lua);
    scripts.callOnTideScript("onCountdownTick", tide);
  }
  impl_->countdownTick = n + 1;
}

rt::Ref<pixie::PxSprite> PlayState::createCountdownSprite(const std::string& image, bool antialias) {
  auto spr = popUpSprite(image);
  spr->set_cameras(rt::make<rt::Array>(std::vector<Value>{Value(camHUD)}));
  spr->scrollFactor->set(0, 0);
  spr->updateHitbox();
  if (get_isPixelStage()) spr->setGraphicSize(std::floor(spr->width * PlayStateLink::daPixelZoom));
  spr->screenCenter();
  spr->set_antialiasing(antialias);
  int32_t at = -1;
  for (size_t i = 0; i < members.size(); ++i)
    if (members[i].get() == noteGroup.get()) at = int32_t(i);
  insert(at < 0 ? int32_t(members.size()) : at, spr);
  std::weak_ptr<PlayState*> weak = impl_->self;
  pixie::PxTween::tween(Value(spr), rt::record({{"alpha", Value(0.0)}}), Conductor::crochet / 1000,
                        rt::record({{"ease", Value(pixie::PxEase::func(&pixie::PxEase::cubeInOut))},
                                    {"onComplete", Value(rt::fn([weak, spr](rt::Args) {
                                       if (auto p = weak.lock(); p && *p) (*p)->remove(spr);
                                       spr->destroy();
                                       return Value();
                                     }))}}));
  return spr;
}

void PlayState::cacheCountdown() {
  for (const std::string& image : countdownImages()) Paths::image(image);
  for (const char* s : {"intro3", "intro2", "intro1", "introGo"}) Paths::sound(s + introSoundsSuffix);
}

// ---------------------------------------------------------------------------
// Camera and beat reactions
// ---------------------------------------------------------------------------

void PlayState::readChartShape() {
  const Value& song = PlayStateLink::SONG;
  Value sections = song.get("notes");
  impl_->sections = sections.isArray() ? rt::Ref<rt::Array>(sections.asArray()) : nullptr;
  impl_->flagsSection = std::numeric_limits<int32_t>::min();
  impl_->needsVoices = song.get("needsVoices").toBool();
  Value bpm = song.get("bpm");
  impl_->chartCrochet = 60 / (bpm.isNumber() && bpm.toFloat() > 0 ? bpm.toFloat() : 100) * 1000;
}

rt::Value PlayState::chartSection(int32_t index) const {
  if (!impl_->sections || index < 0 || size_t(index) >= impl_->sections->size()) return Value();
  const Value& s = impl_->sections->items[size_t(index)];
  return s.isRecord() || s.isObject() ? s : Value();
}

const PlayState::SectionFlags& PlayState::sectionFlags() {
  Value s = chartSection(curSection);
  if (curSection != impl_->flagsSection || s.asObject() != impl_->flagsOf) {
    impl_->flagsSection = curSection;
    impl_->flagsOf = s.asObject();
    impl_->flags = SectionFlags{!s.isNull(), sectionFlag(s, "mustHitSection"), sectionFlag(s, "gfSection"),
                                sectionFlag(s, "altAnim")};
  }
  return impl_->flags;
}

void PlayState::moveCameraSection(std::optional<int32_t> sec) {
  int32_t index = std::max(0, sec.value_or(curSection));
  Value section = chartSection(index);
  if (section.isNull()) return;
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
  camFollow->setPosition(mid->x - 100 - (at(daruverod->cameraPosition, 0) - at(daruverodCameraOffset, 0)),
                         mid->y - 100 + at(daruverod->cameraPosition, 1) + at(daruverodCameraOffset, 1));
  warmupZoom(1);
}

void PlayState::tweenCamIn() { warmupZoom(1.3); }

void PlayState::warmupZoom(double zoom) {
  if (songName != std::optional<std::string>("warmup") || cameraTwn || !PxG::camera || PxG::camera->zoom == zoom) return;
  heldTween(&PlayState::cameraTwn, Value(PxG::camera), rt::record({{"zoom", Value(zoom)}}),
            Conductor::stepCrochet * 4 / 1000, pixie::PxEase::func(&pixie::PxEase::elasticInOut));
}

void PlayState::stepHit() {
  if (impl_->needsVoices && !impl_->silent && PxG::sound && PxG::sound->music &&
      PxG::sound->music->get_time() >= -ClientPrefs::data->noteOffset) {
    const double expected = Conductor::songPosition - Conductor::offset;
    const double tolerance = 20 * playbackRate;
    auto drifts = [&](pixie::PxSound* s, bool needLength) {
      return s && (!needLength || s->get_length() > 0) && std::abs(s->get_time() - expected) > tolerance;
    };
    if (drifts(PxG::sound->music.get(), false) || drifts(vocals.get(), true) || drifts(opponentVocals.get(), true))
      resyncVocals();
  }
  MusicBeatState::stepHit();
  if (curStep == lastStepHit) return;
  lastStepHit = curStep;
  if (!scripts.empty()) {
    scripts.setOnScripts("curStep", Value(curStep));
    scripts.callOnScripts("onStepHit");
  }
}

void PlayState::beatHit() {
  if (lastBeatHit >= curBeat) return;
  if (generatedMusic && notes) {
    const int32_t order = ClientPrefs::data->downScroll ? pixie::PxSort::ASCENDING : pixie::PxSort::DESCENDING;
    notes->sort([](int32_t o, pixie::PxBasic* a, pixie::PxBasic* b) {
      auto* x = a ? a->as<pixie::PxObject>() : nullptr;
      auto* y = b ? b->as<pixie::PxObject>() : nullptr;
      if (!x || !y) return 0;
      return pixie::PxSort::byY(o, x, y);
    }, order);
  }
  for (HealthIcon* icon : {iconP1.get(), iconP2.get()})
    if (icon) {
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
    if (camZooming && PxG::camera && PxG::camera->zoom < 1.35 && ClientPrefs::data->camZooms) {
      PxG::camera->set_zoom(PxG::camera->zoom + 0.015 * camZoomingMult);
      if (camHUD) camHUD->set_zoom(camHUD->zoom + 0.03 * camZoomingMult);
    }
    if (sectionFlag(section, "changeBPM")) {
      Value bpm = section.get("bpm");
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
  MusicBeatState::sectionHit();
  if (!scripts.empty()) {
    scripts.setOnScripts("curSection", Value(curSection));
    scripts.callOnScripts("onSectionHit");
  }
}

// ---------------------------------------------------------------------------
// Chart events
// ---------------------------------------------------------------------------

void PlayState::eventPushed(EventNoteRecord* event) {
  if (!event) return;
  eventPushedUnique(event);
  Value name(event->event);
  if (eventsPushed && eventsPushed->contains(name)) return;
  rt::Ref<EventNoteRecord> keep(event);
  stagesFunc([&keep](BaseStage& stage) { stage.eventPushed(Value(keep)); });
  if (eventsPushed) eventsPushed->push(name);
}

void PlayState::eventPushedUnique(EventNoteRecord* event) {
  if (!event) return;
  rt::Ref<EventNoteRecord> keep(event);
  const std::string v1 = EventNoteRecord::text(event->value1), v2 = EventNoteRecord::text(event->value2);
  if (event->event == "Change Character") {
    int32_t side = EventValues::preloadSide(v1);
    if (side != EventValues::kNoSide && !v2.empty()) addCharacterToList(v2, side);
  } else if (event->event == "Play Sound") {
    Paths::sound(v1);
  }
  stagesFunc([&keep](BaseStage& stage) { stage.eventPushedUnique(Value(keep)); });
}

double PlayState::eventEarlyTrigger(EventNoteRecord* event) {
  if (!event) return 0;
  if (!scripts.empty()) {
    Value args[] = {Value(event->event), event->value1, event->value2, Value(event->strumTime)};
    const Value zero[] = {Value(0)};
    Value result = scripts.callOnScripts("eventEarlyTrigger", args, true, {}, zero);
    if (!result.isNull() && result != ScriptHost::Function_Continue()) {
      double n = result.isNumber() ? result.toFloat() : rt::number::parseFloat(result.toString());
      if (std::isfinite(n) && n != 0) return n;
    }
  }
  return EventValues::earlyTrigger(event->event);
}

void PlayState::checkEventNote() {
  while (eventNotes && !eventNotes->items.empty()) {
    rt::Ref<EventNoteRecord> next(eventNotes->items.front().objectAs<EventNoteRecord>());
    if (!next) {
      eventNotes->items.erase(eventNotes->items.begin());  // something else a script put in the list
      continue;
    }
    if (Conductor::songPosition < next->strumTime) return;
    triggerEvent(next->event, EventNoteRecord::text(next->value1), EventNoteRecord::text(next->value2),
                 next->strumTime);
    auto& items = eventNotes->items;
    auto it = std::find_if(items.begin(), items.end(), [&](const Value& v) { return v.asObject() == next.get(); });
    if (it != items.end()) items.erase(it);
  }
}

void PlayState::triggerEvent(const std::string& eventName, const std::string& value1, const std::string& value2,
                             double strumTime) {
  std::optional<double> f1 = EventValues::number(value1), f2 = EventValues::number(value2);
  if (EventValues::isBuiltIn(eventName) && !builtInEvent(eventName, value1, value2, f1, f2))
    RT_TRACE("Chart event \"" + eventName + "\" at " + rt::floatToString(strumTime) + " ms skipped: its values (\"" +
             value1 + "\", \"" + value2 + "\") are not what it needs");
  stagesFunc([&](BaseStage& stage) { stage.eventCalled(eventName, value1, value2, f1, f2, strumTime); });
  if (!scripts.empty()) {
    Value args[] = {Value(eventName), Value(value1), Value(value2), Value(strumTime)};
    scripts.callOnScripts("onEvent", args);
  }
}

namespace {

using EV = EventValues;

// What a text value spells: a number, true or false, else the text itself.
Value textValue(const std::string& text) {
  const std::string t = rt::StringTools::trim(text);
  if (t == "true") return Value(true);
  if (t == "false") return Value(false);
  char* end = nullptr;
  const double n = t.empty() ? 0 : std::strtod(t.c_str(), &end);
  if (end && *end == '\0' && std::isfinite(n)) return Value(n);
  return Value(text);
}

// Plays an event animation that the dance must not cut short.
void holdAnimation(Character* c, const std::string& anim, double hold) {
  c->playAnim(anim, true);
  c->specialAnim = true;
  c->heyTimer = hold;
}

}  // namespace

bool PlayState::builtInEvent(const std::string& name, const std::string& value1, const std::string& value2,
                             std::optional<double>& f1, std::optional<double>& f2) {
  pixie::PxCamera* cam = PxG::camera.get();
  if (name == "Hey!") {
    if (EV::unreadable(value2)) return false;
    const EV::Hey who = EV::heyTarget(value1);
    if (!f2 || *f2 <= 0) f2 = 0.6;
    if (who != EV::Hey::PlayerOnly) {
      if (dad && startsWith(dad->curCharacter, "gf")) holdAnimation(dad.get(), "cheer", *f2);
      else if (gf) holdAnimation(gf.get(), "cheer", *f2);
    }
    if (who != EV::Hey::PartnerOnly && daruverod) holdAnimation(daruverod.get(), "hey", *f2);
  } else if (name == "Set GF Speed") {
    if (EV::unreadable(value1)) return false;
    if (!f1 || *f1 < 1) f1 = 1;
    gfSpeed = int32_t(std::min(EV::roundHalfUp(*f1), 1e9));
  } else if (name == "Add Camera Zoom") {
    if (EV::unreadable(value1) || EV::unreadable(value2)) return false;
    if (ClientPrefs::data->camZooms && cam && cam->zoom < 1.35) {
      if (!f1) f1 = 0.015;
      if (!f2) f2 = 0.03;
      cam->set_zoom(cam->zoom + *f1);
      if (camHUD) camHUD->set_zoom(camHUD->zoom + *f2);
    }
  } else if (name == "Play Animation") {
    const int32_t side = EV::playAnimationSide(value2);
    const std::string who = EV::lowerTrim(value2);
    if (who != "bf" && who != "daruverod" && who != "gf" && who != "partner" && !f2) f2 = 0;
    Character* c = side == EV::kPlayer ? daruverod.get() : side == EV::kPartner ? gf.get() : dad.get();
    if (c) {
      c->playAnim(value1, true);
      c->specialAnim = true;
    }
  } else if (name == "Camera Follow Pos") {
    if (EV::unreadable(value1) || EV::unreadable(value2)) return false;
    if (camFollow) {
      isCameraOnForcedPos = false;
      if (f1 || f2) {
        isCameraOnForcedPos = true;
        if (!f1) f1 = 0;
        if (!f2) f2 = 0;
        camFollow->x = *f1;
        camFollow->y = *f2;
      }
    }
  } else if (name == "Alt Idle Animation") {
    const int32_t side = EV::altIdleSide(value1);
    Character* c = side == EV::kPlayer ? daruverod.get() : side == EV::kPartner ? gf.get() : dad.get();
    if (c) {
      c->idleSuffix = value2;
      c->recalculateDanceIdle();
    }
  } else if (name == "Screen Shake") {
    const EV::Shake game = EV::shake(value1), hud = EV::shake(value2);
    if (!game.readable || !hud.readable) return false;
    if (game.shakes() && camGame) camGame->shake(game.intensity, game.duration);
    if (hud.shakes() && camHUD) camHUD->shake(hud.intensity, hud.duration);
  } else if (name == "Change Character") {
    const int32_t side = EV::changeSide(value1);
    if (side != EV::kNoSide && !value2.empty()) changeCharacter(side, value2);
    reloadHealthBarColors();
  } else if (name == "Change Scroll Speed") {
    if (songSpeedType == "constant") return true;
    if (EV::unreadable(value1) || EV::unreadable(value2)) return false;
    if (!f1) f1 = 1;
    if (!f2) f2 = 0;
    Value chartSpeed = PlayStateLink::songValue("speed");
    const double target = (chartSpeed.isNumber() ? chartSpeed.toFloat() : 1) * gameplayNumber("scrollspeed", 1) * *f1;
    if (*f2 <= 0) {
      set_songSpeed(target);
    } else {
      heldTween(&PlayState::songSpeedTween, Value(this), rt::record({{"songSpeed", Value(target)}}),
                *f2 / playbackRate, pixie::PxEase::func(&pixie::PxEase::linear));
    }
  } else if (name == "Set Property") {
    try {
      std::vector<std::string> path = rt::StringTools::split(value1, ".");
      Value target(this);
      for (size_t i = 0; i + 1 < path.size(); ++i) {
        if (i == 0 && variables->exists(Value(path[0]))) target = variables->get(Value(path[0]));
        else target = rt::reflect::getProperty(target, path[i]);
        if (target.isNull()) throw rt::Exception("Null object reference: " + path[i] + " of " + value1);
      }
      const std::string& field = path.empty() ? value1 : path.back();
      if (path.size() <= 1 && variables->exists(Value(field))) {
        variables->set(Value(field), Value(value2));
      } else {
        try {
          rt::reflect::setProperty(target, field, Value(value2));
        } catch (const rt::Exception&) {
          // Fields here are typed: a number or truth value written as text is
          // given as what it spells; anything else keeps the first error.
          Value typed = textValue(value2);
          if (typed.isString()) throw;
          rt::reflect::setProperty(target, field, typed);
        }
      }
    } catch (const std::exception& e) {
      addTextToDebug("ERROR (\"Set Property\" Event) - " + ScriptDispatch::firstLine(e.what()), kRed);
    }
  } else if (name == "Play Sound") {
    if (EV::unreadable(value2)) return false;
    if (!f2) f2 = 1;
    playSound(value1, *f2);
  }
  return true;
}

void PlayState::changeCharacter(int32_t side, const std::string& name) {
  auto swap = [&](rt::Ref<Character>& slot, rt::Ref<rt::StringMap>& map, int32_t type) -> bool {
    if (!slot || slot->curCharacter == name) return false;
    if (!map->exists(Value(name))) addCharacterToList(name, type);
    Character* next = map->get(Value(name)).objectAs<Character>();
    if (!next) return false;
    const double alpha = slot->alpha;
    slot->set_alpha(0.00001);
    slot = next;
    slot->set_alpha(alpha);
    return true;
  };
  auto isPartner = [](const Character* c) { return c && (startsWith(c->curCharacter, "gf-") || c->curCharacter == "gf"); };
  switch (side) {
    case EV::kPlayer:
      if (swap(daruverod, daruverodMap, 0) && iconP1) iconP1->changeIcon(daruverod->healthIcon.value_or("face"));
      if (daruverod) scripts.setOnScripts("daruverodName", Value(daruverod->curCharacter));
      break;
    case EV::kOpponent: {
      const bool wasPartner = isPartner(dad.get());
      if (swap(dad, dadMap, 1)) {
        if (gf) {
          if (!isPartner(dad.get()) && wasPartner) gf->set_visible(true);
          if (isPartner(dad.get())) gf->set_visible(false);
        }
        if (iconP2) iconP2->changeIcon(dad->healthIcon.value_or("face"));
      }
      if (dad) scripts.setOnScripts("dadName", Value(dad->curCharacter));
      break;
    }
    case EV::kPartner:
      if (!gf) break;
      swap(gf, gfMap, 2);
      scripts.setOnScripts("gfName", Value(gf->curCharacter));
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Characters
// ---------------------------------------------------------------------------

void PlayState::addCharacterToList(const std::string& newCharacter, int32_t type) {
  auto load = [&](rt::Ref<rt::StringMap>& map, rt::Ref<pixie::PxSpriteGroup>& group, bool player, bool gfCheck) {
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
      if (gf) load(gfMap, gfGroup, false, false);
      break;
    default: break;
  }
}

void PlayState::startCharacterPos(Character* character, bool gfCheck) {
  if (!character) return;
  if (gfCheck && startsWith(character->curCharacter, "gf")) {
    character->setPosition(GF_X, GF_Y);
    character->scrollFactor->set(0.95, 0.95);
    character->danceEveryNumBeats = 2;
  }
  character->x += at(character->positionArray, 0);
  character->y += at(character->positionArray, 1);
}

void PlayState::startCharacterScripts(const std::string& name) {
  const std::string lua = ScriptDispatch::findScript("characters/" + name + ".lua");
  if (!lua.empty()) {
    bool running = false;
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
  healthBar->setColors(dad ? opaque(dad->healthColorArray) : int32_t(0xFF000000),
                       daruverod ? opaque(daruverod->healthColorArray) : int32_t(0xFF000000));
}

// ---------------------------------------------------------------------------
// Song start, timing and end
// ---------------------------------------------------------------------------

void PlayState::startSong() {
  startingSong = false;
  std::weak_ptr<PlayState*> weak = impl_->self;
  if (PxG::sound && !impl_->silent) {
    if (inst && inst->_sound) PxG::sound->playMusic(Value(inst->_sound), 1, false);
    if (pixie::PxSound* music = PxG::sound->music.get()) {
      music->set_pitch(playbackRate);
      music->onComplete = rt::fn([weak](rt::Args) {
        if (auto p = weak.lock(); p && *p) (*p)->finishSong();
        return Value();
      });
    }
  }
  if (vocals) vocals->play();
  if (opponentVocals) opponentVocals->play();
  if (startOnTime > 0) setSongTime(startOnTime - 500);
  startOnTime = 0;
  pixie::PxSound* music = PxG::sound && !impl_->silent ? PxG::sound->music.get() : nullptr;
  if (paused) {
    if (music) music->pause();
    if (vocals) vocals->pause();
    if (opponentVocals) opponentVocals->pause();
  }
  songLength = music ? music->get_length() : impl_->silentLength;
  const Value fadeIn = rt::record({{"ease", Value(pixie::PxEase::func(&pixie::PxEase::circOut))}});
  if (timeBar) pixie::PxTween::tween(Value(timeBar), rt::record({{"alpha", Value(1.0)}}), 0.5, fadeIn);
  if (timeTxt) pixie::PxTween::tween(Value(timeTxt), rt::record({{"alpha", Value(1.0)}}), 0.5, fadeIn);
  if (autoUpdateRPC)
    DiscordClient::changePresence(detailsText, presenceState(),
                                  iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt, true,
                                  songLength);
  scripts.setOnScripts("songLength", Value(songLength));
  scripts.callOnScripts("onSongStart");
}

void PlayState::setSongTime(double time) {
  if (time < 0) time = 0;
  pixie::PxSound* music = PxG::sound && !impl_->silent ? PxG::sound->music.get() : nullptr;
  if (music) music->pause();
  if (vocals) vocals->pause();
  if (opponentVocals) opponentVocals->pause();
  if (music) {
    music->set_time(time);
    music->set_pitch(playbackRate);
    music->play();
  }
  if (vocals && vocals->get_length() >= Conductor::songPosition) {
    vocals->set_time(time);
    vocals->set_pitch(playbackRate);
    if (opponentVocals) {
      opponentVocals->set_time(time);
      opponentVocals->set_pitch(playbackRate);
    }
  }
  if (vocals) vocals->play();
  if (opponentVocals) opponentVocals->play();
  Conductor::songPosition = time;
}

void PlayState::resyncVocals() {
  if (finishTimer || impl_->silent) return;
  if (vocals) vocals->pause();
  if (opponentVocals) opponentVocals->pause();
  if (pixie::PxSound* music = PxG::sound ? PxG::sound->music.get() : nullptr) {
    music->play();
    music->set_pitch(playbackRate);
    Conductor::songPosition = music->get_time();
  }
  NoteField::resumeVoices(Conductor::songPosition, playbackRate, vocals.get(), opponentVocals.get());
}

double PlayState::set_playbackRate(double value) {
  if (!(value > 0) || !std::isfinite(value)) value = 1;  // a rate of 0 or less would stop the clock for good
  if (generatedMusic) {
    for (pixie::PxSound* s : {vocals.get(), opponentVocals.get(), PxG::sound ? PxG::sound->music.get() : nullptr})
      if (s) s->set_pitch(value);
    const double ratio = playbackRate / value;
    if (ratio != 1) {
      if (notes)
        for (const auto& m : notes->members)
          if (Note* n = noteOf(m.get())) n->resizeByRatio(ratio);
      for (const Value& v : unspawnNotes->items)
        if (Note* n = noteOf(v)) n->resizeByRatio(ratio);
    }
  }
  playbackRate = value;
  PxG::animationTimeScale = value;
  Conductor::safeZoneOffset = ClientPrefs::data->safeFrames / 60 * 1000 * value;
  // A video over the song follows the rate once video sprites exist.
  scripts.setOnScripts("playbackRate", Value(playbackRate));
  return value;
}

double PlayState::set_songSpeed(double value) {
  if (generatedMusic && songSpeed != 0) {
    const double ratio = value / songSpeed;
    if (ratio != 1) {
      if (notes)
        for (const auto& m : notes->members)
          if (Note* n = noteOf(m.get())) n->resizeByRatio(ratio);
      for (const Value& v : unspawnNotes->items)
        if (Note* n = noteOf(v)) n->resizeByRatio(ratio);
    }
  }
  songSpeed = value;
  noteKillOffset = std::max(Conductor::stepCrochet, 350 / value * playbackRate);
  return value;
}

void PlayState::finishSong(bool ignoreNoteOffset) {
  updateTime = false;
  if (PxG::sound && PxG::sound->music) PxG::sound->music->set_volume(0);
  for (pixie::PxSound* v : {vocals.get(), opponentVocals.get()})
    if (v) {
      v->set_volume(0);
      v->pause();
    }
  const int32_t offset = ClientPrefs::data->noteOffset;
  if (offset <= 0 || ignoreNoteOffset) {
    if (endCallback) endCallback->call({});
    return;
  }
  std::weak_ptr<PlayState*> weak = impl_->self;
  finishTimer = rt::make<pixie::PxTimer>();
  finishTimer->start(offset / 1000.0, [weak](pixie::PxTimer&) {
    if (auto p = weak.lock(); p && *p && (*p)->endCallback) (*p)->endCallback->call({});
  });
}

namespace {

void menuMusic() {
  if (!PxG::sound) return;
  if (rt::Ref<prism::Sound> theme = Paths::music("menuTheme")) PxG::sound->playMusic(Value(theme));
}

// Marks a week completed in the story menu's record of completed weeks (the
// lock rule of the story menu and free play reads it) and stores that record
// in the save's "weekCompleted".
void markWeekCompleted(const std::string& week) {
  if (!StoryMenuState::weekCompleted) StoryMenuState::weekCompleted = rt::make<rt::Record>();
  StoryMenuState::weekCompleted->set(week, Value(true));
  if (PxG::save && PxG::save->data) PxG::save->data->set("weekCompleted", Value(StoryMenuState::weekCompleted));
}

}  // namespace

bool PlayState::endSong() {
  if (!startingSong) {
    auto penalise = [this](Note* n) {
      if (n && n->strumTime < songLength - Conductor::safeZoneOffset) set_health(board.health - 0.05 * board.healthLoss);
    };
    if (notes)
      for (const auto& m : notes->members) penalise(noteOf(m.get()));
    for (const Value& v : unspawnNotes->items) penalise(noteOf(v));
    if (doDeathCheck()) return false;
  }
  if (timeBar) timeBar->set_visible(false);
  if (timeTxt) timeTxt->set_visible(false);
  canPause = false;
  endingSong = true;
  camZooming = false;
  inCutscene = false;
  updateTime = false;
  deathCounter = 0;
  seenCutscene = false;

  const std::string week = WeekData::getWeekFileName().value_or("");
  checkForAchievement({week + "_nomiss", "ur_bad", "ur_good", "hype", "two_keys", "toastie", "debugger"});
  Value result = scripts.callOnScripts("onEndSong", {}, true);
  if (isStop(result) || transitioning) return true;

  const double percent = std::isnan(board.ratingPercent) ? 0 : board.ratingPercent;
  const std::string name = songName.value_or("");
  if (Highscore::getScore(name, storyDifficulty) < board.songScore) board.isNewHighscore = true;
  Highscore::saveScore(songText("song"), board.songScore, storyDifficulty, percent);
  set_playbackRate(1);
  if (chartingMode) {
    openChartEditor();
    return false;
  }

  if (isStoryMode) {
    campaignScore += board.songScore;
    campaignMisses += board.songMisses;
    if (storyPlaylist && !storyPlaylist->items.empty()) storyPlaylist->items.erase(storyPlaylist->items.begin());
    if (!storyPlaylist || storyPlaylist->items.empty()) {
      Mods::loadTopMod();
      menuMusic();
      DiscordClient::resetClientID();
      switchState(rt::make<StoryMenuState>());
      if (!gameplayFlag("practice") && !gameplayFlag("botplay")) {
        if (WeekData::weeksList && size_t(std::max(storyWeek, 0)) < WeekData::weeksList->size())
          markWeekCompleted(WeekData::weeksList->get(size_t(storyWeek)).toString());
        if (Highscore::getWeekScore(week, storyDifficulty) < campaignScore) board.isNewHighscore = true;
        Highscore::saveWeekScore(week, campaignScore, storyDifficulty);
        if (PxG::save) PxG::save->flush();
      }
      changedDifficulty = false;
    } else {
      std::string diff = Difficulty::getString(storyDifficulty).value_or("");
      std::string suffix = diff == Difficulty::defaultDifficulty ? "" : Paths::formatToSongPath("-" + diff);
      const std::string next = Paths::formatToSongPath(storyPlaylist->items.front().toString());
      RT_TRACE("LOADING NEXT SONG");
      RT_TRACE(next + suffix);
      pixie::PxTransitionableState::skipNextTransIn = true;
      pixie::PxTransitionableState::skipNextTransOut = true;
      prevCamFollow = camFollow;
      try {
        PlayStateLink::SONG = Song::loadFromJson(next + suffix, next);
      } catch (const std::exception& e) {
        RT_TRACE(std::string("The next song of the week cannot be read: ") + e.what());
      }
      if (PxG::sound && PxG::sound->music) PxG::sound->music->stop();
      switchState(rt::make<PlayState>());
    }
  } else {
    RT_TRACE("WENT BACK TO FREEPLAY??");
    Mods::loadTopMod();
    DiscordClient::resetClientID();
    switchState(rt::make<FreeplayState>());
    menuMusic();
    changedDifficulty = false;
  }
  transitioning = true;
  return true;
}

void PlayState::checkForAchievement(const std::vector<std::string>& achievesToCheck) {
  if (chartingMode || cpuControlled) return;
  const bool modifiers = gameplayFlag("practice") || gameplayFlag("botplay");
  const std::string weekNoMiss = WeekData::getWeekFileName().value_or("") + "_nomiss";
  const SaveVariables& prefs = *ClientPrefs::data;
  for (const std::string& name : achievesToCheck) {
    if (!Achievements::exists(name)) continue;
    bool unlock = false;
    if (name == weekNoMiss) {
      std::string diff = rt::StringTools::toUpperCase(Difficulty::getString(storyDifficulty).value_or(""));
      unlock = isStoryMode && campaignMisses + board.songMisses < 1 && diff == "HARD" && storyPlaylist &&
               storyPlaylist->size() <= 1 && !changedDifficulty && !modifiers;
    } else if (name == "ur_bad") {
      unlock = board.ratingPercent < 0.2 && !practiceMode;
    } else if (name == "ur_good") {
      unlock = board.ratingPercent >= 1 && !modifiers;
    } else if (name == "oversinging") {
      unlock = daruverod && daruverod->holdTimer >= 10 && !modifiers;
    } else if (name == "hype") {
      unlock = !daruverodIdled && !modifiers;
    } else if (name == "two_keys") {
      unlock = !modifiers && keysPressed->size() <= 2;
    } else if (name == "toastie") {
      unlock = !prefs.cacheOnGPU && !prefs.shaders && prefs.lowQuality && !prefs.antialiasing;
    } else if (name == "debugger") {
      unlock = songName == std::optional<std::string>("test") && !modifiers;
    }
    if (unlock) Achievements::unlock(name);
  }
}

// ---------------------------------------------------------------------------
// Scripts
// ---------------------------------------------------------------------------

void PlayState::startNoteTypeAndEventScripts() {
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
  for (const std::string& e : events)
    if (!EventValues::isBuiltIn(e) && ScriptDispatch::findScript("custom_events/" + e + ".lua").empty() &&
        ScriptDispatch::findScript("custom_events/" + e + ".tide").empty())
      RT_TRACE("Chart event \"" + e + "\" is no built-in event and has no script in custom_events/: " +
               "only the stage and song scripts may act on it");
  noteTypes = nullptr;
  eventsPushed = nullptr;
}

namespace {

std::span<const Value> items(const Value& list) {
  if (!list.isArray()) return {};
  return std::span<const Value>(list.asArray()->items);
}

}  // namespace

rt::Value PlayState::callOnScripts(const std::string& funcToCall, const rt::Value& args, bool ignoreStops,
                                   const rt::Value& exclusions, const rt::Value& excludeValues) {
  rt::Ref<rt::Array> keep(args.isArray() ? args.asArray() : nullptr);
  return scripts.callOnScripts(funcToCall, items(args), ignoreStops, items(exclusions),
                               excludeValues.isArray() ? items(excludeValues) : ScriptDispatch::continueOnly());
}

rt::Value PlayState::callOnLuas(const std::string& funcToCall, const rt::Value& args, bool ignoreStops,
                                const rt::Value& exclusions, const rt::Value& excludeValues) {
  rt::Ref<rt::Array> keep(args.isArray() ? args.asArray() : nullptr);
  return scripts.callOnLuas(funcToCall, items(args), ignoreStops, items(exclusions),
                            excludeValues.isArray() ? items(excludeValues) : ScriptDispatch::continueOnly());
}

rt::Value PlayState::callOnTideScript(const std::string& funcToCall, const rt::Value& args, bool ignoreStops,
                                      const rt::Value& exclusions, const rt::Value& excludeValues) {
  rt::Ref<rt::Array> keep(args.isArray() ? args.asArray() : nullptr);
  return scripts.callOnTideScript(funcToCall, items(args), ignoreStops, items(exclusions),
                                  excludeValues.isArray() ? items(excludeValues) : ScriptDispatch::continueOnly());
}

void PlayState::setOnScripts(const std::string& variable, const rt::Value& arg, const rt::Value& exclusions) {
  scripts.setOnScripts(variable, arg, items(exclusions));
}
void PlayState::setOnLuas(const std::string& variable, const rt::Value& arg, const rt::Value& exclusions) {
  scripts.setOnLuas(variable, arg, items(exclusions));
}
void PlayState::setOnTideScript(const std::string& variable, const rt::Value& arg, const rt::Value& exclusions) {
  scripts.setOnTideScript(variable, arg, items(exclusions));
}
void PlayState::initTideScript(const std::string& file) { scripts.initTideScript(file); }
bool PlayState::startLuasNamed(const std::string& luaFile) { return scripts.startLuasNamed(luaFile); }
bool PlayState::startTideScriptsNamed(const std::string& scriptFile) { return scripts.startTideScriptsNamed(scriptFile); }

rt::Ref<pixie::PxSprite> PlayState::getLuaObject(const std::string& tag, bool text) {
  Value key(tag);
  Value found;
  if (modchartSprites->exists(key)) found = modchartSprites->get(key);
  else if (text && modchartTexts->exists(key)) found = modchartTexts->get(key);
  else if (variables->exists(key)) found = variables->get(key);
  auto* sprite = found.objectAs<pixie::PxSprite>();
  return sprite ? rt::Ref<pixie::PxSprite>(sprite) : nullptr;
}

void PlayState::addTextToDebug(const std::string& text, int32_t color) {
  // The script message line (a kelvolua.DebugLuaText) comes with the script
  // hosts; until it exists, messages go to the console only.
  rt::ClassInfo* line = rt::registry::findClass("kelvolua.DebugLuaText");
  if (line && luaDebugGroup) {
    rt::Ref<pixie::PxBasic> made = luaDebugGroup->recycle(Value(line));
    if (auto* t = made ? made->as<pixie::PxText>() : nullptr) {
      t->set_text(text);
      t->set_color(color);
      rt::reflect::setProperty(Value(t), "disableTime", Value(6.0));
      t->set_alpha(1);
      t->set_y(8 - t->get_height());
      const double shift = t->get_height() + 2;
      for (const auto& m : luaDebugGroup->members)
        if (auto* o = m ? m->as<pixie::PxObject>() : nullptr; o && o->alive) o->set_y(o->y + shift);
      luaDebugGroup->add(made);
    }
  }
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// Substates, focus and presence
// ---------------------------------------------------------------------------

std::string PlayState::presenceState() const { return songText("song") + " (" + storyDifficultyText + ")"; }

void PlayState::openSubState(rt::Ref<pixie::PxSubState> subState) {
  stagesFunc([&subState](BaseStage& stage) { stage.openSubState(subState); });
  if (paused) {
    if (PxG::sound && PxG::sound->music) {
      PxG::sound->music->pause();
      if (vocals) vocals->pause();
      if (opponentVocals) opponentVocals->pause();
    }
    if (pixie::PxTimer::globalManager)
      pixie::PxTimer::globalManager->forEach([](const rt::Ref<pixie::PxTimer>& t) {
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
  if (!paused) return;
  if (PxG::sound && PxG::sound->music && !startingSong) resyncVocals();
  if (pixie::PxTimer::globalManager)
    pixie::PxTimer::globalManager->forEach([](const rt::Ref<pixie::PxTimer>& t) {
      if (t && !t->finished) t->active = true;
    });
  if (pixie::PxTween::globalManager)
    pixie::PxTween::globalManager->forEach([](rt::Ref<pixie::PxTween> t) {
      if (t && !t->finished) t->set_active(true);
    });
  paused = false;
  scripts.callOnScripts("onResume");
  resetRPC(startTimer && startTimer->finished);
}

void PlayState::onFocus() {
  if (board.health > 0 && !paused) resetRPC(Conductor::songPosition > 0);
  MusicBeatState::onFocus();
}

void PlayState::onFocusLost() {
  if (board.health > 0 && !paused && autoUpdateRPC)
    DiscordClient::changePresence(detailsPausedText, presenceState(),
                                  iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt);
  MusicBeatState::onFocusLost();
}

void PlayState::resetRPC(bool showTime) {
  if (!autoUpdateRPC) return;
  std::optional<std::string> icon = iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt;
  if (showTime)
    DiscordClient::changePresence(detailsText, presenceState(), icon, true,
                                  songLength - Conductor::songPosition - ClientPrefs::data->noteOffset);
  else
    DiscordClient::changePresence(detailsText, presenceState(), icon);
}

}  // namespace game
