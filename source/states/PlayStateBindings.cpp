// The play state's names as scripts see them: every field, property and
// method a script may reach by name, with the defaults of optional arguments.
// Fields kept in the play state's parts are bound here in place, under the
// same names they always had.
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
#include "runtime/NonNullFields.h"
#include "runtime/Reflect.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/PathGate.h"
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
#include "source/states/RatingText.h"
#include "source/states/ScoreboardFields.h"
#include "source/states/StoryMenuState.h"
#include "source/substates/GameOverSubstate.h"
#include "source/substates/PauseSubState.h"

namespace game {

using rt::Value;

namespace {

// A field the scoreboard keeps, bound under the play state's own name for it.
template <class M>
void boardField(rt::ClassBuilder<PlayState>& c, const char* name, M Scoreboard::*ptr) {
  // Two member pointers are handed on, one from the play state to its board and one from the board
  // to the field. Together they let a script's read or write reach the value where it lives, so no
  // second copy has to be kept in step. The name is a separate argument because it is what scripts
  // depend on: a Scoreboard member can be renamed in C++ as long as the string passed here stays
  // the same.
  bindBoardField(c, name, &PlayState::board, ptr);
}

// Runs the permission check for the script-starting methods bound below, and has to be called
// before the start itself. It returns nothing, so a caller cannot test the outcome: the start that
// follows is held back only if mayControl leaves by an exception. The func argument is the
// method's name as the script called it, and should be kept equal to the bound name.
void startedByScript(const char* func, const std::string& path) {
  // An empty path names no file whose origin could be worked out, so the check is skipped and the
  // caller goes on to its start call with whatever name it was given. With a path, the origin is
  // derived from that same path, so the two arguments cannot disagree about which file is meant.
  if (!path.empty()) ScriptHost::mayControl(func, path, rt::PathGate::originOf(path));
}

}  // namespace

// A member bound with field is written straight into the object, while one bound with property
// goes through the functions given: a write to songSpeed runs set_songSpeed, and isPixelStage and
// instance have no setter, so they can be read but not replaced. Values in braces are defaults
// fixed when the binding is made. That is why triggerEvent uses a lambda instead: its missing time
// must be Conductor::songPosition at the moment of the call. Called at position 12000 without a
// time, it passes 12000; given 500, it passes 500. The key handlers likewise ignore a null event
// before dereferencing it.
RT_REFLECT(PlayState, "states.PlayState") {
  using P = PlayState;
  // Class-level.
  c.staticField("STRUM_X", &P::STRUM_X)
      .staticField("STRUM_X_MIDDLESCROLL", &P::STRUM_X_MIDDLESCROLL)
      .staticField("ratingStuff", &P::ratingStuff)
      .staticField("curStage", &P::curStage)
      .staticProperty("stageUI", &P::get_stageUI, &P::set_stageUI)
      .staticProperty("isPixelStage", &P::get_isPixelStage, nullptr)
      .staticProperty("SONG", &P::get_SONG, &P::set_SONG)
      .staticField("isStoryMode", &P::isStoryMode)
      .staticField("storyWeek", &P::storyWeek)
      .staticField("storyPlaylist", &P::storyPlaylist)
      .staticField("storyDifficulty", &P::storyDifficulty)
      .staticField("prevCamFollow", &P::prevCamFollow)
      .staticField("changedDifficulty", &P::changedDifficulty)
      .staticField("chartingMode", &P::chartingMode)
      .staticField("campaignScore", &P::campaignScore)
      .staticField("campaignMisses", &P::campaignMisses)
      .staticField("seenCutscene", &P::seenCutscene)
      .staticField("deathCounter", &P::deathCounter)
      .staticProperty("daPixelZoom", &P::get_daPixelZoom, &P::set_daPixelZoom)
      .staticField("startOnTime", &P::startOnTime)
      .staticProperty("instance", [] { return rt::Ref<PlayState>(PlayState::instance); }, nullptr)
      .staticMethod("sortByTime", &P::sortByTime)
      .staticMethod("sortHitNotes", &P::sortHitNotes)
      .staticMethod("getKeyFromEvent", &P::getKeyFromEvent);
  // Characters.
  c.field("daruverod", &P::daruverod)
      .field("dad", &P::dad)
      .field("gf", &P::gf)
      .field("daruverodGroup", &P::daruverodGroup)
      .field("dadGroup", &P::dadGroup)
      .field("gfGroup", &P::gfGroup)
      .field("daruverodMap", &P::daruverodMap)
      .field("dadMap", &P::dadMap)
      .field("gfMap", &P::gfMap)
      .field("BF_X", &P::BF_X)
      .field("BF_Y", &P::BF_Y)
      .field("DAD_X", &P::DAD_X)
      .field("DAD_Y", &P::DAD_Y)
      .field("GF_X", &P::GF_X)
      .field("GF_Y", &P::GF_Y)
      .field("daruverodCameraOffset", &P::daruverodCameraOffset)
      .field("opponentCameraOffset", &P::opponentCameraOffset)
      .field("partnerCameraOffset", &P::partnerCameraOffset)
      .field("daruverodIdleTime", &P::daruverodIdleTime)
      .field("daruverodIdled", &P::daruverodIdled)
      .field("singAnimations", &P::singAnimations);
  // Song, clock and flow.
  c.field("curSong", &P::curSong)
      .field("songName", &P::songName)
      .property("songSpeed", &P::songSpeed, nullptr, &P::set_songSpeed)
      .field("songSpeedType", &P::songSpeedType)
      .field("songSpeedTween", &P::songSpeedTween)
      .property("playbackRate", &P::playbackRate, nullptr, &P::set_playbackRate)
      .field("spawnTime", &P::spawnTime)
      .field("noteKillOffset", &P::noteKillOffset)
      .field("inst", &P::inst)
      .field("vocals", &P::vocals)
      .field("opponentVocals", &P::opponentVocals)
      .field("songLength", &P::songLength)
      .field("songPercent", &P::songPercent)
      .field("generatedMusic", &P::generatedMusic)
      .field("startingSong", &P::startingSong)
      .field("endingSong", &P::endingSong)
      .field("updateTime", &P::updateTime)
      .field("startedCountdown", &P::startedCountdown)
      .field("skipCountdown", &P::skipCountdown)
      .field("skipArrowStartTween", &P::skipArrowStartTween)
      .field("inCutscene", &P::inCutscene)
      .field("startTimer", &P::startTimer)
      .field("finishTimer", &P::finishTimer)
      .field("startCallback", &P::startCallback)
      .field("endCallback", &P::endCallback)
      .field("introSoundsSuffix", &P::introSoundsSuffix)
      .field("countdownReady", &P::countdownReady)
      .field("countdownSet", &P::countdownSet)
      .field("countdownGo", &P::countdownGo)
      .field("paused", &P::paused)
      .field("canPause", &P::canPause)
      .field("canReset", &P::canReset)
      .field("isDead", &P::isDead)
      .field("transitioning", &P::transitioning)
      .field("allowDebugKeys", &P::allowDebugKeys)
      .field("debugNum", &P::debugNum);
  // Notes, receptors and input.
  c.field("notes", &P::notes)
      .field("unspawnNotes", &P::unspawnNotes)
      .field("eventNotes", &P::eventNotes)
      .field("noteTypes", &P::noteTypes)
      .field("eventsPushed", &P::eventsPushed)
      .field("strumLineNotes", &P::strumLineNotes)
      .field("opponentStrums", &P::opponentStrums)
      .field("playerStrums", &P::playerStrums)
      .field("grpNoteSplashes", &P::grpNoteSplashes)
      .field("keysArray", &P::keysArray)
      .field("keysPressed", &P::keysPressed)
      .field("strumsBlocked", &P::strumsBlocked)
      .field("cpuControlled", &P::cpuControlled)
      .field("practiceMode", &P::practiceMode)
      .field("instakillOnMiss", &P::instakillOnMiss)
      .field("guitarHeroSustains", &P::guitarHeroSustains);
  // Score, health and rating: kept by the scoreboard, under the same names.
  boardField(c, "health", &Scoreboard::health);
  // The line above bound health directly to the board, which would let a script's assignment
  // bypass set_health. Here the setter of that binding is swapped while its getter stays, so reads
  // still come from the board. The lookup result is dereferenced at once, so health must already
  // be bound under exactly this name; moving this statement above its boardField call would break
  // it. The const_cast is needed because the lookup hands back a pointer to const.
  const_cast<rt::PropertyInfo*>(c.info().findOwnProperty("health"))->setter = [](rt::Object* o, const Value& v) {
    // The cast is unchecked and relies on the property belonging to PlayState, so that the object
    // passed in is one. The script's dynamic value is turned into a double first, because
    // set_health takes a number and not a Value.
    static_cast<P*>(o)->set_health(rt::ValueTraits<double>::from(v));
  };
  // Binding the setter as a method too lets a script call it by name. Both routes, the call and
  // the plain assignment to health, end in the same function, so a change to what set_health does
  // reaches both.
  c.method("set_health", &P::set_health);
  // From here to isNewHighscore the board's fields keep the setter boardField gave them, with no
  // replacement afterwards as health has. If a new rule must run when one of them is written, it
  // needs the same kind of setter swap, placed after its binding.
  boardField(c, "healthGain", &Scoreboard::healthGain);
  boardField(c, "healthLoss", &Scoreboard::healthLoss);
  boardField(c, "combo", &Scoreboard::combo);
  boardField(c, "maxCombo", &Scoreboard::maxCombo);
  // Nothing in these bindings links the score, hit and miss counts to the rating. A script that
  // writes songMisses changes that one number, and RecalculateRating, bound among the methods
  // below, is a separate call it has to make for itself.
  boardField(c, "songScore", &Scoreboard::songScore);
  boardField(c, "songHits", &Scoreboard::songHits);
  boardField(c, "songMisses", &Scoreboard::songMisses);
  boardField(c, "totalPlayed", &Scoreboard::totalPlayed);
  boardField(c, "totalNotesHit", &Scoreboard::totalNotesHit);
  boardField(c, "totalNotes", &Scoreboard::totalNotes);
  boardField(c, "ratingsData", &Scoreboard::ratingsData);
  // The rating's name, percentage and full-combo text are three independent bindings. Writing
  // ratingPercent does not by itself touch ratingName or ratingFC, so a script that overrides one
  // and wants a consistent set has to write the others as well.
  boardField(c, "ratingName", &Scoreboard::ratingName);
  boardField(c, "ratingPercent", &Scoreboard::ratingPercent);
  boardField(c, "ratingFC", &Scoreboard::ratingFC);
  boardField(c, "showCombo", &Scoreboard::showCombo);
  boardField(c, "showComboNum", &Scoreboard::showComboNum);
  boardField(c, "showRating", &Scoreboard::showRating);
  boardField(c, "isNewHighscore", &Scoreboard::isNewHighscore);
  // HUD and cameras.
  c.field("camGame", &P::camGame)
      .field("camHUD", &P::camHUD)
      .field("camOther", &P::camOther)
      .field("camFollow", &P::camFollow)
      .field("cameraSpeed", &P::cameraSpeed)
      .field("defaultCamZoom", &P::defaultCamZoom)
      .field("camZooming", &P::camZooming)
      .field("camZoomingMult", &P::camZoomingMult)
      .field("camZoomingDecay", &P::camZoomingDecay)
      .field("isCameraOnForcedPos", &P::isCameraOnForcedPos)
      .field("freezeCamera", &P::freezeCamera)
      .field("cameraTwn", &P::cameraTwn)
      .field("gfSpeed", &P::gfSpeed)
      .field("lastStepHit", &P::lastStepHit)
      .field("lastBeatHit", &P::lastBeatHit)
      .field("healthBar", &P::healthBar)
      .field("timeBar", &P::timeBar)
      .field("iconP1", &P::iconP1)
      .field("iconP2", &P::iconP2)
      .field("iconsAnimations", &P::iconsAnimations)
      .field("scoreTxt", &P::scoreTxt)
      .field("timeTxt", &P::timeTxt)
      .field("botplayTxt", &P::botplayTxt)
      .field("scoreTxtTween", &P::scoreTxtTween)
      .field("botplaySine", &P::botplaySine)
      .field("comboGroup", &P::comboGroup)
      .field("uiGroup", &P::uiGroup)
      .field("noteGroup", &P::noteGroup)
      .field("luaDebugGroup", &P::luaDebugGroup);
  // Scripts and what they made.
  auto list = [](rt::Ref<rt::Array> v) { return v ? v : rt::make<rt::Array>(); };
  // These three lists live inside the scripts part, which a plain PlayState member pointer cannot
  // reach, so lambdas step through it. The setters pass the incoming value through list: a
  // non-null array is stored as the same shared object, and null becomes a fresh empty array. A
  // script that assigns null to luaArray therefore empties the list without leaving a null behind.
  // This differs from the fields at the end of the function, where a null write is refused and the
  // old value stays. The setters capture list by copy because they outlive this local variable.
  c.property(
       "luaArray", [](P& s) { return s.scripts.luaArray; },
       [list](P& s, rt::Ref<rt::Array> v) { s.scripts.luaArray = list(v); })
      .property(
          "tidescriptArray", [](P& s) { return s.scripts.tidescriptArray; },
          [list](P& s, rt::Ref<rt::Array> v) { s.scripts.tidescriptArray = list(v); })
      .property(
          "instancesExclude", [](P& s) { return s.scripts.instancesExclude; },
          [list](P& s, rt::Ref<rt::Array> v) { s.scripts.instancesExclude = list(v); })
      .field("variables", &P::variables)
      .field("modchartTweens", &P::modchartTweens)
      .field("modchartSprites", &P::modchartSprites)
      .field("modchartTimers", &P::modchartTimers)
      .field("modchartSounds", &P::modchartSounds)
      .field("modchartTexts", &P::modchartTexts)
      .field("modchartSaves", &P::modchartSaves)
      .field("runtimeShaders", &P::runtimeShaders);
  // Presence, dialogue and video.
  c.field("storyDifficultyText", &P::storyDifficultyText)
      .field("detailsText", &P::detailsText)
      .field("detailsPausedText", &P::detailsPausedText)
      .field("autoUpdateRPC", &P::autoUpdateRPC)
      .field("kelvoDialogue", &P::kelvoDialogue)
      .field("dialogueCount", &P::dialogueCount)
      .field("videoCutscene", &P::videoCutscene);
  // Replaceable behaviours and their defaults.
  c.field("updateScore", &P::updateScore)
      .field("fullComboFunction", &P::fullComboFunction)
      .field("updateIconsPosition", &P::updateIconsPosition)
      .field("updateIconsScale", &P::updateIconsScale)
      .method("__default_updateScore", &P::__default_updateScore, {Value(false)})
      .method("__default_fullComboFunction", &P::__default_fullComboFunction)
      .method("__default_updateIconsPosition", &P::__default_updateIconsPosition)
      .method("__default_updateIconsScale", &P::__default_updateIconsScale);
  // Operations.
  c.method("generateSong", &P::generateSong, {Value("")})
      .method("generateStaticArrows", &P::generateStaticArrows)
      .method("makeEvent", &P::makeEvent)
      .method("onKeyPress", [](P& s, prism::KeyboardEvent* e) { if (e) s.onKeyPress(*e); })
      .method("onKeyRelease", [](P& s, prism::KeyboardEvent* e) { if (e) s.onKeyRelease(*e); })
      .method("keyPressed", &P::keyPressed)
      .method("keyReleased", &P::keyReleased)
      .method("keysCheck", &P::keysCheck)
      .method("goodNoteHit", &P::goodNoteHit)
      .method("opponentNoteHit", &P::opponentNoteHit)
      .method("strumPlayAnim", &P::strumPlayAnim)
      .method("spawnNoteSplashOnNote", &P::spawnNoteSplashOnNote)
      .method("spawnNoteSplash", &P::spawnNoteSplash, {Value()})
      .method("invalidateNote", &P::invalidateNote)
      .method("KillNotes", &P::KillNotes)
      .method("clearNotesBefore", &P::clearNotesBefore)
      .method("playerDance", &P::playerDance)
      .method("characterBopper", &P::characterBopper)
      .method("noteMiss", &P::noteMiss)
      .method("noteMissCommon", &P::noteMissCommon, {Value()})
      .method("noteMissPress", &P::noteMissPress, {Value(1)})
      .method("doDeathCheck", &P::doDeathCheck, {Value(false)})
      .method("popUpScore", &P::popUpScore)
      .method("cachePopUpScore", &P::cachePopUpScore)
      .method("RecalculateRating", &P::RecalculateRating, {Value(false)})
      .method("doScoreBop", &P::doScoreBop)
      .method("startCountdown", &P::startCountdown)
      .method("createCountdownSprite", &P::createCountdownSprite)
      .method("cacheCountdown", &P::cacheCountdown)
      .method("moveCameraSection", &P::moveCameraSection)
      .method("moveCamera", &P::moveCamera)
      .method("tweenCamIn", &P::tweenCamIn)
      .method("eventPushed", &P::eventPushed)
      .method("eventPushedUnique", &P::eventPushedUnique)
      .method("eventEarlyTrigger", &P::eventEarlyTrigger)
      .method("checkEventNote", &P::checkEventNote)
      .method("triggerEvent",
              [](P& s, const std::string& name, const std::string& v1, const std::string& v2,
                 std::optional<double> time) { s.triggerEvent(name, v1, v2, time.value_or(Conductor::songPosition)); })
      .method("startSong", &P::startSong)
      .method("setSongTime", &P::setSongTime)
      .method("resyncVocals", &P::resyncVocals)
      .method("finishSong", &P::finishSong, {Value(false)})
      .method("endSong", &P::endSong)
      .method("checkForAchievement", &P::checkForAchievement)
      .method("addCharacterToList", &P::addCharacterToList)
      .method("startCharacterPos", &P::startCharacterPos, {Value(false)})
      .method("startCharacterScripts", &P::startCharacterScripts)
      .method("addBehindGF", &P::addBehindGF)
      .method("addBehindBF", &P::addBehindBF)
      .method("addBehindDad", &P::addBehindDad)
      .method("reloadHealthBarColors", &P::reloadHealthBarColors)
      .method("callOnScripts", &P::callOnScripts, {Value(), Value(false), Value(), Value()})
      .method("callOnLuas", &P::callOnLuas, {Value(), Value(false), Value(), Value()})
      .method("callOnTideScript", &P::callOnTideScript, {Value(), Value(false), Value(), Value()})
      .method("setOnScripts", &P::setOnScripts, {Value()})
      .method("setOnLuas", &P::setOnLuas, {Value()})
      .method("setOnTideScript", &P::setOnTideScript, {Value()})
      // A script that asks by name starts only scripts it may reach.
      .method("initTideScript",
              [](P& s, std::string file) {
                // The argument is checked as it stands, because this method takes a file path; the
                // two methods below take a name that must first be looked up. The check sits in
                // the binding and not in PlayState::initTideScript, so C++ code that calls the
                // member directly does not pass through it. It must stay ahead of the next line,
                // since a check made after the script had started could no longer prevent it.
                startedByScript("initTideScript", file);
                // Receives the very string that was checked, so the file examined and the file
                // started are given by the same path. Unlike the two named starts, this one hands
                // no result back to the script.
                s.initTideScript(file);
              })
      .method("startLuasNamed",
              [](P& s, std::string file) {
                // A bare name says nothing about where the file comes from, so findScript resolves
                // it to a path and the check is made on that. When the lookup yields an empty path
                // the check does nothing, and the start below still runs and reports its own
                // result.
                startedByScript("startLuasNamed", ScriptDispatch::findScript(file));
                // The member is given the name and not the path found above, so it does its own
                // lookup. A change to how either side resolves names has to be made in both, or
                // the file checked and the file started could differ. The result goes back to the
                // script unchanged.
                return s.startLuasNamed(file);
              })
      .method("startTideScriptsNamed",
              [](P& s, std::string file) {
                // Same order as for the Lua variant: resolve, check, then start. The method name
                // is passed separately so that the check knows which call it is judging.
                startedByScript("startTideScriptsNamed", ScriptDispatch::findScript(file));
                // Reached once the check has returned normally, including when there was no path
                // to check. The script gets the member's own return value and can tell from it how
                // the start went.
                return s.startTideScriptsNamed(file);
              })
      .method("getLuaObject", &P::getLuaObject, {Value(true)})
      .method("addTextToDebug", &P::addTextToDebug)
      .method("openPauseMenu", &P::openPauseMenu)
      .method("openChartEditor", &P::openChartEditor)
      .method("openCharacterEditor", &P::openCharacterEditor)
      .method("resetRPC", &P::resetRPC, {Value(false)})
      .method("initLuaShader", &P::initLuaShader)
      .method("createRuntimeShader", &P::createRuntimeShader)
      .method("startDialogue", &P::startDialogue, {Value()})
      .method("startNextDialogue", &P::startNextDialogue)
      .method("skipDialogue", &P::skipDialogue)
      .method("startVideo", &P::startVideo, {Value(false), Value(true), Value(false), Value(true)})
      .method("startAndEnd", &P::startAndEnd)
      .method("musicTimeNow", &P::musicTimeNow)
      .constructor<rt::Ref<pixie::TransitionData>, rt::Ref<pixie::TransitionData>>({Value(), Value()});
  // Read by every frame without a check: another group, list or map, never none.
  rt::refuseNullWrites<rt::Ref<pixie::PxTypedGroup>>(c.info(), {"notes"});
  // The guards come after the bindings because they look properties up by name in the class info,
  // so a name must be bound before it is listed. They are split into several calls because the
  // template argument has to match the field's type: a group, an array or a string map. An empty
  // array is still accepted here; null is what gets turned away.
  rt::refuseNullWrites<rt::Ref<rt::Array>>(c.info(), {"unspawnNotes"});
  // The guard acts on writes made through the reflected property. C++ code that assigns
  // modchartTweens directly is not covered and has to keep the map non-null itself. A script that
  // wants to drop the contents can assign a new empty map.
  rt::refuseNullWrites<rt::Ref<rt::StringMap>>(c.info(), {"modchartTweens"});
  // The tag maps every script function of a tag reads without a check, and the shader sources.
  rt::refuseNullWrites<rt::Ref<rt::StringMap>>(
      c.info(), {"modchartSprites", "modchartTimers", "modchartSounds", "modchartTexts", "modchartSaves", "runtimeShaders"});
  // Read without a check by the song's build and its chart events ("Change
  // Character" swaps through the maps, "Set Property" looks in the variables).
  rt::refuseNullWrites<rt::Ref<rt::Array>>(c.info(), {"eventNotes", "noteTypes"});
  // A new map field that other code reads without a null test belongs in a list like this one,
  // next to its binding above. Leaving it out would let a script store null, and the failure would
  // show up later, at the first read, far from the assignment that caused it.
  rt::refuseNullWrites<rt::Ref<rt::StringMap>>(c.info(), {"daruverodMap", "dadMap", "gfMap", "variables"});
}

}  // namespace game
