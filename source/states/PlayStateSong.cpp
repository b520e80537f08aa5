// The play state's song course: the count-in with its ticks, sprites and
// sounds, the start of the music, the clock put to a time and the tracks
// pulled back to it, the playback rate and scroll speed, the time label, and
// the end: the score saved and the way on to the next song of a week or a
// menu. The numbers are SongFlow's; this applies them.
#include <algorithm>
#include <cmath>

#include "pixie/PxCamera.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxStringUtil.h"
#include "pixie/util/PxTimer.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Achievements.h"
#include "source/backend/Conductor.h"
#include "source/backend/Difficulty.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Highscore.h"
#include "source/backend/Mods.h"
#include "source/backend/ScriptMessages.h"
#include "source/backend/Song.h"
#include "source/backend/WeekData.h"
#include "source/objects/Bar.h"
#include "source/objects/Character.h"
#include "source/objects/HealthIcon.h"
#include "source/objects/StrumNote.h"
#include "source/objects/VideoSprite.h"
#include "source/states/FreeplayState.h"
#include "source/states/PlayStateImpl.h"
#include "source/states/StoryMenuState.h"
#include "source/substates/SongExit.h"

namespace game {

using namespace play;

void PlayState::updateTimeText() {
  const SaveVariables& prefs = *ClientPrefs::data;
  const SongFlow::Time t =
      SongFlow::timeShown(Conductor::songPosition, prefs.noteOffset, songLength, prefs.timeBarType == "Time Elapsed");
  // The share of the song is updated on every call, even when the label's text stays as it is.
  songPercent = t.percent;
  // secondChanged is asked last, so it is consulted only when there is a label that shows time.
  // The text is then set only on a new second, not on every frame.
  if (prefs.timeBarType == "Song Name" || !timeTxt || !flow_.secondChanged(t.seconds)) return;
  timeTxt->set_text(pixie::PxStringUtil::formatTime(double(t.seconds)));
}


// ---------------------------------------------------------------------------
// Countdown
// ---------------------------------------------------------------------------


bool PlayState::startCountdown() {
  // A repeated call only tells the scripts. This is the one path that returns false; a countdown
  // held back by a script returns true.
  if (startedCountdown) {
    scripts.callOnScripts("onStartCountdown");
    return false;
  }
  seenCutscene = true;
  inCutscene = false;
  // A stop leaves startedCountdown false, so the script can call again later and get the full
  // countdown.
  if (isStop(scripts.callOnScripts("onStartCountdown", {}, true))) return true;
  // A script that started the countdown from its onStartCountdown has had
  // it: built again, the receptors stood twice over and two count-ins ran.
  if (startedCountdown) return true;
  if (skipCountdown || startOnTime > 0) skipArrowStartTween = true;
  generateStaticArrows(0);
  generateStaticArrows(1);
  if (!scripts.empty()) {
    auto publish = [this](pixie::PxTypedGroup* row, const char* side) {
      // Each receptor's place is published under its index, as in defaultPlayerStrumX0 or
      // defaultOpponentStrumY3. This has to follow generateStaticArrows, which sets up the rows.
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
  Conductor::songPosition = SongFlow::countInStart(Conductor::crochet);
  scripts.setOnScripts("startedCountdown", Value(true));
  scripts.callOnScripts("onCountdownStarted");

  // Starting partway in, notes before the start time are dropped and the clock is put 350 ms ahead
  // of it: 10000 gives 9650. startOnTime keeps its value here, because startSong seeks by it again
  // and only then clears it.
  if (startOnTime > 0) {
    clearNotesBefore(startOnTime);
    setSongTime(startOnTime - 350);
    return true;
  }
  // With the count-in skipped no timer is made, so countdownTick does not run and the clock begins
  // at 0 instead of at the count-in's start.
  if (skipCountdown) {
    setSongTime(0);
    return true;
  }
  moveCameraSection();
  flow_.countdownTicks = 0;
  std::weak_ptr<PlayState*> weak = impl_->self;
  startTimer = rt::make<pixie::PxTimer>();
  // One tick per beat, five in all, in real seconds: a crochet of 500 gives 0.5 at rate 1 and 0.25
  // at rate 2. The weak pointer lets a tick that outlives the state do nothing.
  startTimer->start(Conductor::crochet / 1000 / playbackRate, [weak](pixie::PxTimer& t) {
    if (auto p = weak.lock(); p && *p) (*p)->countdownTick(t);
  }, 5);
  return true;
}

void PlayState::countdownTick(pixie::PxTimer& timer) {
  characterBopper(timer.get_loopsLeft());
  // This count goes up from 0 to 4 over the five ticks, while the timer's loops left, given to
  // characterBopper, go down.
  const int32_t n = flow_.countdownTicks;
  const SongFlow::Tick step = SongFlow::tick(n);
  const Countdown tick = step.count;
  if (step.image >= 0) {
    // The order must match that of SongFlow::countdownImages, since step.image indexes both. A
    // negative image means the tick has no sprite.
    static rt::Ref<pixie::PxSprite> PlayState::*const slots[] = {&PlayState::countdownReady, &PlayState::countdownSet,
                                                                &PlayState::countdownGo};
    const bool antialias = ClientPrefs::data->antialiasing && !get_isPixelStage();
    this->*slots[step.image] =
        createCountdownSprite(SongFlow::countdownImages(PlayStateLink::stageUI)[size_t(step.image)], antialias);
  }
  // An empty name means a silent tick; it is tested before the suffix is added, which could make
  // it look like a name.
  if (*step.sound) playSound(step.sound + introSoundsSuffix, 0.6);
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
    // Lua scripts get only the tick's number; the other scripts get the Countdown value first and
    // the number second.
    Value lua[] = {Value(n)};
    Value tide[] = {rt::ValueTraits<Countdown>::to(tick), Value(n)};
    scripts.callOnLuas("onCountdownTick", lua);
    scripts.callOnTideScript("onCountdownTick", tide);
  }
  // Raised last, so the sprite, the sound, the stages and the scripts all work with the same
  // number.
  flow_.countdownTicks = n + 1;
}

rt::Ref<pixie::PxSprite> PlayState::createCountdownSprite(const std::string& image, bool antialias) {
  auto spr = popUpSprite(image);
  spr->set_cameras(rt::make<rt::Array>(std::vector<Value>{Value(camHUD)}));
  spr->scrollFactor->set(0, 0);
  spr->updateHitbox();
  if (get_isPixelStage()) spr->setGraphicSize(std::floor(spr->width * PlayStateLink::daPixelZoom));
  spr->screenCenter();
  spr->set_antialiasing(antialias);
  // The sprite takes the note group's place in the member list and pushes it one further, so the
  // notes come after it. Without a note group in the list it goes to the end.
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

// The results are dropped on purpose: the calls are made so that the images and sounds are loaded
// before the ticks ask for them.
void PlayState::cacheCountdown() {
  for (const std::string& image : SongFlow::countdownImages(PlayStateLink::stageUI)) Paths::image(image);
  for (const char* s : {"intro3", "intro2", "intro1", "introGo"}) Paths::sound(s + introSoundsSuffix);
}

// ---------------------------------------------------------------------------
// Song start, timing and end
// ---------------------------------------------------------------------------

void PlayState::startSong() {
  // endSong reads this flag: notes left over cost health only once the song has really begun.
  startingSong = false;
  std::weak_ptr<PlayState*> weak = impl_->self;
  if (PxG::sound && !flow_.silent) {
    // Played once, without looping, so that the music reaches its end and onComplete can call
    // finishSong.
    if (inst && inst->_sound) PxG::sound->playMusic(Value(inst->_sound), 1, false);
    if (pixie::PxSound* music = PxG::sound->music.get()) {
      music->set_pitch(playbackRate);
      music->onComplete = rt::fn([weak](rt::Args) {
        if (auto p = weak.lock(); p && *p) (*p)->finishSong();
        return Value();
      });
      // The instrumental found no free channel (a mod's sounds hold every
      // one) and will neither play nor end: followed, its time of 0 pulled
      // the clock back to the start at every step and judged every key at
      // 0. The clock runs on its own then, as for a song without one, and
      // the song ends at the instrumental's length.
      if (inst && inst->_sound && !music->exists) {
        RT_TRACE("No audio channel for the instrumental of " + curSong + ": the song clock runs on its own");
        flow_.silent = true;
        flow_.silentLength = music->get_length();
      }
    }
  }
  if (vocals) vocals->play();
  if (opponentVocals) opponentVocals->play();
  // The voices are already playing; setSongTime pauses all the tracks and starts them again
  // together. A startOnTime of 10000 seeks to 9500, and the value is cleared afterwards so that it
  // applies once.
  if (startOnTime > 0) setSongTime(startOnTime - 500);
  startOnTime = 0;
  // Read again because the branch above may just have set silent, in which case there is no music
  // to pause or measure.
  pixie::PxSound* music = PxG::sound && !flow_.silent ? PxG::sound->music.get() : nullptr;
  // A song that starts while the game is paused has its tracks held at once.
  if (paused) {
    if (music) music->pause();
    if (vocals) vocals->pause();
    if (opponentVocals) opponentVocals->pause();
  }
  songLength = music ? music->get_length() : flow_.silentLength;
  const Value fadeIn = rt::record({{"ease", Value(pixie::PxEase::func(&pixie::PxEase::circOut))}});
  if (timeBar) pixie::PxTween::tween(Value(timeBar), rt::record({{"alpha", Value(1.0)}}), 0.5, fadeIn);
  if (timeTxt) pixie::PxTween::tween(Value(timeTxt), rt::record({{"alpha", Value(1.0)}}), 0.5, fadeIn);
  if (autoUpdateRPC)
    DiscordClient::changePresence(detailsText, presenceState(),
                                  iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt, true,
                                  songLength);
  // Set before onSongStart, so a script's handler can already read the length.
  scripts.setOnScripts("songLength", Value(songLength));
  scripts.callOnScripts("onSongStart");
}

void PlayState::setSongTime(double time) {
  // Callers subtract a lead-in from their time, so a start at 200 less 350 arrives as -150 and
  // becomes 0.
  if (time < 0) time = 0;
  pixie::PxSound* music = PxG::sound && !flow_.silent ? PxG::sound->music.get() : nullptr;
  // All tracks are stopped before any of them is moved, so none runs on while the others seek.
  if (music) music->pause();
  if (vocals) vocals->pause();
  if (opponentVocals) opponentVocals->pause();
  if (music) {
    music->set_time(time);
    music->set_pitch(playbackRate);
    music->play();
  }
  // songPosition still holds the time before the jump here, since the clock is written last. The
  // comparison is therefore with the old place in the song, while the loop below compares with the
  // new one.
  if (vocals && vocals->get_length() >= Conductor::songPosition) {
    vocals->set_time(time);
    vocals->set_pitch(playbackRate);
    if (opponentVocals) {
      opponentVocals->set_time(time);
      opponentVocals->set_pitch(playbackRate);
    }
  }
  // A voice track that ends before the new time (voices shorter than the
  // music) stays silent: played, it started from where it was, its
  // beginning once ended, under the later song.
  for (pixie::PxSound* v : {vocals.get(), opponentVocals.get()})
    if (v && v->get_length() >= time) v->play();
  // Set from the argument and not read back from the music, so the clock also moves in a song that
  // has no playing instrumental.
  Conductor::songPosition = time;
}

void PlayState::resyncVocals() {
  // After the end began the stopped instrumental reads time 0: "pulling it
  // back" would play the song again from its start under a script that holds
  // the end (an after-song dialogue), and end it a second time.
  if (finishTimer || flow_.finished || flow_.silent) return;
  if (vocals) vocals->pause();
  if (opponentVocals) opponentVocals->pause();
  if (pixie::PxSound* music = PxG::sound ? PxG::sound->music.get() : nullptr) {
    // The instrumental leads: it is set going, the clock takes its time, and the voices, paused
    // above, are resumed at that time.
    music->play();
    music->set_pitch(playbackRate);
    Conductor::songPosition = music->get_time();
  }
  NoteField::resumeVoices(Conductor::songPosition, playbackRate, vocals.get(), opponentVocals.get());
}

double PlayState::set_playbackRate(double value) {
  value = SongFlow::usableRate(value);  // a rate of 0 or less would stop the clock for good
  // Before the song is generated there is nothing to adjust, and the rate is only stored for
  // later.
  if (generatedMusic) {
    for (pixie::PxSound* s : {vocals.get(), opponentVocals.get(), PxG::sound ? PxG::sound->music.get() : nullptr})
      if (s) s->set_pitch(value);
    // This needs the old rate, so it must come before the assignment below. Going from 1 to 2
    // gives a ratio of 0.5, and going back gives 2.
    resizeNotes(playbackRate / value);
  }
  playbackRate = value;
  PxG::animationTimeScale = value;
  // The window is counted in song time, so it is widened with the rate: at rate 2 twice as much
  // song passes in the same real time, and the player keeps the same time to hit.
  Conductor::safeZoneOffset = ClientPrefs::data->safeFrames / 60 * 1000 * value;
  // The video of the moment keeps pace with the song.
  if (auto* video = videoCutscene.objectAs<VideoSprite>())
    if (video->videoSprite && video->videoSprite->bitmap) video->videoSprite->bitmap->set_rate(value);
  scripts.setOnScripts("playbackRate", Value(playbackRate));
  // The rate in use is returned, which can differ from the one asked for after usableRate.
  return value;
}

// Applies to the notes in play and to those still waiting in unspawnNotes; leaving out either
// would give two sizes in one song. A ratio of 1 changes nothing.
void PlayState::resizeNotes(double ratio) {
  if (ratio == 1) return;
  if (notes)
    for (const auto& m : notes->members)
      if (Note* n = noteOf(m.get())) n->resizeByRatio(ratio);
  for (const Value& v : unspawnNotes->items)
    if (Note* n = noteOf(v)) n->resizeByRatio(ratio);
}

double PlayState::set_songSpeed(double value) {
  // A ratio of 0 stands for nothing to resize. The notes are stretched only once they have been
  // generated.
  if (const double ratio = Note::speedRatio(impl_->sustainSpeed, value); generatedMusic && ratio != 0)
    resizeNotes(ratio);
  songSpeed = value;
  noteKillOffset = SongFlow::killOffset(Conductor::stepCrochet, value, playbackRate);
  return value;
}

void PlayState::finishSong(bool ignoreNoteOffset) {
  updateTime = false;
  // Set before anything else can resync: resyncVocals returns on this flag, so the ended music is
  // not started again.
  flow_.finished = true;
  if (PxG::sound && PxG::sound->music) PxG::sound->music->set_volume(0);
  for (pixie::PxSound* v : {vocals.get(), opponentVocals.get()})
    if (v) {
      v->set_volume(0);
      v->pause();
    }
  const double delay = SongFlow::endDelay(ClientPrefs::data->noteOffset, ignoreNoteOffset);
  // With no delay the end follows within this call, and no finishTimer is made.
  if (delay <= 0) {
    if (endCallback) endCallback->call({});
    return;
  }
  std::weak_ptr<PlayState*> weak = impl_->self;
  finishTimer = rt::make<pixie::PxTimer>();
  finishTimer->start(delay, [weak](pixie::PxTimer&) {
    // endCallback is read when the timer fires, so a callback replaced during the delay is the one
    // that runs.
    if (auto p = weak.lock(); p && *p && (*p)->endCallback) (*p)->endCallback->call({});
  });
}

namespace {

void menuMusic() {
  if (!PxG::sound) return;
  // If the theme cannot be found, whatever is playing is left as it is.
  if (rt::Ref<prism::Sound> theme = Paths::music("menuTheme")) PxG::sound->playMusic(Value(theme));
}

// Marks a week completed in the story menu's record of completed weeks (the
// lock rule of the story menu and free play reads it) and stores that record
// in the save's "weekCompleted".
void markWeekCompleted(const std::string& week) {
  if (!StoryMenuState::weekCompleted) StoryMenuState::weekCompleted = rt::make<rt::Record>();
  StoryMenuState::weekCompleted->set(week, Value(true));
  // This changes the save's data only in memory; endSong writes it out with flush after the week's
  // score is stored as well.
  if (PxG::save && PxG::save->data) PxG::save->data->set("weekCompleted", Value(StoryMenuState::weekCompleted));
}

}  // namespace

bool PlayState::endSong() {
  if (!startingSong) {
    auto penalise = [this](Note* n) {
      // A note left unhit costs 0.05 times healthLoss, unless it lies within the hit window of the
      // song's end. With a length of 60000 and a window of 150, a note at 59800 is charged and one
      // at 59900 is not.
      if (n && n->strumTime < songLength - Conductor::safeZoneOffset) set_health(board.health - 0.05 * board.healthLoss);
    };
    if (notes)
      for (const auto& m : notes->members) penalise(noteOf(m.get()));
    for (const Value& v : unspawnNotes->items) penalise(noteOf(v));
    // Checked after the charges, so leftover notes can still lose the song. In that case nothing
    // below runs: no score is saved and no state is switched.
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
  // This comes before the song's misses are added to the campaign and before the playlist is
  // shortened; the week's no-miss test in checkForAchievement relies on both.
  checkForAchievement({week + "_nomiss", "ur_bad", "ur_good", "hype", "two_keys", "toastie", "debugger"});
  Value result = scripts.callOnScripts("onEndSong", {}, true);
  // A script's stop leaves the song ended but with no score saved and no way on taken. The
  // transitioning flag keeps a second call from saving and switching again.
  if (isStop(result) || transitioning) return true;

  // A rating that is not a number is stored as 0 rather than written to the scores.
  const double percent = std::isnan(board.ratingPercent) ? 0 : board.ratingPercent;
  const std::string name = songName.value_or("");
  // A song started from the chart editor is a test: it keeps no score.
  if (!chartingMode) {
    // Compared before saving, because afterwards the stored score could no longer be lower than
    // this one.
    if (Highscore::getScore(name, storyDifficulty) < board.songScore) board.isNewHighscore = true;
    Highscore::saveScore(songText("song"), board.songScore, storyDifficulty, percent);
  }
  // The rate also sets the global animationTimeScale, which would otherwise carry over into the
  // next state.
  set_playbackRate(1);
  if (chartingMode) {
    openChartEditor();
    return false;
  }

  if (isStoryMode) {
    // Added before the playlist is looked at, so the last song is part of the week's total saved
    // below.
    campaignScore += board.songScore;
    campaignMisses += board.songMisses;
    // The song just played is at the front and is removed. What remains decides the way on:
    // nothing left means the week is over, otherwise the new front is the next song.
    if (storyPlaylist && !storyPlaylist->items.empty()) storyPlaylist->items.erase(storyPlaylist->items.begin());
    if (!storyPlaylist || storyPlaylist->items.empty()) {
      Mods::loadTopMod();
      menuMusic();
      DiscordClient::resetClientID();
      switchState(rt::make<StoryMenuState>());
      // A week ended with practice or botplay on still returns to the menu, but it is neither
      // marked as completed nor scored.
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
      // The default difficulty has no suffix in the file name; another one adds its name after a
      // dash. The folder name, next, is the same for all.
      std::string suffix = diff == Difficulty::defaultDifficulty ? "" : Paths::formatToSongPath("-" + diff);
      const std::string next = Paths::formatToSongPath(storyPlaylist->items.front().toString());
      RT_TRACE("LOADING NEXT SONG");
      RT_TRACE(next + suffix);
      try {
        // If loading throws, the assignment does not take place and SONG still holds the song just
        // played.
        PlayStateLink::SONG = Song::loadFromJson(next + suffix, next);
      } catch (const std::exception& e) {
        // The week cannot go on: back to the story menu, the week not
        // completed, rather than the song just played once more.
        const std::string message = "The next song of the week, " + storyPlaylist->items.front().toString() +
                                    ", cannot be read, so the week was ended: " + e.what();
        RT_TRACE(message);
        changedDifficulty = false;
        // This path returns early, so it sets the flag itself instead of reaching the line at the
        // end.
        transitioning = true;
        SongExit::toMenus();
        ScriptMessages::showAlert(message, "The week was ended");
        return true;
      }
      // Both transitions are skipped so that the next song follows the last one directly.
      pixie::PxTransitionableState::skipNextTransIn = true;
      pixie::PxTransitionableState::skipNextTransOut = true;
      prevCamFollow = camFollow;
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
  // From here on a further endSong call returns at its transitioning test.
  transitioning = true;
  return true;
}

void PlayState::checkForAchievement(const std::vector<std::string>& achievesToCheck) {
  if (cpuControlled) return;
  const bool modifiers = gameplayFlag("practice") || gameplayFlag("botplay");
  // The no-miss achievement's name depends on the current week, so it is built here and compared,
  // unlike the fixed names below.
  const std::string weekNoMiss = WeekData::getWeekFileName().value_or("") + "_nomiss";
  const SaveVariables& prefs = *ClientPrefs::data;
  for (const std::string& name : achievesToCheck) {
    // A song started from the chart editor is a test: of the achievements
    // only the one for beating the editor's own test chart counts there.
    if (chartingMode && name != "debugger") continue;
    // A week without a no-miss achievement of its own drops out here.
    if (!Achievements::exists(name)) continue;
    bool unlock = false;
    if (name == weekNoMiss) {
      std::string diff = rt::StringTools::toUpperCase(Difficulty::getString(storyDifficulty).value_or(""));
      // The song's misses are added by hand because endSong has not yet put them in
      // campaignMisses. The current song is still in the playlist, so a size of 1 means the last
      // song of the week: with 0 misses before and 0 now the sum is 0 and the test passes, while
      // one miss in any song fails it.
      unlock = isStoryMode && campaignMisses + board.songMisses < 1 && diff == "HARD" && storyPlaylist &&
               storyPlaylist->size() <= 1 && !changedDifficulty && !modifiers;
    } else if (name == "ur_bad") {
      // A rating that is not a number fails this comparison and the next one, so it unlocks
      // neither.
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
      // This one depends on the graphics settings alone: practice and botplay flags are not asked.
      unlock = !prefs.cacheOnGPU && !prefs.shaders && prefs.lowQuality && !prefs.antialiasing;
    } else if (name == "debugger") {
      // The comparison is between optionals, so a song without a name does not match.
      unlock = songName == std::optional<std::string>("test") && !modifiers;
    }
    if (unlock) Achievements::unlock(name);
  }
}

}  // namespace game
