// PlayState: the screen that plays one song.
//
// It loads the chart (`SONG`, set by the menus) with its stage, characters
// and scripts, counts in, spawns the notes ahead of their time, judges the
// player's key presses against the music's position at the moment each key
// event arrives, keeps score, combo, accuracy and health, runs the chart's
// events, aims the camera at whoever sings, tells every script of each moment
// of play, and ends the song: saves the score and leaves for the next song of
// a story week or a menu, or falls into the game-over screen.
//
// Every field below is part of the scripting interface: scripts read and
// write it by name. The song clock (`Conductor.songPosition`) advances with
// the frame and is pulled back to the instrumental's play position whenever
// the two drift apart. The frame update, note spawning, key handling and
// script dispatch look nothing up by name and allocate nothing of their own
// once the song runs.
//
// Pieces of its own: ScriptDispatch (calls into the scripts), ChartNotes
// (the notes a chart asks for), EventNoteRecord and EventValues (chart
// events), PlayText (score line and rating names).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/util/PxTimer.h"
#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Record.h"
#include "runtime/ds/Map.h"
#include "source/backend/Countdown.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/PlayHost.h"
#include "source/backend/Rating.h"
#include "source/backend/StageHost.h"
#include "source/objects/PlayStateLink.h"
#include "source/states/ChartEventRunner.h"
#include "source/states/NoteLanes.h"
#include "source/states/Scoreboard.h"
#include "source/states/SongFlow.h"
#include "source/states/ScriptDispatch.h"

namespace pixie {
class PxRuntimeShader;
class PxCamera;
class PxGraphic;
class PxSave;
class PxSubState;
}  // namespace pixie

namespace prism {
class KeyboardEvent;
}

namespace game {

class Bar;
class Character;
class HealthIcon;
class Note;
class NoteSplash;
class StrumNote;
class EventNoteRecord;

class PX_GAME_API PlayState : public MusicBeatState, public PlayHost, public StageHost, public PlayStateLink::SpeedSource {
  RT_CLASS(PlayState, MusicBeatState)

 public:
  explicit PlayState(rt::Ref<pixie::TransitionData> transIn = nullptr,
                     rt::Ref<pixie::TransitionData> transOut = nullptr);
  ~PlayState() override;

  // ---- Class-level fields (they outlive one play state; the references
  // are the session's, see PlaySession) ----
  static constexpr int32_t STRUM_X = 42;
  static constexpr int32_t STRUM_X_MIDDLESCROLL = -278;
  static rt::Ref<rt::Array> ratingStuff;
  static std::string curStage;
  static bool& isStoryMode;
  static int32_t storyWeek;
  static rt::Ref<rt::Array> storyPlaylist;
  static int32_t& storyDifficulty;
  static rt::Ref<pixie::PxObject> prevCamFollow;
  static bool& changedDifficulty;
  static bool& chartingMode;
  static int32_t campaignScore;
  static int32_t campaignMisses;
  static bool& seenCutscene;
  static int32_t& deathCounter;
  static double& startOnTime;
  // The live play state, from the start of create until destroy (lower
  // layers reach it as `PlayHost::running()`).
  static PlayState* instance;
  // `SONG`, `stageUI` and `daPixelZoom` are kept with the gameplay sprites
  // (PlayStateLink), which read them; these reach them.
  static rt::Value get_SONG();
  static rt::Value set_SONG(rt::Value value);
  static std::string get_stageUI();
  static std::string set_stageUI(std::string value);
  static double get_daPixelZoom();
  static double set_daPixelZoom(double value);
  static bool get_isPixelStage();

  // ---- Characters and their placement ----
  rt::Ref<Character> daruverod;
  rt::Ref<Character> dad;
  rt::Ref<Character> gf;
  rt::Ref<pixie::PxSpriteGroup> daruverodGroup;
  rt::Ref<pixie::PxSpriteGroup> dadGroup;
  rt::Ref<pixie::PxSpriteGroup> gfGroup;
  rt::Ref<rt::StringMap> daruverodMap;
  rt::Ref<rt::StringMap> dadMap;
  rt::Ref<rt::StringMap> gfMap;
  double BF_X = 770, BF_Y = 100;
  double DAD_X = 100, DAD_Y = 100;
  double GF_X = 400, GF_Y = 130;
  rt::Ref<rt::Array> daruverodCameraOffset;
  rt::Ref<rt::Array> opponentCameraOffset;
  rt::Ref<rt::Array> partnerCameraOffset;
  double daruverodIdleTime = 0;
  bool daruverodIdled = false;
  rt::Ref<rt::Array> singAnimations;

