// The play state's exits and interludes: the pause menu and the game-over
// screen opened over it, the two editor exits, the runtime shaders scripts
// ask for by name, and the dialogue and video cutscenes before, during and
// after a song.
#include <cmath>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/addons/display/PxRuntimeShader.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Traits.h"
#include "runtime/ds/Map.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/sys/Log.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/Paths.h"
#include "source/objects/HealthIcon.h"
#include "source/objects/StrumNote.h"
#include "source/cutscenes/DialogueBoxKelvo.h"
#include "source/objects/VideoSprite.h"
#include "source/vidkit/PxVideo.h"
#include "source/states/MenuTargets.h"
#include "source/states/PlayState.h"
#include "source/states/ShaderSources.h"
#include "source/substates/GameOverSubstate.h"
#include "source/substates/PauseSubState.h"

namespace game {

using pixie::PxG;
using rt::Value;

namespace {
constexpr int32_t kRed = int32_t(0xFFFF0000);

// Wraps a single value in the argument array that callOnScripts takes.
Value one(Value v) {
  auto list = rt::make<rt::Array>();
  list->push(std::move(v));
  return Value(list);
}

void warn(const std::string& text) {
  if (PxG::log) PxG::log->warn(Value(text));
  else RT_TRACE(text);
}

// A new editor screen, or null when the program has none of its class (the
// editors are not part of every build).
rt::Ref<pixie::PxState> editorState(const char* name, std::vector<Value> args) {
  // The class is looked up before it is made, so callers can test for null and leave the song
  // running.
  if (!MenuTargets::enrolled(name)) return nullptr;
  return MenuTargets::make(name, name, std::move(args));
}

// Callbacks handed to cutscenes hold the play state by address, not by a
// reference that would keep it (and the cutscene it holds) alive; they do
// nothing once it is no longer the running play state.
PlayState* runningPlay(PlayState* self) { return PlayState::instance == self ? self : nullptr; }
}  // namespace

// ---------------------------------------------------------------------------
// Pause menu, game over and editor exits
// ---------------------------------------------------------------------------

void PlayState::openPauseMenu() {
  if (PxG::camera) PxG::camera->set_followLerp(0);
  persistentUpdate = false;
  persistentDraw = true;
  paused = true;
  // The vocal tracks are paused only along with the music, and each may be missing.
  if (PxG::sound && PxG::sound->music) {
    PxG::sound->music->pause();
    if (vocals) vocals->pause();
    if (opponentVocals) opponentVocals->pause();
  }
  // A receptor lit by a held key would stay lit behind the menu, so the player's strums are put
  // back to "static" here. Under cpuControlled they are left as they are.
  if (!cpuControlled && playerStrums)
    for (const auto& m : playerStrums->members) {
      auto* strum = m ? m->as<StrumNote>() : nullptr;
      // The checks for an animation controller and a current animation must come before the next
      // line, which reads the animation's name through both.
      if (!strum || !strum->exists || !strum->alive || !strum->animation || !strum->animation->_curAnim) continue;
      if (!strum->animation->_curAnim->name || *strum->animation->_curAnim->name != "static") {
        strum->playAnim("static");
        // Clearing the timer leaves no pending reset from the animation that was just replaced.
        strum->resetAnim = 0;
      }
    }
  openSubState(rt::make<PauseSubState>());
  if (autoUpdateRPC)
    DiscordClient::changePresence(detailsPausedText, presenceState(),
                                  iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt);
}

void PlayState::openGameOver() { openSubState(rt::make<GameOverSubstate>()); }

void PlayState::openChartEditor() {
  // The editor is made before anything is stopped or flagged, so a build without it returns with
  // the music, camera and pause state untouched.
  rt::Ref<pixie::PxState> editor = editorState("states.editors.ChartingState", {});
  if (!editor) {
    RT_TRACE("The chart editor is not in this build: the song goes on");
    return;
  }
  if (PxG::camera) PxG::camera->set_followLerp(0);
  persistentUpdate = false;
  paused = true;
  if (PxG::sound && PxG::sound->music) PxG::sound->music->stop();
  chartingMode = true;
  DiscordClient::changePresence(std::string("Chart Editor"), std::nullopt, std::nullopt, true);
  DiscordClient::resetClientID();
  MusicBeatState::switchState(editor);
}

void PlayState::openCharacterEditor() {
  const Value chart = get_SONG();
  // With no chart loaded the editor is given null as the character to open.
  const Value opponent = chart.isNull() ? Value() : chart.get("player2");
  rt::Ref<pixie::PxState> editor = editorState("states.editors.CharacterEditorState", {opponent, Value(true)});
  if (!editor) {
    RT_TRACE("The character editor is not in this build: the song goes on");
    return;
  }
  if (PxG::camera) PxG::camera->set_followLerp(0);
  persistentUpdate = false;
  paused = true;
  if (PxG::sound && PxG::sound->music) PxG::sound->music->stop();
  DiscordClient::resetClientID();
  MusicBeatState::switchState(editor);
}

// ---------------------------------------------------------------------------
// Runtime shaders
// ---------------------------------------------------------------------------

bool PlayState::initLuaShader(const std::string& name) {
  if (!ClientPrefs::data->shaders) return false;
  // A name already stored counts as success, but its sources are not read again, so changed files
  // have no effect on this play state through a second call.
  if (runtimeShaders->exists(Value(name))) {
    warn("Shader " + name + " was already initialized!");
    return true;
  }
  std::optional<ShaderSources::Found> found = ShaderSources::find(name);
  if (!found) {
    addTextToDebug("Missing shader " + name + " .frag AND .vert files!", kRed);
    return false;
  }
  // The order is fixed, fragment then vertex, because createRuntimeShader reads the pair by index.
  // A source that was not found is stored as null; one of the two is enough.
  auto pair = rt::make<rt::Array>();
  pair->push(found->fragment ? Value(*found->fragment) : Value());
  pair->push(found->vertex ? Value(*found->vertex) : Value());
  runtimeShaders->set(Value(name), Value(pair));
  return true;
}

rt::Ref<pixie::PxRuntimeShader> PlayState::createRuntimeShader(const std::string& name) {
  // Each failure here yields a shader made without sources instead of null, so the caller can use
  // the result without a test.
  if (!ClientPrefs::data->shaders) return rt::make<pixie::PxRuntimeShader>();
  // The lookup comes first so that a shader already stored does not go through initLuaShader and
  // raise its "already initialized" warning at every creation.
  if (!runtimeShaders->exists(Value(name)) && !initLuaShader(name)) {
    warn("Shader " + name + " is missing!");
    return rt::make<pixie::PxRuntimeShader>();
  }
  const Value pair = runtimeShaders->get(Value(name));
  auto text = [&pair](size_t i) {
    const Value v = pair.isArray() ? pair.at(i) : Value();
    return v.isString() ? std::optional<std::string>(v.asString()) : std::nullopt;
  };
  return rt::make<pixie::PxRuntimeShader>(text(0), text(1));
}

// ---------------------------------------------------------------------------
// Dialogue and video
// ---------------------------------------------------------------------------

void PlayState::startDialogue(const Value& dialogueFile, const Value& song) {
  // One dialogue at a time: a call made while a box is open is ignored, until finishThing clears
  // the field.
  if (!kelvoDialogue.isNull()) return;
  const Value lines = dialogueFile.isNull() ? Value() : dialogueFile.get("dialogue");
  if (!lines.isArray() || lines.asArray()->items.empty()) {
    warn("Your dialogue file is badly formatted!");
    // A file without a non-empty "dialogue" list is treated as a dialogue already over, so the
    // song still starts or ends.
    startAndEnd();
    return;
  }
  inCutscene = true;
  auto box = rt::make<DialogueBoxKelvo>(dialogueFile, rt::ValueTraits<std::optional<std::string>>::from(song));
  kelvoDialogue = Value(box);
  box->scrollFactor->set(0, 0);
  PlayState* self = this;
  // Taken when the box opens and copied into the callback: what follows the dialogue depends on
  // whether the song was ending at that moment, not when the last line closes.
  const bool ending = endingSong;
  box->finishThing = rt::fn([self, ending](rt::Args) -> Value {
    PlayState* play = runningPlay(self);
    if (!play) return {};
    // Cleared before the song moves on, since startDialogue refuses to open a box while this is
    // set and endSong or startCountdown may lead to another one.
    play->kelvoDialogue = Value();
    if (ending) play->endSong();
    else play->startCountdown();
    return {};
  });
  box->nextDialogueThing = rt::fn([self](rt::Args) -> Value {
    if (PlayState* play = runningPlay(self)) play->startNextDialogue();
    return {};
  });
  box->skipDialogueThing = rt::fn([self](rt::Args) -> Value {
    if (PlayState* play = runningPlay(self)) play->skipDialogue();
    return {};
  });
  auto cams = rt::make<rt::Array>();
  cams->push(Value(camHUD));
  box->set_cameras(cams);
  add(rt::Ref<pixie::PxBasic>(box.get()));
}

void PlayState::startNextDialogue() {
  // The count goes up before the scripts hear it, so a count of 0 is announced as 1. skipDialogue
  // passes the current count unchanged.
  ++dialogueCount;
  callOnScripts("onNextDialogue", one(Value(dialogueCount)));
}

void PlayState::skipDialogue() { callOnScripts("onSkipDialogue", one(Value(dialogueCount))); }

Value PlayState::startVideo(const std::string& name, bool overSong, bool canSkip, bool loop, bool playAtOnce) {
  inCutscene = !overSong;
  canPause = overSong;
  const std::string path = Paths::video(name);
  if (!rt::FileSystem::exists(path)) {
    addTextToDebug("Video not found: " + path, kRed);
    return {};
  }
  auto video = rt::make<VideoSprite>(path, overSong, canSkip, loop);
  videoCutscene = Value(video);
  if (overSong) {
    // A video over the song follows the playback rate to keep pace with it. It gets no end
    // callbacks, so its finish does not start a countdown or end the song.
    if (video->videoSprite && video->videoSprite->bitmap) video->videoSprite->bitmap->set_rate(playbackRate);
  } else {
    PlayState* self = this;
    // The same function serves both finishing and skipping, and the shared flag lets only the
    // first call through. Otherwise a skip followed by a finish would run videoEnded, and with it
    // startCountdown or endSong, twice.
    auto done = std::make_shared<bool>(false);
    auto end = rt::fn([self, done](rt::Args) -> Value {
      PlayState* play = runningPlay(self);
      if (*done || !play) return {};
      *done = true;
      play->videoEnded();
      return {};
    });
    video->finishCallback = end;
    video->onSkip = end;
  }
  // On the game-over screen the video joins that substate, not the play state beneath it.
  if (GameOverSubstate::instance && isDead) GameOverSubstate::instance->add(video);
  else add(video);
  // Without playAtOnce the video is only prepared, and the caller starts it through the returned
  // value.
  if (playAtOnce) video->play();
  return Value(video);
}

void PlayState::videoEnded() {
  if (!isDead && generatedMusic && !endingSong && !isCameraOnForcedPos) {
    // A section is taken as 16 steps: step 35 gives 2.19 and so section 2. Dividing by 16.0 and
    // rounding down keeps steps before the song negative: -1 gives section -1, where integer
    // division would give 0.
    const auto section = int32_t(std::floor(curStep / 16.0));
    if (!chartSection(section).isNull()) {
      moveCameraSection(section);
      // The camera jumps to the section's target at once instead of gliding there after the video.
      if (PxG::camera) PxG::camera->snapToTarget();
    }
  }
  // The cutscene state is cleared before startAndEnd, so the countdown or the song's end does not
  // run with the finished video still marked as playing.
  videoCutscene = Value();
  inCutscene = false;
  startAndEnd();
}

void PlayState::startAndEnd() {
  if (endingSong) endSong();
  else startCountdown();
}

}  // namespace game