  // ---- Song, clock and flow ----
  std::string curSong;
  std::optional<std::string> songName;
  double songSpeed = 1;
  std::string songSpeedType = "multiplicative";
  rt::Ref<pixie::PxTween> songSpeedTween;
  double playbackRate = 1;
  double spawnTime = 2000;
  double noteKillOffset = 350;
  rt::Ref<pixie::PxSound> inst;
  rt::Ref<pixie::PxSound> vocals;
  rt::Ref<pixie::PxSound> opponentVocals;
  double songLength = 0;
  double songPercent = 0;
  bool generatedMusic = false;
  bool startingSong = false;
  bool endingSong = false;
  bool updateTime = true;
  bool startedCountdown = false;
  bool skipCountdown = false;
  bool skipArrowStartTween = false;
  bool inCutscene = false;
  rt::Ref<pixie::PxTimer> startTimer;
  rt::Ref<pixie::PxTimer> finishTimer;
  rt::Ref<rt::Function> startCallback;
  rt::Ref<rt::Function> endCallback;
  std::string introSoundsSuffix;
  rt::Ref<pixie::PxSprite> countdownReady;
  rt::Ref<pixie::PxSprite> countdownSet;
  rt::Ref<pixie::PxSprite> countdownGo;
  bool paused = false;
  bool canPause = true;
  bool canReset = true;
  bool isDead = false;
  bool transitioning = false;
  bool allowDebugKeys = true;
  int32_t debugNum = 0;

  // ---- Notes, receptors and input ----
  rt::Ref<pixie::PxTypedGroup> notes;
  rt::Ref<rt::Array> unspawnNotes;
  rt::Ref<rt::Array> eventNotes;
  rt::Ref<rt::Array> noteTypes;
  rt::Ref<rt::Array> eventsPushed;
  rt::Ref<pixie::PxTypedGroup> strumLineNotes;
  rt::Ref<pixie::PxTypedGroup> opponentStrums;
  rt::Ref<pixie::PxTypedGroup> playerStrums;
  rt::Ref<pixie::PxTypedGroup> grpNoteSplashes;
  rt::Ref<rt::Array> keysArray;
  rt::Ref<rt::Array> keysPressed;
  rt::Ref<rt::Array> strumsBlocked;
  bool cpuControlled = false;
  bool practiceMode = false;
  bool instakillOnMiss = false;
  bool guitarHeroSustains = false;

  // ---- Score, health and rating (scripts see its fields as the play state's) ----
  Scoreboard board;

  // ---- HUD and cameras ----
  rt::Ref<pixie::PxCamera> camGame;
  rt::Ref<pixie::PxCamera> camHUD;
  rt::Ref<pixie::PxCamera> camOther;
  rt::Ref<pixie::PxObject> camFollow;
  double cameraSpeed = 1;
  double defaultCamZoom = 1.05;
  bool camZooming = false;
  double camZoomingMult = 1, camZoomingDecay = 1;
  bool isCameraOnForcedPos = false;
  bool freezeCamera = false;
  rt::Ref<pixie::PxTween> cameraTwn;
  int32_t gfSpeed = 1;
  int32_t lastStepHit = -1, lastBeatHit = -1;
  rt::Ref<Bar> healthBar;
  rt::Ref<Bar> timeBar;
  rt::Ref<HealthIcon> iconP1;
  rt::Ref<HealthIcon> iconP2;
  bool iconsAnimations = true;
  rt::Ref<pixie::PxText> scoreTxt;
  rt::Ref<pixie::PxText> timeTxt;
  rt::Ref<pixie::PxText> botplayTxt;
  rt::Ref<pixie::PxTween> scoreTxtTween;
  double botplaySine = 0;
  rt::Ref<pixie::PxSpriteGroup> comboGroup;
  rt::Ref<pixie::PxSpriteGroup> uiGroup;
  rt::Ref<pixie::PxTypedGroup> noteGroup;
  rt::Ref<pixie::PxTypedGroup> luaDebugGroup;

  // ---- Scripts and script-made objects ----
  ScriptDispatch scripts;
  rt::Ref<rt::StringMap> variables;
  rt::Ref<rt::StringMap> modchartTweens;
  rt::Ref<rt::StringMap> modchartSprites;
  rt::Ref<rt::StringMap> modchartTimers;
  rt::Ref<rt::StringMap> modchartSounds;
  rt::Ref<rt::StringMap> modchartTexts;
  rt::Ref<rt::StringMap> modchartSaves;
  rt::Ref<rt::StringMap> runtimeShaders;

  // ---- Presence, dialogue and video ----
  std::string storyDifficultyText;
  std::string detailsText, detailsPausedText;
  bool autoUpdateRPC = true;
  rt::Value kelvoDialogue;
  int32_t dialogueCount = 0;
  rt::Value videoCutscene;

  // ---- Replaceable behaviours (function values; scripts may put their own) ----
  rt::Ref<rt::Function> updateScore;
  rt::Ref<rt::Function> fullComboFunction;
  rt::Ref<rt::Function> updateIconsPosition;
  rt::Ref<rt::Function> updateIconsScale;
  void __default_updateScore(bool miss = false);
  void __default_fullComboFunction();
  void __default_updateIconsPosition();
  void __default_updateIconsScale(double elapsed);

  // ---- Lifecycle ----
  void create() override;
  void update(double elapsed) override;
  void destroy() override;
  void openSubState(rt::Ref<pixie::PxSubState> subState) override;
  void closeSubState() override;
  void onFocus() override;
  void onFocusLost() override;
  void stepHit() override;
  void beatHit() override;
  void sectionHit() override;

  // ---- Properties with setters ----
  double set_health(double value);
  double set_songSpeed(double value);
  double set_playbackRate(double value);

  // ---- Note generation and receptors ----
  void generateSong(const std::string& dataPath = "");
  void generateStaticArrows(int32_t player);
  void makeEvent(const rt::Value& entry, int32_t index);

  // ---- Input ----
  void onKeyPress(prism::KeyboardEvent& event);
  void onKeyRelease(prism::KeyboardEvent& event);
  static int32_t getKeyFromEvent(const rt::Value& arr, int32_t key);
  void keyPressed(int32_t key);
  void keyReleased(int32_t key);
  void keysCheck();
  static int32_t sortByTime(const rt::Value& obj1, const rt::Value& obj2);
  static int32_t sortHitNotes(const rt::Value& a, const rt::Value& b);
  // The music's play position now (not at the last frame), in ms.
  double musicTimeNow() const;

  // ---- Hits, misses, health and death ----
  void goodNoteHit(Note* note);
  void opponentNoteHit(Note* note);
  void strumPlayAnim(bool isDad, int32_t id, double time);
  void spawnNoteSplashOnNote(Note* note);
  void spawnNoteSplash(double x, double y, int32_t data, Note* note = nullptr);
  void invalidateNote(Note* note);
  void KillNotes();
  void clearNotesBefore(double time);
  void playerDance();
  void characterBopper(int32_t beat);
  void noteMiss(Note* daNote);
  void noteMissCommon(int32_t direction, Note* note = nullptr);
  void noteMissPress(int32_t direction = 1);
  bool doDeathCheck(bool skipHealthCheck = false);

  // ---- Judgement, score text and icons ----
  void popUpScore(Note* note);
  void cachePopUpScore();
  void RecalculateRating(bool badHit = false);
  void doScoreBop();

  // ---- Countdown ----
  bool startCountdown() override;
  rt::Ref<pixie::PxSprite> createCountdownSprite(const std::string& image, bool antialias);
  void cacheCountdown();

  // ---- Camera ----
  void moveCameraSection(std::optional<int32_t> sec = std::nullopt);
  void moveCamera(bool isDad) override;
  void tweenCamIn();

  // ---- Chart events ----
  void eventPushed(EventNoteRecord* event);
  void eventPushedUnique(EventNoteRecord* event);
  double eventEarlyTrigger(EventNoteRecord* event);
  void checkEventNote();
  // `origin`: the script origin (rt::PathGate::Origin) the event's by-name
  // work runs as, a chart's event its chart file's; null: as the code that
  // runs now (a script that triggers one).
  void triggerEvent(const std::string& eventName, const std::string& value1, const std::string& value2,
                    double strumTime, const std::string* origin = nullptr);
  // The same for a script's call, where a value it did not give stays null:
  // the scripts' "onEvent" gets nil for it, the events and stages no text.
  void triggerScriptEvent(const std::string& eventName, const std::optional<std::string>& value1,
                          const std::optional<std::string>& value2, double strumTime);

  // ---- Song start, timing and end ----
  void startSong();
  void setSongTime(double time);
  void resyncVocals();
  void finishSong(bool ignoreNoteOffset = false);
  bool endSong() override;
  void checkForAchievement(const std::vector<std::string>& achievesToCheck);

  // ---- Characters ----
  void addCharacterToList(const std::string& newCharacter, int32_t type);
  void startCharacterPos(Character* character, bool gfCheck = false);
  void startCharacterScripts(const std::string& name);
  void addBehindGF(rt::Ref<pixie::PxBasic> obj);
  void addBehindBF(rt::Ref<pixie::PxBasic> obj);
  void addBehindDad(rt::Ref<pixie::PxBasic> obj);
  void reloadHealthBarColors();

  // ---- Script dispatch ----
  rt::Value callOnScripts(const std::string& funcToCall, const rt::Value& args = {}, bool ignoreStops = false,
                          const rt::Value& exclusions = {}, const rt::Value& excludeValues = {});
  rt::Value callOnLuas(const std::string& funcToCall, const rt::Value& args = {}, bool ignoreStops = false,
                       const rt::Value& exclusions = {}, const rt::Value& excludeValues = {});
  rt::Value callOnTideScript(const std::string& funcToCall, const rt::Value& args = {}, bool ignoreStops = false,
                             const rt::Value& exclusions = {}, const rt::Value& excludeValues = {});
  void setOnScripts(const std::string& variable, const rt::Value& arg, const rt::Value& exclusions = {});
  void setOnLuas(const std::string& variable, const rt::Value& arg, const rt::Value& exclusions = {});
  void setOnTideScript(const std::string& variable, const rt::Value& arg, const rt::Value& exclusions = {});
  void initTideScript(const std::string& file);
  bool startLuasNamed(const std::string& luaFile);
  bool startTideScriptsNamed(const std::string& scriptFile);
  rt::Ref<pixie::PxSprite> getLuaObject(const std::string& tag, bool text = true);
  void addTextToDebug(const std::string& text, int32_t color) override;

  // ---- Substates, focus and presence ----
  void openPauseMenu();
  void openChartEditor();
  void openCharacterEditor();
  void resetRPC(bool showTime = false);

  // ---- Runtime shaders, dialogue and video ----
  bool initLuaShader(const std::string& name);
  rt::Ref<pixie::PxRuntimeShader> createRuntimeShader(const std::string& name);
  void startDialogue(const rt::Value& dialogueFile, const rt::Value& song = {});
  void startNextDialogue() override;
  void skipDialogue() override;
  rt::Value startVideo(const std::string& name, bool overSong = false, bool canSkip = true, bool loop = false,
                       bool playAtOnce = true);
  void startAndEnd();

  // ---- What lower layers ask of it (PlayHost) ----
  pixie::PxState& hostState() override { return *this; }
  double hostPlaybackRate() const override { return playbackRate; }
  pixie::PxSprite* hostPartner() override;
  pixie::PxSprite* hostPlayer() override;
  rt::Value hostCallOnScripts(const std::string& function, const rt::Value& args) override {
    return callOnScripts(function, args);
  }
  void hostSetOnScripts(const std::string& variable, const rt::Value& value) override { setOnScripts(variable, value); }
  // What it lends the stages it hosts (StageHost).
  Members stageMembers() override;
  rt::Ref<rt::Array> hostStoryPlaylist() const override { return storyPlaylist; }
  void hostMoveCameraSection() override { moveCameraSection(); }
  bool hostCamZooming() const override { return camZooming; }
  void hostSetCameraSpeed(double speed) override { cameraSpeed = speed; }
  double noteSongSpeed() const override { return songSpeed; }
  void hostSetStartCallback(rt::Ref<rt::Function> fn) override { startCallback = std::move(fn); }
  void hostSetEndCallback(rt::Ref<rt::Function> fn) override { endCallback = std::move(fn); }
  void setGameOverPart(GameOverPart part, const std::string& name) override;
  bool hostStartingSong() const override { return startingSong; }
  bool hostPracticeMode() const override { return practiceMode; }
  bool hostTogglePracticeMode() override { return practiceMode = !practiceMode; }
  void hostToggleBotplay() override;
  void hostHoldForMenu() override;
  void hostSkipTo(double time) override;
  void hostEndSongNow() override;

  // The note objects of a group member or list item; null for anything else.
  static Note* noteOf(const rt::Value& v) noexcept;
  static Note* noteOf(pixie::PxBasic* b) noexcept;

 private:
  struct Impl;
  Impl* impl_ = nullptr;
  // The lanes' judgements and which keys are down since when.
  NoteLanes lanes_;
  // The count-in's ticks, the time label's second and a song without instrumental.
  SongFlow flow_;
  // Which chart event is due (the lists are `eventNotes` and `eventsPushed`).
  ChartEventRunner events_;

  void dropQueuedNotes();
  // No longer the running play state (destroyed or gone).
  void forgetInstance();
  // A tween kept in one of the play state's tween fields until it completes.
  rt::Ref<pixie::PxTween> heldTween(rt::Ref<pixie::PxTween> PlayState::*slot, const rt::Value& target,
                                    const rt::Value& values, double duration, rt::Ref<rt::Function> ease);
  // The warmup song's camera zoom in (1.3) or out (1) over a beat.
  void warmupZoom(double zoom);
  // The pop-up image of a rating, looked up once per image name.
  const rt::Ref<pixie::PxGraphic>& ratingArt(const Rating& rating);
  // The song's making and one frame of it (create and update hand on to
  // them): a failure to find memory for them ends the song.
  void createSong();
  void updateFrame(double elapsed);
  // Ends the song for want of memory: back to the menu it came from, the
  // player told why. A half-made song is not stepped again meanwhile.
  void endForMemory();
  bool endedForMemory_ = false;
  // Steps of create.
  void buildTimeDisplay();
  void buildHud();
  void startNoteTypeAndEventScripts();
  // The frame's note work: spawning, following, automatic hits and late removal.
  void spawnNotes();
  void updateNotes();
  void updateTimeText();
  void singingCameraMove();
  // The bind lists (lanes, pause, reset, editors), resolved again when
  // `keysArray` changed; whether any input of one is in a state.
  void resolveBinds();
  // The lane whose keys include `keyCode`, or -1.
  int32_t laneOfKey(int32_t keyCode);
  // Every note's sustain pieces stretched by `ratio` (a scroll speed or rate change).
  void resizeNotes(double ratio);
  bool bindInState(size_t bind, int32_t state);
  struct SectionFlags;
  const SectionFlags& sectionFlags();
  // Keeps what the frame reads of the chart: its sections, voices and base tempo.
  void readChartShape();
  // The chart's section at an index (a record), or null.
  rt::Value chartSection(int32_t index) const;
  // The tick of the countdown timer.
  void countdownTick(pixie::PxTimer& timer);
  // An event run: the built-in one's effect, the stages' and the scripts'
  // ("onEvent" gets `told1` and `told2`, the values as given).
  void runEvent(const std::string& eventName, const std::string& value1, const std::string& value2,
                const rt::Value& told1, const rt::Value& told2, double strumTime, const std::string* origin);
  // A built-in event's own effect; false when a value it reads a number from
  // gave none (its default stood in).
  bool builtInEvent(const std::string& name, const std::string& value1, const std::string& value2,
                    std::optional<double>& flValue1, std::optional<double>& flValue2, const std::string* origin);
  void changeCharacter(int32_t side, const std::string& name);
  // A note callback: the Lua scripts get the note's index, lane, type and
  // sustain flag, then the TideScripts the note itself.
  rt::Value noteCallback(const char* name, Note* note, bool absLane = false);
  void openGameOver();
  // The end of a full-screen video: the camera back on the section, then on
  // with the count-in or the song's end.
  void videoEnded();
  // The second line of the rich presence: the song and its difficulty.
  std::string presenceState() const;
  // A made event note joins the pending ones and is announced.
  void pushEvent(const rt::Ref<EventNoteRecord>& note);
};

}  // namespace game
